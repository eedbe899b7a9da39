pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quillmere

// Column 2, lower box: the two set cards that open the set pickers, then one row per
// artifact piece: icon card and main stat, star and level, and the sub-stat card that
// opens the piece's sub-stat editor.
Column {
    id: panel

    readonly property var sandsItems: [
        { text: qsTr("HP") + "%", value: 1 },
        { text: qsTr("ATK") + "%", value: 2 },
        { text: qsTr("DEF") + "%", value: 3 },
        { text: qsTr("Elemental Mastery"), value: 4 },
        { text: qsTr("Energy Recharge") + "%", value: 5 }
    ]
    readonly property var gobletItems: [
        { text: qsTr("HP") + "%", value: 1 },
        { text: qsTr("ATK") + "%", value: 2 },
        { text: qsTr("DEF") + "%", value: 3 },
        { text: qsTr("Elemental Mastery"), value: 4 },
        { text: qsTr("Physical Damage") + "%", value: 5 },
        { text: qsTr("Pyro Damage") + "%", value: 6 },
        { text: qsTr("Hydro Damage") + "%", value: 7 },
        { text: qsTr("Cryo Damage") + "%", value: 8 },
        { text: qsTr("Electro Damage") + "%", value: 9 },
        { text: qsTr("Anemo Damage") + "%", value: 10 },
        { text: qsTr("Geo Damage") + "%", value: 11 }
    ]
    readonly property var circletItems: [
        { text: qsTr("HP") + "%", value: 1 },
        { text: qsTr("ATK") + "%", value: 2 },
        { text: qsTr("DEF") + "%", value: 3 },
        { text: qsTr("Elemental Mastery"), value: 4 },
        { text: qsTr("Critical Rate") + "%", value: 5 },
        { text: qsTr("Critical Damage") + "%", value: 6 },
        { text: qsTr("Healing Bonus") + "%", value: 7 }
    ]
    readonly property var pieces: [
        { piece: 1, caption: qsTr("Flower:"), icon: "images/Icon_Flower_of_Life.png", star: "fstar", lv: "flv",
          mainCaption: qsTr("HP"), items: [], handler: "", mainField: "" },
        { piece: 2, caption: qsTr("Plume:"), icon: "images/Icon_Plume_of_Death.png", star: "pstar", lv: "plv",
          mainCaption: qsTr("ATK"), items: [], handler: "", mainField: "" },
        { piece: 3, caption: qsTr("Sands:"), icon: "images/Icon_Sands_of_Eon.png", star: "sstar", lv: "slv",
          mainCaption: "", items: sandsItems, handler: "onsandsmaindropdown", mainField: "artifact3mainstatcat" },
        { piece: 4, caption: qsTr("Goblet:"), icon: "images/Icon_Goblet_of_Eonothem.png", star: "gstar", lv: "glv",
          mainCaption: "", items: gobletItems, handler: "ongobletmaindropdown", mainField: "artifact4mainstatcat" },
        { piece: 5, caption: qsTr("Circlet:"), icon: "images/Icon_Circlet_of_Logos.png", star: "cstar", lv: "clv",
          mainCaption: "", items: circletItems, handler: "oncircletmaindropdown", mainField: "artifact5mainstatcat" }
    ]

    objectName: "artifactPanel"
    width: parent ? parent.width : 400
    spacing: 8
    topPadding: 8
    bottomPadding: 8

    // A row centred and shrunk as a whole to the panel's width.
    component Fitted: Item {
        id: fitted

        default property alias inner: holder.data
        // Clear of the column's scroll bar, which would take the clicks at a slider's end.
        readonly property real factor: Math.min(1, (width - 32) / Math.max(1, holder.childrenRect.width))

        width: parent ? parent.width : 0
        height: holder.childrenRect.height * factor

        Item {
            id: holder

            width: childrenRect.width
            height: childrenRect.height
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            transformOrigin: Item.Top
            scale: fitted.factor
        }
    }

    Fitted {
        Row {
            spacing: 16

            CaptionedCard {
                objectName: "setCardA"
                picture: HomePage.imageOf("artifactimage", HomePage.fields.artifactAselect)
                caption: qsTr("2 set")
                Accessible.name: qsTr("Select Artifact 2-Set A:")
                onClicked: PageDialogs.showSimpleDialogasA()
            }

            CaptionedCard {
                objectName: "setCardB"
                picture: HomePage.imageOf("artifactimage", HomePage.fields.artifactBselect)
                caption: qsTr("2 set")
                Accessible.name: qsTr("Select Artifact 2-Set B:")
                onClicked: PageDialogs.showSimpleDialogasB()
            }
        }
    }

    Repeater {
        model: panel.pieces

        Fitted {
            id: pieceRow

            required property var modelData

            Row {
                spacing: 8

                Column {
                    width: 150
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4

                    CaptionedCard {
                        objectName: "pieceIcon" + pieceRow.modelData.piece
                        anchors.horizontalCenter: parent.horizontalCenter
                        cardWidth: 58
                        cardHeight: 58
                        picture: pieceRow.modelData.icon
                        Accessible.name: pieceRow.modelData.caption
                        onClicked: HomePage.handle("onpieceicontap")
                    }

                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: pieceRow.modelData.caption
                    }

                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: pieceRow.modelData.mainCaption !== ""
                        text: pieceRow.modelData.mainCaption
                    }

                    DropDown {
                        objectName: "mainStat" + pieceRow.modelData.piece
                        width: 150
                        visible: pieceRow.modelData.handler !== ""
                        // Hidden controls stay out of what a screen reader lists.
                        Accessible.ignored: !visible
                        handler: pieceRow.modelData.handler
                        caption: pieceRow.modelData.caption
                        model: pieceRow.modelData.items
                        stored: pieceRow.modelData.mainField === "" ? 0 : HomePage.fields[pieceRow.modelData.mainField]
                        smallFrom: 3
                    }
                }

                Column {
                    anchors.verticalCenter: parent.verticalCenter

                    SliderRow {
                        id: starRow

                        objectName: "star" + pieceRow.modelData.piece
                        // Both captions as wide as the wider needs in the language, at
                        // least 60, so neither wraps and the sliders line up.
                        captionWidth: Math.max(60, starRow.oneLineWidth, lvRow.oneLineWidth)
                        sliderWidth: 120
                        caption: qsTr("Star")
                        handler: "on" + pieceRow.modelData.star + "slider"
                        stored: HomePage.fields[pieceRow.modelData.star]
                    }

                    SliderRow {
                        id: lvRow

                        objectName: "lv" + pieceRow.modelData.piece
                        captionWidth: starRow.captionWidth
                        sliderWidth: 120
                        caption: qsTr("Lv")
                        handler: "on" + pieceRow.modelData.lv + "slider"
                        stored: HomePage.fields[pieceRow.modelData.lv]
                    }
                }

                CaptionedCard {
                    id: subCard

                    // Read again after every rebuild (the count inside the expression, where
                    // the QML compiler keeps it).
                    readonly property var lines: HomePage.rebuildCount >= 0
                                                 ? HomePage.substatSummary(pieceRow.modelData.piece) : []

                    objectName: "subStats" + pieceRow.modelData.piece
                    anchors.verticalCenter: parent.verticalCenter
                    cardWidth: 170
                    cardHeight: 100
                    Accessible.name: qsTr("Set artifact stats:") + " " + pieceRow.modelData.caption
                    onClicked: PageDialogs.showSimpleDialog(pieceRow.modelData.piece)

                    Column {
                        id: summary

                        anchors.centerIn: parent

                        Label {
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: subCard.lines.length === 0
                            Accessible.ignored: !visible
                            text: qsTr("Please click to set stats")
                            font.pixelSize: 12
                        }

                        Repeater {
                            model: subCard.lines

                            // Centred by the column's id: a line being taken down after a
                            // rebuild has no parent any more.
                            Label {
                                required property var modelData

                                objectName: "subStatLine"
                                x: (summary.width - width) / 2
                                text: qsTr(modelData.caption) + modelData.separator + modelData.value
                                font.pixelSize: 12
                            }
                        }
                    }
                }
            }
        }
    }
}
