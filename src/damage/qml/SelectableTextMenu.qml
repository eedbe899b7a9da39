import QtQuick
import QtQuick.Controls
import Quillmere

// The context menu of a SelectableText: copying and selecting all, nothing that would
// change the text.
Menu {
    required property SelectableText target

    MenuItem {
        objectName: "copyMenuItem"
        text: qsTr("Copy")
        enabled: target.selectedText.length > 0
        onTriggered: target.copy()
    }
    MenuItem {
        objectName: "selectAllMenuItem"
        text: qsTr("Select all")
        onTriggered: target.selectAll()
    }
}
