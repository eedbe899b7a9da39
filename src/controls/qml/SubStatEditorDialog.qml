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

    // Every row is at least 400 wide, so each slider spans a usable width. The rows read
    // the list by its id, which makes it at once rather than deferred as the style would.
    contentItem: DialogList { // qmllint disable deferred-property-id
        id: list

        model: 10

        delegate: SubStatEditorRow {
            required property int index

            width: list.rowWidth
            row: dialog.rows[index] ?? ({})
            onActed: (name, value) => EditorDialogs.subStatAction(dialog.piece, row.key, name, value)
        }
    }
}
