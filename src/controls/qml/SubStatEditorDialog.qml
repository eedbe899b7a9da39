pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// The sub-stat editor of one artifact piece (1 flower ... 5 circlet): ten rows, each a
// tick box, two arrows, its caption and a slider. Every change is written at once and
// the page behind follows; there is nothing to confirm, and closing (Escape or a tap
// outside) changes nothing.
PageDialog {
    id: dialog

    property int piece: 1
    // The rows as the state holds them now; read again after every action.
    property var rows: []

    function refresh() {
        rows = EditorDialogs.subStatRows(piece);
    }

    objectName: "subStatEditor"
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: qsTr("Set artifact stats:")
    width: Math.min(implicitWidth, parent ? parent.width - 16 : implicitWidth)

    onAboutToShow: refresh()

    Connections {
        target: EditorDialogs

        function onEdited() {
            dialog.refresh();
        }
    }

    // The keyboard starts on the first row's tick box, marked when the keyboard opened the
    // editor.
    onOpened: {
        const first = rowRepeater.itemAt(0) as SubStatEditorRow;
        if (first)
            first.takeFocus(dialog.opener.control ? Qt.TabFocusReason : Qt.PopupFocusReason);
    }

    // Every row is at least 400 wide, so each slider spans a usable width. The rows read
    // the column by its id, which makes it at once rather than deferred as the style would.
    contentItem: DialogColumn { // qmllint disable deferred-property-id
        id: rowColumn

        Repeater {
            id: rowRepeater

            model: 10

            SubStatEditorRow {
                required property int index

                width: rowColumn.rowWidth
                row: dialog.rows[index] ?? ({})
                onActed: (name, value) => EditorDialogs.subStatAction(dialog.piece, row.key, name, value)
            }
        }
    }
}
