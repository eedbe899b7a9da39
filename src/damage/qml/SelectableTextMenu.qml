import QtQuick
import QtQuick.Controls
import Quillmere

// The context menu of a SelectableText: copying and selecting all, nothing that would
// change the text.
Menu {
    id: menu

    required property SelectableText target

    MenuItem {
        objectName: "copyMenuItem"
        text: qsTr("Copy")
        enabled: menu.target.selectedText.length > 0
        onTriggered: menu.target.copy()
    }
    MenuItem {
        objectName: "selectAllMenuItem"
        text: qsTr("Select all")
        onTriggered: menu.target.selectAll()
    }
}
