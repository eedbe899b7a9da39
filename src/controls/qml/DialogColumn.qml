import QtQuick
import QtQuick.Controls

// The scrolling content of a dialog with a few rows, all made at once: each row keeps its
// place in the Tab order however far the dialog has scrolled (a list view makes its rows
// afresh as they scroll back into sight, and they then come after the others). As in
// DialogList, the rows are at least `minimumRowWidth` wide, the scroll bar stands beside
// them while it scrolls, and rows take `rowWidth`.
Flickable {
    id: view

    default property alias rows: column.data
    // What the rows have: the view's width less the scroll bar's room while it scrolls.
    readonly property real rowWidth: width - (bar.visible && contentHeight > height ? bar.width : 0)
    property real minimumRowWidth: 400

    implicitWidth: minimumRowWidth + bar.width
    implicitHeight: contentHeight
    contentWidth: width
    contentHeight: column.implicitHeight
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    ScrollBar.vertical: ScrollBar {
        id: bar

        objectName: "dialogListScrollBar"
        policy: view.contentHeight > view.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
    }

    Column {
        id: column

        width: view.rowWidth
    }
}
