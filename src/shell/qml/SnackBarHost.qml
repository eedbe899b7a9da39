import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quillmere

// The page's snack bar: the notice SnackBars shows now, across the foot of the window,
// red, until its "×" is pressed. The whole text goes through the caption lookup; a text
// the table lacks shows as it is.
Popup {
    id: root

    parent: Overlay.overlay
    x: 0
    y: parent ? parent.height - height : 0
    width: parent ? parent.width : 0
    visible: SnackBars.current !== ""
    closePolicy: Popup.NoAutoClose
    modal: false
    focus: false
    leftPadding: 16
    rightPadding: 8
    topPadding: 6
    bottomPadding: 6

    background: Rectangle {
        color: "#F44336"
    }

    contentItem: RowLayout {
        spacing: 8

        Label {
            objectName: "snackBarText"
            Layout.fillWidth: true
            text: qsTr(SnackBars.current)
            color: "white"
            wrapMode: Text.Wrap
        }

        Button {
            objectName: "snackBarDismiss"
            flat: true
            text: "×"
            font.pixelSize: 18
            Material.foreground: "white"
            Accessible.name: qsTr("Dismiss")
            onClicked: SnackBars.dismiss()

            FocusMark {}
        }
    }
}
