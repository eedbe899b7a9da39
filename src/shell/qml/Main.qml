import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// The application frame: one window in the current theme's colour, holding the home page.
ApplicationWindow {
    id: window

    title: "Quillmere"
    // The size it takes when the user restores it from maximised.
    width: 1280
    height: 800

    Material.theme: Material.Light
    Material.primary: ThemeSwitcher.primary
    Material.accent: ThemeSwitcher.primary

    MyHomePage {
        objectName: "homePage"
        anchors.fill: parent
        title: "Quillmere"
    }

    Component.onCompleted: showMaximized()
}
