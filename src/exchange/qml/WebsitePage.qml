import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere

// The two community sites of the game, one per tab.
SidePage {
    id: page

    title: qsTr("Torvane toolbox")

    barItems: [
        TabBar {
            id: tabs

            objectName: "siteTabs"
            width: parent.width

            TabButton {
                objectName: "wikiTab"
                text: qsTr("Torvane Wiki")
            }
            TabButton {
                objectName: "wishCounterTab"
                text: qsTr("Wish Counter")
            }
        }
    ]

    StackLayout {
        anchors.fill: parent
        currentIndex: tabs.currentIndex
    }
}
