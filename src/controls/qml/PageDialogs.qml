pragma Singleton

import QtQuick

// The openers of the page's dialogs, in one place: the weapon picker, the two set pickers
// and the five sub-stat editors (piece 1 flower to 5 circlet). Cards call them without
// waiting. `host` is the item the dialogs open over. They open nothing yet.
QtObject {
    property Item host

    function showSimpleDialogw() {
    }

    function showSimpleDialogasA() {
    }

    function showSimpleDialogasB() {
    }

    // Sub-stat editor of piece k (1 to 5).
    function showSimpleDialog(k) {
    }
}
