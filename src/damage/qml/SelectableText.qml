import QtQuick
import QtQuick.Controls

// A text of the page that the user can select and copy. Its context menu offers copying
// and selecting all, nothing that would change it.
//
// The page holds hundreds of these and changes many of them on every rebuild, so each is
// drawn as a plain text and holds nothing else until it is used: the selecting editor,
// which lays its text out as a document of its own, is made the first time the pointer
// comes over the text (or a right click asks for the menu) and then lies over it in the
// same look; the menu is made on the first right click.
Item {
    id: root

    property alias text: label.text
    property alias color: label.color
    property alias font: label.font
    property alias wrapMode: label.wrapMode
    property alias horizontalAlignment: label.horizontalAlignment
    property TextEdit editor: null
    property Menu menu: null
    readonly property string selectedText: editor ? editor.selectedText : ""
    readonly property bool readOnly: true

    function makeEditor() {
        if (!editor)
            editor = Qt.createComponent("SelectableTextEditor.qml").createObject(root, {label: label}) as TextEdit;
    }
    function selectAll() {
        makeEditor();
        editor.selectAll();
    }
    function copy() {
        if (editor)
            editor.copy();
    }

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    Text {
        id: label

        width: root.width
        height: root.height
        visible: !root.editor
        textFormat: Text.PlainText
        font.pixelSize: 15
    }

    HoverHandler {
        onHoveredChanged: if (hovered) root.makeEditor()
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: {
            root.makeEditor();
            if (!root.menu)
                root.menu = Qt.createComponent("SelectableTextMenu.qml").createObject(root, {target: root}) as Menu;
            root.menu.popup();
        }
    }
}
