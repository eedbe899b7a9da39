import QtQuick
import QtQuick.Controls

// A modal dialog over the page: centred in the window and kept, `edgeMargin` from its
// edges, above a notice showing at the window's foot, so the notice never lies over one of
// its controls. It is as tall as its content where that fits, and shorter otherwise (its
// content scrolls); it moves up and shrinks while a notice shows, and back after. Closed,
// it gives the keyboard's focus back, marked, to the control that opened it with the keyboard.
Dialog {
    id: dialog

    property real edgeMargin: 8
    // The window's height above the notice, less the margins.
    readonly property real room: parent ? parent.height - PageDialogs.noticeCover - 2 * edgeMargin : implicitHeight
    // Holds the control that opened the dialog from the keyboard (null when the mouse did).
    readonly property KeyboardOpener opener: KeyboardOpener {}

    parent: Overlay.overlay
    modal: true
    focus: true
    x: parent ? Math.round((parent.width - width) / 2) : 0
    // Centred, unless that would reach under the notice.
    y: parent ? Math.round(Math.max(edgeMargin, Math.min((parent.height - height) / 2, edgeMargin + room - height)))
              : 0
    height: Math.min(implicitHeight, room)

    onAboutToShow: opener.take(parent ? parent.Window.window : null)
    onClosed: opener.giveBack()
}
