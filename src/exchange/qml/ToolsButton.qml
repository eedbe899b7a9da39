import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// A raised tools button: icon before caption, white on the theme's primary colour. Every
// control of the tools line is 48 high, so a wrapped line stays centred.
Button {
    height: 48
    Material.background: ThemeSwitcher.primary
    Material.foreground: "white"
    Material.elevation: 2
    Accessible.name: text
}
