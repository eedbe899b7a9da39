import QtQuick
import QtQuick.Controls
import Quillmere

// A text of the page that the user can select and copy. Its context menu offers copying
// and selecting all, nothing that would change it.
TextEdit {
    id: root

    readOnly: true
    selectByMouse: true
    textFormat: TextEdit.PlainText
    font.pixelSize: 15

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: {
            menuLoader.active = true;
            menuLoader.item.popup();
        }
    }

    // Made on first use: the page holds hundreds of these texts.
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
}
