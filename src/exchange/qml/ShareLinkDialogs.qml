pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quillmere

// Opens a share-link dialog for every build that "Share Build" stored, over the page;
// a dialog goes away when it is closed, and its result (always none) goes to setLabel.
Item {
    id: root

    Component {
        id: dialogComponent

        ShareLinkDialog {}
    }

    Connections {
        target: ShareBuild

        function onShowSimpleDialogs(id) {
            const dialog = dialogComponent.createObject(root.Overlay.overlay, {
                "buildId": id
            }) as ShareLinkDialog;
            dialog.closed.connect(() => HomePage.setLabel(undefined));
            // The dialog's own method: it does nothing once the dialog is being taken down
            // with the page, where a closure would find no dialog left to call.
            dialog.closed.connect(dialog.destroy);
            dialog.open();
        }
    }
}
