import QtQuick
import QtQuick.Controls.Material
import Quillmere

// A 16:9 grey frame with a broken-picture mark, in place of a picture that is not there.
Rectangle {
    height: width * 9 / 16
    color: Material.theme === Material.Dark ? "#424242" : "#E0E0E0"

    IconGlyph {
        anchors.centerIn: parent
        name: "broken_image"
        font.pixelSize: 48
        color: "#9E9E9E"
    }
}
