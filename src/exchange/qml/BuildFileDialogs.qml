import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Quillmere

// The open and save dialogs of "Import Data" and "Export Data". They answer the requests
// of the build tools' file chooser; a cancelled dialog answers with no file.
Item {
    id: root

    property DialogFileChooser chooser: BuildTools.dialogs
    // From the request for a file until it has its answer and the last dialog or question
    // has gone: a dialog closes before its answer is handled, and the question whether to
    // replace a file opens only then.
    readonly property bool asking: (chooser !== null && chooser.waiting) || openDialog.visible || saveDialog.visible
                                   || overwriteDialog.visible
    // The button that asked for a file from the keyboard gets the focus back, marked, once
    // the whole exchange is over (choosing again after "Cancel" on the question included).
    readonly property KeyboardOpener opener: KeyboardOpener {}

    onAskingChanged: {
        if (asking)
            opener.take(Window.window);
        else
            opener.giveBack();
    }

    FileDialog {
        id: openDialog

        objectName: "openBuildDialog"
        title: qsTr("Import Data")
        fileMode: FileDialog.OpenFile
        nameFilters: ["files (*.txt)"]
        onAccepted: root.chooser.answer(selectedFile, currentFolder)
        onRejected: root.chooser.answer("")
    }

    FileDialog {
        id: saveDialog

        objectName: "saveBuildDialog"
        title: qsTr("Export Data")
        fileMode: FileDialog.SaveFile
        acceptLabel: qsTr("Save")
        nameFilters: ["files (*.txt)"]
        defaultSuffix: "txt"
        // The chooser asks before replacing a file: it alone knows the final name.
        // Qt 6.4's type description of FileDialog leaves out the type of its options and
        // their values, so the linter cannot check this line; the engine reads it fine.
        options: FileDialog.DontConfirmOverwrite // qmllint disable type
        onAccepted: root.chooser.answer(selectedFile, currentFolder)
        onRejected: root.chooser.answer("")
    }

    PageDialog {
        id: overwriteDialog

        property string fileName

        objectName: "overwriteDialog"
        // A width of its own: the one Qt computes from title and buttons loops on a
        // language switch.
        implicitWidth: 400
        title: qsTr("Replace file?")
        closePolicy: Popup.CloseOnEscape
        // Return answers at once with the default button. The question comes as the save
        // dialog closes, which has taken the keyboard's focus along: opened from the
        // keyboard (the exchange or the question itself), the button gets the focus as the
        // keyboard's, with its mark; after a click, unmarked.
        onOpened: {
            const fromKeyboard = root.opener.control !== null || overwriteDialog.opener.control !== null;
            const reason = fromKeyboard ? Qt.TabFocusReason : Qt.PopupFocusReason;
            replaceButton.forceActiveFocus(reason);
            // Focused already (the question's scope kept it from the last time), the button
            // keeps the reason it had.
            replaceButton.focusReason = reason;
        }
        onAccepted: root.chooser.confirmOverwrite(true)
        onRejected: root.chooser.confirmOverwrite(false)

        Label {
            width: overwriteDialog.availableWidth
            wrapMode: Text.Wrap
            text: qsTr("%1 already exists. Replace it?").arg(overwriteDialog.fileName)
        }

        footer: DialogButtonBox {
            Button {
                id: replaceButton

                objectName: "overwriteReplaceButton"
                text: qsTr("Replace")
                // Qt 6.4's type description of DialogButtonBox leaves out the button roles,
                // so the linter cannot check them; the engine reads them fine.
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
                Accessible.name: text

                FocusMark {}
            }
            Button {
                objectName: "overwriteCancelButton"
                text: qsTr("Cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
                Accessible.name: text

                FocusMark {}
            }
        }
    }

    Connections {
        target: root.chooser

        function onOpenRequested(folder) {
            openDialog.currentFolder = folder;
            openDialog.open();
            // Asked from the keyboard, the row the dialog focuses first shows its mark.
            root.chooser.holdOpenDialog(openDialog, root.opener.control !== null);
        }

        function onSaveRequested(suggestedFile) {
            saveDialog.selectedFile = suggestedFile;
            saveDialog.open();
            root.chooser.holdOpenDialog(saveDialog);
        }

        function onOverwriteRequested(fileName) {
            overwriteDialog.fileName = fileName;
            overwriteDialog.open();
        }
    }
}
