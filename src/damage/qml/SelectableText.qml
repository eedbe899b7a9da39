import QtQuick
import QtQuick.Controls
import Quillmere

// A text of the page that the user can select and copy. Its context menu offers copying
// and selecting all, nothing that would change it.
//
// The page holds hundreds of these and changes many of them on every rebuild, so each is
// drawn as a plain text; the selecting editor, which lays its text out as a document of
// its own, is made the first time the pointer comes over the text (or a right click
// asks for the menu) and then lies over it in the same look.
//
// Unbound components on purpose: a Loader of Qt 6.4 gives what it loads a context of its
// own, so it cannot load a component bound to this file (pragma ComponentBehavior: Bound),
// and the 6.4 linter flags every look-up of this file's ids from an unbound component.
// The blocks marked for the linter are those look-ups; the engine resolves them fine.
Item {
    id: root

    property alias text: label.text
    property alias color: label.color
    property alias font: label.font
    property alias wrapMode: label.wrapMode
    property alias horizontalAlignment: label.horizontalAlignment
    readonly property string selectedText: editor.item ? (editor.item as TextEdit).selectedText : ""
    readonly property bool readOnly: true

    function selectAll() {
        editor.active = true;
        (editor.item as TextEdit).selectAll();
    }
    function copy() {
        if (editor.item)
            (editor.item as TextEdit).copy();
    }

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    Text {
        id: label

        width: root.width
        height: root.height
        visible: !editor.item
        textFormat: Text.PlainText
        font.pixelSize: 15
    }

    HoverHandler {
        onHoveredChanged: if (hovered) editor.active = true
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: {
            editor.active = true;
            menuLoader.active = true;
            (menuLoader.item as Menu).popup();
        }
    }

    // qmllint disable unqualified
    Loader {
        id: editor

        active: false
        anchors.fill: parent
        sourceComponent: TextEdit {
            text: label.text
            color: label.color
            font: label.font
            wrapMode: label.wrapMode
            horizontalAlignment: label.horizontalAlignment
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
        }
    }

    // Made on first use, like the editor.
    Loader {
        id: menuLoader

        active: false
        sourceComponent: Menu {
            MenuItem {
                objectName: "copyMenuItem"
                text: qsTr("Copy")
                enabled: root.selectedText.length > 0
                onTriggered: root.copy()
            }
            MenuItem {
                objectName: "selectAllMenuItem"
                text: qsTr("Select all")
                onTriggered: root.selectAll()
            }
        }
    }
    // qmllint enable unqualified
}
