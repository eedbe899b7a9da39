import QtQuick
import QtQuick.Controls.Material
import Quillmere

// A legend entry: a square in the term's colour beside two small texts, its caption over
// its value.
Row {
    id: root

    property color color
    // Anchor lines already take the names top and bottom.
    property string topText
    property string bottomText

    spacing: 4

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 10
        height: 10
        color: root.color
    }

    Column {
        anchors.verticalCenter: parent.verticalCenter

        SelectableText {
            text: root.topText
            font.pixelSize: 10
            color: root.Material.foreground
        }
        SelectableText {
            text: root.bottomText
            font.pixelSize: 10
            color: root.Material.foreground
        }
    }
}
