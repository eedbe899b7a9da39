import QtQuick

// Keeps the keyboard focus in sight, for the whole window: when focus moves to an item
// inside scrolling views (a page column and the page body around it, the drawer's list, a
// picker's list, a dialog's content), each view around it, innermost first, scrolls just
// enough to show the item whole, with a little room around it. Focus that came from a
// press is left alone, so a control is never moved from under the pointer.
//     FocusInView { host: theWindow }
QtObject {
    id: follower

    required property Window host
    // Room kept between the item and the view's edge, so its focus mark shows whole.
    property real margin: 8

    readonly property Connections watcher: Connections {
        target: follower.host

        function onActiveFocusItemChanged() {
            follower.reveal(follower.host.activeFocusItem);
        }
    }

    // The view's scroll position along one axis that shows [start, end) of its viewport,
    // moving as little as it can and staying within the view's content.
    function scrolledTo(position, start, end, size, origin, extent, before, after) {
        let to = position;
        if (end - start > size || start < 0)
            to = position + start;
        else if (end > size)
            to = position + end - size;
        const lowest = origin - before;
        return Math.max(lowest, Math.min(to, Math.max(lowest, origin + extent + after - size)));
    }

    function reveal(item) {
        if (!item || item.focusReason === Qt.MouseFocusReason)
            return;
        for (let view = item.parent; view; view = view.parent) {
            if (!(view instanceof Flickable))
                continue;
            const box = item.mapToItem(view, -follower.margin, -follower.margin, item.width + 2 * follower.margin,
                                       item.height + 2 * follower.margin);
            if (view.contentHeight > view.height)
                view.contentY = scrolledTo(view.contentY, box.y, box.y + box.height, view.height, view.originY,
                                           view.contentHeight, view.topMargin, view.bottomMargin);
            if (view.contentWidth > view.width)
                view.contentX = scrolledTo(view.contentX, box.x, box.x + box.width, view.width, view.originX,
                                           view.contentWidth, view.leftMargin, view.rightMargin);
        }
    }
}
