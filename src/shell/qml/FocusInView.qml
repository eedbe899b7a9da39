import QtQuick

// Keeps the keyboard focus in sight, for the whole window: when focus moves to an item
// inside scrolling views (a page column and the page body around it, the drawer's list, a
// picker's list, a dialog's content), each view around it, innermost first, scrolls just
// enough to show the item whole, with a little room around it. Focus that came from a
// press is left alone, so a control is never moved from under the pointer.
// The focused item is also followed when the layout moves it (a rebuild that grows the
// panels above it, a tile that opens above it, a view that shrinks): while it was in sight,
// the views around it scroll with it, so it stays where it was, and it is then shown whole
// as above. Scrolling is never answered: an item the user scrolled out of sight stays there.
//     FocusInView { host: theWindow }
QtObject {
    id: follower

    required property Window host
    // Room kept between the item and the view's edge, so its focus mark shows whole.
    property real margin: 8
    // Less than this is no move: where an item stands in a view's content is read through
    // the window, so scrolling the view alone shifts it by rounding errors.
    readonly property real still: 0.5
    // Where the focused item stood in the last frame: placement(item).
    property var placed: []

    readonly property Connections watcher: Connections {
        target: follower.host

        function onActiveFocusItemChanged() {
            const item = follower.host.activeFocusItem;
            follower.reveal(item);
            follower.placed = follower.placement(item);
        }

        // After the frame's layout and animations and before it is drawn, so the view
        // has followed before anything is seen out of place.
        function onAfterAnimating() {
            follower.follow(follower.host.activeFocusItem);
        }
    }

    // The scrolling views around the item, innermost first, each with where in its content
    // the item stands (for the innermost) or the inner view that holds it (for the others),
    // its own size and whether the item showed in it. Scrolling moves none of these
    // positions; a layout change that moves the item moves at least one. The item is in
    // sight only where it shows in every one of them: a column as tall as its content
    // shows all of it, also what the page around it has scrolled away.
    function placement(item) {
        const links = [];
        if (!item)
            return links;
        let inner = item;
        for (let view = item.parent; view; view = view.parent) {
            if (!(view instanceof Flickable))
                continue;
            const at = inner.mapToItem(view.contentItem, 0, 0);
            const shown = item.mapToItem(view, 0, 0, item.width, item.height);
            links.push({
                "view": view,
                "x": at.x,
                "y": at.y,
                "width": view.width,
                "height": view.height,
                "inSight": shown.y < view.height && shown.y + shown.height > 0 && shown.x < view.width
                           && shown.x + shown.width > 0
            });
            inner = view;
        }
        return links;
    }

    // Scrolls each view around the item, innermost first, by as much as the item moved in
    // it, then shows it whole; only while it was in sight. What a view cannot take (it does
    // not scroll, or reached its end) passes on to the view around it.
    function follow(item) {
        const was = placed;
        const now = placement(item);
        placed = now;
        if (now.length === 0 || now.length !== was.length || !was.every(link => link.inSight))
            return;
        let moved = false;
        let carryX = 0;
        let carryY = 0;
        for (let i = 0; i < now.length; ++i) {
            const before = was[i];
            const view = now[i].view;
            if (before.view !== view)
                return;
            const dx = now[i].x - before.x + carryX;
            const dy = now[i].y - before.y + carryY;
            if (Math.abs(dx) < still && Math.abs(dy) < still && Math.abs(now[i].width - before.width) < still
                    && Math.abs(now[i].height - before.height) < still)
                continue;
            moved = true;
            carryX = dx;
            carryY = dy;
            if (dy !== 0 && view.contentHeight > view.height) {
                const from = view.contentY;
                view.contentY = within(from + dy, view.height, view.originY, view.contentHeight, view.topMargin,
                                       view.bottomMargin);
                carryY = dy - (view.contentY - from);
            }
            if (dx !== 0 && view.contentWidth > view.width) {
                const from = view.contentX;
                view.contentX = within(from + dx, view.width, view.originX, view.contentWidth, view.leftMargin,
                                       view.rightMargin);
                carryX = dx - (view.contentX - from);
            }
        }
        if (moved) {
            reveal(item);
            placed = placement(item);
        } else {
            // Measured from where the item last moved to, so that a layout that creeps, less
            // than `still` a frame, is followed too.
            placed = was.map((link, i) => Object.assign({}, link, {
                                                            "inSight": now[i].inSight
                                                        }));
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
        return within(to, size, origin, extent, before, after);
    }

    // The scroll position nearest to `to` that stays within the view's content.
    function within(to, size, origin, extent, before, after) {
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
