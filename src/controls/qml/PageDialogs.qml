pragma Singleton

import QtQuick

// The openers of the page's dialogs, in one place: the weapon picker, the two set pickers
// and the five sub-stat editors (piece 1 flower to 5 circlet). Cards call them without
// waiting. Each opening makes its dialog afresh over `host`, so it shows the state as it is
// now, and the dialog goes when it has closed. The dialogs are loaded by file name: a
// singleton that named them as types would depend on its own module in a cycle.
QtObject {
    property Item host
    // The height a notice covers at the foot of the window (0 while none shows): every
    // PageDialog ends above it.
    property real noticeCover: 0

    function openOver(file, properties) {
        if (!host)
            return null;
        const component = Qt.createComponent(Qt.resolvedUrl(file));
        const dialog = component.createObject(host, properties);
        // The dialog's own method: it does nothing once the dialog is being taken down
        // with the page, where a closure would find no dialog left to call.
        dialog.closed.connect(dialog.destroy);
        dialog.open();
        return dialog;
    }

    function showSimpleDialogw() {
        return openOver("WeaponPickerDialog.qml", {});
    }

    function showSimpleDialogasA() {
        return openOver("SetPickerDialog.qml", {
            "slot": "A"
        });
    }

    function showSimpleDialogasB() {
        return openOver("SetPickerDialog.qml", {
            "slot": "B"
        });
    }

    // Sub-stat editor of piece k (1 to 5).
    function showSimpleDialog(k) {
        return openOver("SubStatEditorDialog.qml", {
            "piece": k
        });
    }
}
