import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quillmere

// One option of a picker: the picture on a rounded card and the translated name, one
// press target 400 by 150, scaled down as a whole (never up) when narrower.
ItemDelegate {
    id: option

    property string name
    property string image
    // The card's scale: down to the option's width, never up.
    readonly property real cardScale: Math.min(1, width / 400)

    implicitHeight: 150 * cardScale
    padding: 0
    Accessible.name: qsTr(name)

    contentItem: Item {
        Item {
            width: 400
            height: 150
            scale: option.cardScale
            transformOrigin: Item.TopLeft

            RowLayout {
                anchors.fill: parent

                // A plain rounded card: a Pane would take the presses meant for the option.
                Rectangle {
                    Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
                    implicitWidth: 150
                    implicitHeight: 150
                    radius: 8
                    color: option.Material.background
                    border.color: "#E0E0E0"

                    Image {
                        anchors.centerIn: parent
                        width: 140
                        height: 140
                        fillMode: Image.PreserveAspectFit
                        sourceSize.width: 140
                        sourceSize.height: 140
                        source: option.image ? "image://art/" + option.image : ""
                    }
                }

                Label {
                    Layout.preferredWidth: 200
                    Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
                    text: qsTr(option.name)
                    font.pixelSize: 20
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
