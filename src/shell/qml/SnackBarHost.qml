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
// the focus mark does on any colour. While it shows, its "×" is a stop of the page's Tab
// cycle, right after the control the user was at when the notice came.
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

    // The "×". Tab reaches it from the page; a click leaves the focus where it was.
    component DismissButton: Button {
        id: dismiss

        flat: true
        text: "×"
        font.pixelSize: 18
        Material.foreground: "white"
        Accessible.name: qsTr("Dismiss")
        focusPolicy: Qt.TabFocus
        // The next notice, if one waits, shows in its place; the keyboard goes on with the
        // page either way, from where it came to the "×".
        onClicked: {
            SnackBars.dismiss();
            stop.passOn();
        }

        TabCycleStop {
            id: stop

            control: dismiss
            // At once when the notice goes, not after the bar's closing transition.
            active: SnackBars.current !== "" && SnackBars.dismissible
        }

        FocusMark {}
    }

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

        DismissButton {
            objectName: "snackBarDismiss"
            visible: SnackBars.dismissible
        }
    }
}
