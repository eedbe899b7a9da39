pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// Column 3, between the stat boxes and the Options box: the enemy type with the enemy's
// resistances after every reduction, and the enemy level with the defence reduction.
Column {
    id: panels

    // The eight damage kinds: caption, caption colour and the field of the resistance.
    readonly property var resistances: [
        { caption: qsTr("Physical"), color: "#000000", field: "enemyPhysicalresv" },
        { caption: qsTr("Pyro"), color: "#F44336", field: "enemyPyroresv" },
        { caption: qsTr("Hydro"), color: "#2196F3", field: "enemyHydroresv" },
        { caption: qsTr("Dendro"), color: "#4CAF50", field: "enemyDendroresv" },
        { caption: qsTr("Electro"), color: "#9C27B0", field: "enemyElectroresv" },
        { caption: qsTr("Anemo"), color: "#388E3C", field: "enemyAnemoresv" },
        { caption: qsTr("Cryo"), color: "#BBDEFB", field: "enemyCryoresv" },
        { caption: qsTr("Geo"), color: "#FFEB3B", field: "enemyGeoresv" }
    ]
    // Made again only when the language changes.
    readonly property var enemyItems: Array.from(HomePage.enemyTypes(), e => ({ text: qsTr(e.caption), value: e.value }))

    objectName: "enemyPanels"
    width: parent ? parent.width : 400
    spacing: 8
    topPadding: 8
    bottomPadding: 8

    // A row centred and shrunk as a whole to the panels' width.
    component FittedRow: Item {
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

    Label {
        anchors.horizontalCenter: parent.horizontalCenter
        text: qsTr("EnemyResistance Panel")
        font.pixelSize: 20
        font.weight: Font.Medium
    }

    FittedRow {
        Row {
            spacing: 8

            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Enemytype") + ": "
            }

            DropDown {
                objectName: "enemyType"
                width: 300
                height: 50
                handler: "onenemytypedropdown"
                caption: qsTr("Enemytype")
                model: panels.enemyItems
                stored: HomePage.fields.enemytype
                largeSize: 14
            }
        }
    }

    FittedRow {
        Row {
            spacing: 15

            Repeater {
                model: panels.resistances

                Column {
                    id: resistance

                    required property var modelData

                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: resistance.modelData.caption
                        color: resistance.modelData.color
                    }

                    Label {
                        objectName: "res" + resistance.modelData.field
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: HomePage.whole(HomePage.fields[resistance.modelData.field])
                        color: "black"
                        font.pixelSize: 24
                    }
                }
            }
        }
    }

    Label {
        anchors.horizontalCenter: parent.horizontalCenter
        topPadding: 8
        text: qsTr("EnemyDefence Panel")
        font.pixelSize: 20
        font.weight: Font.Medium
    }

    FittedRow {
        SliderRow {
            objectName: "enemyLv"
            captionWidth: 220
            caption: qsTr("EnemyLv")
            handler: "onenemylvslider"
            stored: HomePage.fields.enemylv
        }
    }

    FittedRow {
        SliderRow {
            objectName: "enemyDef"
            captionWidth: 220
            caption: qsTr("EnemyDefenceDebuff")
            handler: "onenemydefslider"
            stored: HomePage.fields.enemydefinput
            // The text shows the total reduction; the slider the user's own part.
            shownValue: HomePage.whole(HomePage.fields.enemydefdebuff)
            separator: "%: "
            suffix: "%"
        }
    }
}
