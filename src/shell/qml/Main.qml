import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// The application frame: one window in the current theme's colour, holding the page
// stack with the home page at its bottom. Side pages are pushed over it from components,
// so each is made anew when it opens and destroyed, with all it made, when it closes.
ApplicationWindow {
    id: window

    title: "Quillmere"
    // The size it takes when the user restores it from maximised.
    width: 1280
    height: 800

    Material.theme: Material.Light
    Material.primary: ThemeSwitcher.primary
    Material.accent: ThemeSwitcher.primary

    StackView {
        id: pages

        objectName: "pageStack"
        anchors.fill: parent

        // The page beneath stays alive (and unchanged) while a side page covers it.
        initialItem: MyHomePage {
            objectName: "homePage"
            title: "Quillmere"
        }

        // Back to the page beneath: the side pages' back arrow, Escape, the mouse's back
        // button. The home page itself is never popped.
        function back() {
            if (depth > 1)
                pop();
        }
    }

    // Above the pages, which take every press themselves (a web view too); only the back
    // button is taken here, and only while there is a page to go back from.
    Item {
        anchors.fill: pages

        TapHandler {
            acceptedButtons: Qt.BackButton
            gesturePolicy: TapHandler.WithinBounds
            enabled: pages.depth > 1
            onTapped: pages.back()
        }
    }

    // Tab and the arrows never leave the focused control out of sight.
    FocusInView {
        host: window
    }

    Shortcut {
        // Qt Quick 6.4 describes StandardKey to the tooling as a value type, which the linter
        // cannot look an enum up in; the engine reads it fine.
        sequences: ["Escape", StandardKey.Back] // qmllint disable unqualified
        enabled: pages.depth > 1
        onActivated: pages.back()
    }

    Component.onCompleted: window.showMaximized()
}
