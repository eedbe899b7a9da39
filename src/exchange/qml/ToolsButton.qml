import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// A raised tools button: icon before caption, white on the theme's primary colour. Every
// control of the tools line is 48 high, so a wrapped line stays centred.
Button {
    id: control

    // An IconGlyph name.
    property string iconName

    height: 48
    Material.background: ThemeSwitcher.primary
    Material.foreground: "white"
    Material.elevation: 2
    Accessible.name: text

    FocusMark {}

    SoftShadow {
        frame: control.background
    }

    contentItem: Row {
        spacing: 8

        IconGlyph {
            anchors.verticalCenter: parent.verticalCenter
            name: control.iconName
            font.pixelSize: 18
            color: control.Material.foreground
        }

        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            font: control.font
            color: control.Material.foreground
        }
    }
}
