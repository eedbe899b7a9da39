import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// The "Panel Analysis" dialog: one panel for the current character, shrunk as a whole when
// the window is narrower than the panel. A tap on the panel (or Enter or Space on it)
// closes with "user1", which rebuilds the page; a tap outside or Escape closes with nothing.
Dialog {
    id: dialog

    // The result the dialog closes with; undefined for a dismissal.
    property var label

    readonly property var panel: AnalysisView.panel
    // What the window leaves for the panel beside the dialog's margins and the option's
    // own padding.
    readonly property real panelRoom: Math.max(0, parent ? parent.width - 80 - 48 : 0)
    readonly property real panelScale: panel.width > 0 ? Math.min(1, panelRoom / panel.width) : 1

    function showSimpleDialogC() {
        label = undefined;
        open();
    }

    function onanalysispaneltap() {
        label = "user1";
        close();
    }

    objectName: "panelAnalysisDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: qsTr("Panel Analysis")
    leftPadding: 0
    rightPadding: 0
    topPadding: 12
    bottomPadding: 16
    width: Math.max(option.visible ? option.width : 0, 280)
    height: Math.min(implicitHeight, parent ? parent.height - 48 : implicitHeight)

    onClosed: HomePage.setLabel(label)

    contentItem: Flickable {
        implicitWidth: option.visible ? option.width : 0
        implicitHeight: option.visible ? option.height : 0
        contentWidth: width
        contentHeight: option.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ItemDelegate {
            id: option

            objectName: "analysisPanel"
            visible: dialog.panel.kind !== "none"
            focus: true
            leftPadding: 24
            rightPadding: 24
            topPadding: 8
            bottomPadding: 8
            width: box.width * dialog.panelScale + leftPadding + rightPadding
            height: box.height * dialog.panelScale + topPadding + bottomPadding
            Accessible.name: dialog.panel.kind === "message" ? dialog.panel.message : dialog.panel.target ?? ""
            onClicked: dialog.onanalysispaneltap()
            Keys.onReturnPressed: dialog.onanalysispaneltap()
            Keys.onEnterPressed: dialog.onanalysispaneltap()

            contentItem: Item {
                AnalysisPanelBox {
                    id: box

                    panel: dialog.panel
                    rollColor: AnalysisView.rollColor
                    scale: dialog.panelScale
                    transformOrigin: Item.TopLeft
                }
            }
        }
    }
}
