import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quillmere

// The page's snack bar: the notice SnackBars shows now, across the foot of the window, in
// the notice's colour, until its "×" is pressed (a short notice has none and goes by
// itself). It stays above an open dialog, which ends above it, and takes every press,
// drag, wheel turn and hover over it, so none reaches a dialog or the page beneath. The
// lead goes through the caption lookup (a text the table lacks shows as it is); the detail
// follows untranslated. Its top edge is a white line over a dark one, so the bar stands
// out even from a page or bar of its own colour (a red notice on the red toolbox page), as
// the focus mark does on any colour.
Popup {
    id: root

    // The height it covers at the foot of the window while a notice shows.
    readonly property real coveredHeight: visible ? height : 0

    parent: Overlay.overlay
    x: 0
    y: parent ? parent.height - height : 0
    width: parent ? parent.width : 0
    visible: SnackBars.current !== ""
    closePolicy: Popup.NoAutoClose
    modal: false
    // Above every dialog, so that a notice raised from a dialog is seen at once.
    z: 1000
    focus: false
    leftPadding: 16
    rightPadding: 8
    // 6 under the 3 of the edge.
    topPadding: 9
    bottomPadding: 6

    background: Rectangle {
        objectName: "snackBar"
        color: SnackBars.color

        // A popup that is not modal lets a press on itself through to what lies beneath.
        MouseArea {
            objectName: "snackBarCatcher"
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: wheel => wheel.accepted = true
        }

        Column {
            width: parent.width

            Rectangle {
                objectName: "snackBarEdge"
                width: parent.width
                height: 2
                color: "white"
            }
            Rectangle {
                objectName: "snackBarEdge"
                width: parent.width
                height: 1
                color: "#212121"
            }
        }
    }

    contentItem: RowLayout {
        spacing: 8

        Label {
            objectName: "snackBarText"
            Layout.fillWidth: true
            text: qsTr(SnackBars.lead) + SnackBars.detail
            color: "white"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }

        Button {
            objectName: "snackBarDismiss"
            visible: SnackBars.dismissible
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
