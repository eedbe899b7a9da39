import QtQuick
import QtQuick.Templates as T

// The control that opened a dialog (or a side page) from the keyboard, and the way back to
// it. As a dialog closes, Qt gives the focus back to the page as a focus without a keyboard
// reason, which takes the control's focus mark away although the keyboard brought it there;
// giveBack() returns the focus as the keyboard's, with its mark. A dialog opened with the
// mouse leaves nothing to give back.
//     KeyboardOpener { id: opener }
//     onAboutToShow: opener.take(parent.Window.window)
//     onClosed: opener.giveBack()
QtObject {
    // The control that had the keyboard's focus as the dialog opened; null otherwise.
    property T.Control control: null

    function take(window: Window) {
        const focused = window ? window.activeFocusItem as T.Control : null;
        control = focused !== null && focused.visualFocus ? focused : null;
    }

    // After the closing dialog has handed the focus back its own way.
    function giveBack() {
        const opener = control;
        control = null;
        if (opener)
            Qt.callLater(() => {
                // A control gone, or hidden with what held it (a closed dialog), takes nothing.
                if (!opener || !opener.visible)
                    return;
                opener.forceActiveFocus(Qt.TabFocusReason);
                // Already focused, the control keeps the reason it had.
                opener.focusReason = Qt.TabFocusReason;
            });
    }
}
