pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Qt5Compat.GraphicalEffects
import Quillmere

// One character's panel at its own size: the icon card, the target, the subtitle and the
// gain rows spread evenly down the box; or, for the character without an analysis, the
// card and the message.
Item {
    id: box

    // AnalysisView.panel
    property var panel
    property color rollColor

    readonly property bool gains: panel.kind === "gains"
    // Equal space before, between and after the children.
    readonly property real gap: {
        let used = 0;
        let count = 0;
        for (let i = 0; i < column.children.length; ++i) {
            const child = column.children[i];
            if (child.visible && child.height > 0) {
                used += child.height;
                ++count;
            }
        }
        return Math.max(0, (height - used) / (count + 1));
    }

    width: panel.width
    height: panel.height

    Column {
        id: column

        width: parent.width
        topPadding: box.gap
        spacing: box.gap

        // The card: raised, with rounded corners, and no tap of its own.
        Item {
            objectName: "analysisIconCard"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 100
            height: 100

            Rectangle {
                anchors.fill: parent
                radius: 10
                color: "white"
                layer.enabled: true
                layer.effect: ElevationEffect {
                    elevation: 3
                }
            }

            Image {
                anchors.fill: parent
                source: box.panel.icon ? "image://art/" + box.panel.icon : ""
                sourceSize.width: 200
                sourceSize.height: 200
                fillMode: Image.PreserveAspectFit
                layer.enabled: true
                layer.effect: OpacityMask {
                    maskSource: Rectangle {
                        width: 100
                        height: 100
                        radius: 10
                    }
                }
            }
        }

        Label {
            objectName: "analysisTarget"
            visible: box.gains
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Analysis Target:") + (box.panel.target ?? "")
            color: "black"
            font.pixelSize: 20
        }

        Label {
            visible: box.gains
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("DMG EXP plus when getting following bonus")
            color: "black"
            font.pixelSize: 10
        }

        Label {
            objectName: "analysisMessage"
            visible: box.panel.kind === "message"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: box.panel.message ?? ""
            color: "black"
            font.pixelSize: 20
        }

        Repeater {
            model: box.gains ? box.panel.rows : []

            delegate: Row {
                id: gainRow

                required property var modelData

                spacing: 10

                Label {
                    text: gainRow.modelData.large
                    color: "black"
                    font.pixelSize: 15
                }
                Label {
                    text: gainRow.modelData.largeGain
                    color: "black"
                    font.pixelSize: 15
                }
                Label {
                    visible: gainRow.modelData.roll !== ""
                    text: gainRow.modelData.roll
                    color: box.rollColor
                    font.pixelSize: 15
                }
                Label {
                    visible: gainRow.modelData.roll !== ""
                    text: gainRow.modelData.rollGain
                    color: box.rollColor
                    font.pixelSize: 15
                }
            }
        }
    }
}
