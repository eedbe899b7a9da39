import QtQuick
import QtQuick.Controls

// The scrolling list inside a dialog: its rows at least `minimumRowWidth` wide, and while
// it scrolls its scroll bar stands beside the rows, not over their right ends. Rows take
// `rowWidth`.
ListView {
    id: list

    // What the rows have: the list's width less the scroll bar's room while it scrolls.
    readonly property real rowWidth: width - (bar.visible && contentHeight > height ? bar.width : 0)
    property real minimumRowWidth: 400

    implicitWidth: minimumRowWidth + bar.width
    implicitHeight: contentHeight
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    ScrollBar.vertical: ScrollBar {
        id: bar

        objectName: "dialogListScrollBar"
        policy: list.contentHeight > list.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
    }
}
