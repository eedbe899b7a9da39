pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quillmere

// One damage panel: a rounded card with the panel's title and its lines, taken from the
// panel's model, which keeps the lines and the tiles' expanded state across rebuilds.
Item {
    id: card

    property string caption
    property alias panel: lines.panel
    readonly property alias model: lines

    visible: lines.present
    implicitHeight: frame.implicitHeight

    DamagePanelModel {
        id: lines

        home: HomePage
    }

    Rectangle {
        id: frame

        x: 8
        width: card.width - 16
        implicitHeight: content.implicitHeight + 16
        radius: 8
        color: "white"

        Column {
            id: content

            x: 8
            y: 8
            width: frame.width - 16
            spacing: 4

            Label {
                objectName: "panelTitle"
                text: card.caption
                color: "black"
                font.pixelSize: 20
            }

            Repeater {
                model: lines

                delegate: DamagePanelLine {
                    width: content.width
                    onToggled: lines.toggleTile(index)
                }
            }
        }
    }
}
