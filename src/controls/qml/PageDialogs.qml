pragma Singleton

import QtQuick
import Quillmere

// The openers of the page's dialogs, in one place: the weapon picker, the two set pickers
// and the five sub-stat editors (piece 1 flower to 5 circlet). Cards call them without
// waiting. Each opening makes its dialog afresh over `host`, so it shows the state as it is
// now, and the dialog goes when it has closed.
QtObject {
    property Item host

    // The dialogs are named by file, not by type: they import this module, whose singleton
    // this is, and a type reference here makes the type loader see a cycle and refuse to
    // load the page.
    readonly property Component weaponPicker: Qt.createComponent("WeaponPickerDialog.qml")
    readonly property Component setPicker: Qt.createComponent("SetPickerDialog.qml")
    readonly property Component subStatEditor: Qt.createComponent("SubStatEditorDialog.qml")

    function openOver(component, properties) {
        if (!host)
            return null;
        const dialog = component.createObject(host, properties);
        dialog.closed.connect(() => dialog.destroy());
        dialog.open();
        return dialog;
    }

    function showSimpleDialogw() {
        return openOver(weaponPicker, {});
    }

    function showSimpleDialogasA() {
        return openOver(setPicker, {
            "slot": "A"
        });
    }

    function showSimpleDialogasB() {
        return openOver(setPicker, {
            "slot": "B"
        });
    }

    // Sub-stat editor of piece k (1 to 5).
    function showSimpleDialog(k) {
        return openOver(subStatEditor, {
            "piece": k
        });
    }
}
