import QtQuick
import QtQuick.Dialogs
import Quillmere

// The open and save dialogs of "Import Data" and "Export Data". They answer the requests
// of the build tools' file chooser; a cancelled dialog answers with no file.
Item {
    id: root

    property DialogFileChooser chooser: BuildTools.dialogs

    FileDialog {
        id: openDialog

        objectName: "openBuildDialog"
        title: qsTr("Import Data")
        fileMode: FileDialog.OpenFile
        nameFilters: ["files (*.txt)"]
        onAccepted: root.chooser.answer(selectedFile)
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
        onAccepted: root.chooser.answer(selectedFile)
        onRejected: root.chooser.answer("")
    }

    Connections {
        target: root.chooser

        function onOpenRequested(folder) {
            openDialog.currentFolder = folder;
            openDialog.open();
        }

        function onSaveRequested(suggestedFile) {
            saveDialog.selectedFile = suggestedFile;
            saveDialog.open();
        }
    }
}
