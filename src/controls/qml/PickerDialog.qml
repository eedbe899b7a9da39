pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// A picker: a title over a list of options, each a picture and a translated name. It
// opens with the keyboard's focus on the choice in use; the arrows move it, Enter or a
// press on an option reports it through `picked` and closes the picker; Escape or a tap
// outside closes it with no pick and no change. The focused option wears the focus mark
// only while the keyboard is in use: the picker was opened from a control that had the
// keyboard's focus, or a key was pressed in it. Opened with a click, it marks nothing.
// Closed, it hands the keyboard's focus back to the control that opened it with the keyboard.
PageDialog {
    id: dialog

    // Each option: name (translation key), key, image (picture path).
    property var options: []
    // The key of the choice in use.
    property string current
    // A key was pressed in it.
    property bool keyPressed: false
    readonly property bool keyboardInUse: opener.control !== null || keyPressed
    // How each option is drawn (PickerOption).
    property int optionHeight: 150
    property int pictureSize: 140
    property bool spread: true

    signal picked(string key)

    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(implicitWidth, parent ? parent.width - 16 : implicitWidth)

    onAboutToShow: keyPressed = false
    // Taken down with the page while open, the frame can still be laid out again as the
    // window goes (the notice leaving gives it room), after this dialog is gone: an empty
    // list makes no rows that would look for it then.
    Component.onDestruction: list.model = []
    onOpened: {
        list.currentIndex = Math.max(0, dialog.options.findIndex(o => o.key === dialog.current));
        list.positionViewAtIndex(list.currentIndex, ListView.Contain);
    }

    // The list's id makes it at once rather than deferred as the style would: onOpened
    // needs it, and made deferred the dialog's implicit width loops once (Qt 6.4).
    contentItem: DialogList { // qmllint disable deferred-property-id
        id: list

        focus: true
        model: dialog.options
        Keys.onPressed: event => {
            dialog.keyPressed = true;
            event.accepted = false;
        }

        delegate: PickerOption {
            required property var modelData

            objectName: dialog.objectName + "Option"
            width: list.rowWidth
            name: modelData.name
            image: modelData.image
            rowHeight: dialog.optionHeight
            pictureSize: dialog.pictureSize
            spread: dialog.spread
            marked: activeFocus && dialog.keyboardInUse
            onClicked: {
                dialog.picked(modelData.key);
                dialog.close();
            }
        }
    }
}
