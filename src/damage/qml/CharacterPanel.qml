import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// Column 1: the current character over its splash picture, its name plate, and its level,
// talent levels and constellation.
Rectangle {
    id: panel

    readonly property string character: HomePage.fields.currentcharacter
    readonly property var info: HomePage.characterinfo(character)
    // The height of the column in view, which the panel fills when it is shorter.
    property real viewHeight: 0

    objectName: "characterPanel"
    width: parent ? parent.width : implicitWidth
    implicitWidth: 400
    implicitHeight: content.implicitHeight + 32
    height: Math.max(implicitHeight, viewHeight)
    color: Qt.tint("white", Qt.rgba(ThemeSwitcher.primary.r, ThemeSwitcher.primary.g, ThemeSwitcher.primary.b, 0.3))
    clip: true

    Image {
        anchors.fill: parent
        source: panel.info.splashimage ? "image://art/" + panel.info.splashimage : ""
        sourceSize.width: 512
        sourceSize.height: 512
        fillMode: Image.PreserveAspectCrop
        opacity: 0.6
    }

    Column {
        id: content

        anchors.centerIn: parent
        // Clear of the column's scroll bar, which would take the clicks at a slider's end.
        width: Math.min(panel.width - 32, 460)

        Rectangle {
            objectName: "namePlate"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, plate.implicitWidth + 24)
            height: 116
            radius: 8
            color: "#80000000"

            Row {
                id: plate

                anchors.centerIn: parent
                spacing: 12
                scale: Math.min(1, (parent.width - 8) / implicitWidth)

                Image {
                    width: 100
                    height: 100
                    source: "image://art/" + HomePage.imageOf("elementimage", panel.info.element || "")
                    sourceSize.width: 100
                    sourceSize.height: 100
                }

                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr(panel.character)
                    color: "white"
                    font.pixelSize: 32
                    font.weight: Font.Medium
                }
            }
        }

        // The splash picture shows through here.
        Item {
            width: 1
            height: 200
        }

        Rectangle {
            width: parent.width
            height: 400
            radius: 8
            color: "#B3FFFFFF"

            Column {
                id: settings

                anchors.centerIn: parent
                spacing: 16
                scale: Math.min(1, (parent.width - 8) / implicitWidth)

                SliderRow {
                    objectName: "levelRow"
                    caption: qsTr("Lv")
                    handler: "onlevelslider"
                    stored: HomePage.fields.level
                }

                SliderRow {
                    objectName: "normalatkRow"
                    caption: qsTr("Normal Attack Lv")
                    handler: "onnormalatklvslider"
                    stored: HomePage.fields.normalatklv
                }

                SliderRow {
                    objectName: "skillRow"
                    caption: qsTr("Elemental Skill Lv")
                    handler: "oneskilllvslider"
                    stored: HomePage.fields.eskilllv
                }

                SliderRow {
                    objectName: "burstRow"
                    caption: qsTr("Elemental Burst Lv")
                    handler: "oneburstlvslider"
                    stored: HomePage.fields.eburstlv
                }

                SliderRow {
                    objectName: "constellationRow"
                    caption: qsTr("Constellation")
                    handler: "onconstellationslider"
                    stored: HomePage.fields.constellation
                }
            }
        }
    }
}
