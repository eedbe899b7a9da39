import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// A page pushed over the home page: an app bar with the back arrow and the title, and
// below the title whatever the page adds to the bar (a tab bar). The back arrow, Escape
// and the mouse's back button return to the page beneath (the window's page stack).
// Shown, the page has the keyboard's focus on its first control, the back arrow, marked
// when the keyboard opened the page.
Page {
    id: page

    // Items placed under the title row, inside the app bar: barItems: [TabBar {...}]
    property alias barItems: extra.data
    // Set by whoever pushes the page: a control with the keyboard's focus opened it.
    property bool openedByKeyboard: false

    StackView.onActivated: backButton.forceActiveFocus(openedByKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason)

    header: ToolBar {
        Material.foreground: "white"

        Column {
            width: parent.width

            Item {
                width: parent.width
                height: 56

                ToolButton {
                    id: backButton

                    objectName: "backButton"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.name: qsTr("Back")
                    contentItem: IconGlyph {
                        name: "arrow_back"
                        color: "white"
                    }
                    onClicked: page.StackView.view.pop()

                    FocusMark {}
                }

                Label {
                    objectName: "sidePageTitle"
                    anchors.left: parent.left
                    anchors.leftMargin: 72
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: page.title
                    font.pixelSize: 20
                    font.weight: Font.Medium
                    elide: Text.ElideRight
                }
            }

            Column {
                id: extra

                width: parent.width
            }
        }
    }
}
