import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// A round arrow button of the sub-stat editor, in the theme's primary colour.
RoundButton {
    id: button

    property string glyph

    flat: true
    contentItem: IconGlyph {
        name: button.glyph
        font.pixelSize: 30
        color: button.Material.primary
    }

    FocusMark {
        anchors.fill: button.background
        radius: width / 2
    }
}
