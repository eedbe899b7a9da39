import QtQuick
import QtQuick.Controls

// One content column of the page: a box that fills its grid cell, with its panels
// centred in a vertical scroll view. With a fixed height the column scrolls on its own;
// without one (fixedHeight < 0) it is as tall as its panels. The panels keep `endRoom`
// free at the column's right end, for what floats over it; a column of fixed height keeps
// at least its scroll bar's width, so the bar never stands over a panel. That room does
// not depend on whether the panels overflow now: the panels' height follows their width.
Rectangle {
    id: column

    property real fixedHeight: -1
    property real endRoom: 0
    default property alias panels: content.data

    color: "transparent"
    implicitHeight: fixedHeight >= 0 ? fixedHeight : content.implicitHeight

    Flickable {
        anchors.fill: parent
        clip: true
        contentWidth: width - Math.max(column.endRoom, column.fixedHeight >= 0 ? bar.width : 0)
        contentHeight: content.implicitHeight
        // A column that fits leaves drags and the wheel to the page around it.
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {
            id: bar
        }

        Column {
            id: content

            width: parent.width
            anchors.horizontalCenter: parent.horizontalCenter
        }
    }
}
