import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quillmere

// One option of a picker: the picture on a rounded card and the translated name, one
// press target 400 wide, scaled down as a whole (never up) when narrower. Spread, picture
// and name share the row evenly, the name in a column 200 wide; otherwise the name follows
// the picture after a gap of 10. While `marked` it wears the focus mark.
ItemDelegate {
    id: option

    property string name
    property string image
    property int rowHeight: 150
    property int pictureSize: 140
    property bool spread: true
    // The list moves focus among its options with the arrows, which a control's own
    // keyboard-focus test does not count: the list says when the mark shows.
    property bool marked: false
    // The card's scale: down to the option's width, never up.
    readonly property real cardScale: Math.min(1, width / 400)

    implicitHeight: rowHeight * cardScale
    padding: 0
    // The style's delegate sets a vertical padding of its own, which `padding` does not
    // override: left there, it would push the card down past the option's foot.
    verticalPadding: 0
    Accessible.name: qsTr(name)

    contentItem: Item {
        Item {
            width: 400
            height: option.rowHeight
            scale: option.cardScale
            transformOrigin: Item.TopLeft

            RowLayout {
                anchors.fill: parent
                spacing: option.spread ? 5 : 10

                // A plain rounded card: a Pane would take the presses meant for the option.
                Rectangle {
                    objectName: "optionCard"
                    Layout.alignment: (option.spread ? Qt.AlignHCenter : Qt.AlignLeft) | Qt.AlignVCenter
                    implicitWidth: option.pictureSize + 10
                    implicitHeight: option.pictureSize + 10
                    radius: 8
                    color: option.Material.background
                    border.color: "#E0E0E0"

                    Image {
                        objectName: "optionPicture"
                        anchors.centerIn: parent
                        width: option.pictureSize
                        height: option.pictureSize
                        fillMode: Image.PreserveAspectFit
                        sourceSize.width: option.pictureSize
                        sourceSize.height: option.pictureSize
                        source: option.image ? "image://art/" + option.image : ""
                    }
                }

                Label {
                    objectName: "optionName"
                    Layout.preferredWidth: option.spread ? 200 : -1
                    Layout.fillWidth: !option.spread
                    Layout.alignment: (option.spread ? Qt.AlignHCenter : Qt.AlignLeft) | Qt.AlignVCenter
                    text: qsTr(option.name)
                    font.pixelSize: 20
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    FocusMark {
        shown: option.marked
    }
}
