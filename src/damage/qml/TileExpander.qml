import QtQuick
import QtQuick.Controls
import Quillmere

// The button on a damage tile's first header line that expands and collapses the tile.
ToolButton {
    required property bool expanded

    objectName: "tileExpander"
    width: 28
    height: 28
    padding: 0
    text: "\u25B8"
    rotation: expanded ? 90 : 0
    font.pixelSize: 16
    Accessible.name: expanded ? qsTr("Collapse") : qsTr("Expand")

    FocusMark {}
}
