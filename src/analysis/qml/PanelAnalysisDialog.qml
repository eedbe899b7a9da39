import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// The "Panel Analysis" dialog: one panel for the current character, shrunk as a whole when
// the window is narrower than the panel. A tap on the panel (or Enter or Space on it)
// closes with "user1", which rebuilds the page; a tap outside or Escape closes with nothing.
PageDialog {
    id: dialog

    // The result the dialog closes with; undefined for a dismissal.
    property var label

    readonly property var panel: AnalysisView.panel
    // What the window leaves for the panel beside the dialog's margins and the option's
    // own padding.
    readonly property real panelRoom: Math.max(0, parent ? parent.width - 80 - 48 : 0)
    readonly property real panelScale: panel.width > 0 ? Math.min(1, panelRoom / panel.width) : 1
    // The tappable panel: its visibility, its own padding, and its size with the padding.
    readonly property bool optionShown: panel.kind !== "none"
    readonly property real optionSidePadding: 24
    readonly property real optionEndPadding: 8
    readonly property real optionWidth: panel.width * panelScale + 2 * optionSidePadding
    readonly property real optionHeight: panel.height * panelScale + 2 * optionEndPadding

    function onanalysispaneltap() {
        label = "user1";
        close();
    }

    objectName: "panelAnalysisDialog"
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: qsTr("Panel Analysis")
    leftPadding: 0
    rightPadding: 0
    topPadding: 12
    bottomPadding: 16
    width: Math.max(optionShown ? optionWidth : 0, 280)
    edgeMargin: 24

    onAboutToShow: label = undefined
    onClosed: HomePage.setLabel(label)

    contentItem: Flickable {
        implicitWidth: dialog.optionShown ? dialog.optionWidth : 0
        implicitHeight: dialog.optionShown ? dialog.optionHeight : 0
        contentWidth: width
        contentHeight: dialog.optionHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ItemDelegate {
            objectName: "analysisPanel"
            visible: dialog.optionShown
            focus: true
            leftPadding: dialog.optionSidePadding
            rightPadding: dialog.optionSidePadding
            topPadding: dialog.optionEndPadding
            bottomPadding: dialog.optionEndPadding
            width: dialog.optionWidth
            height: dialog.optionHeight
            Accessible.name: dialog.panel.kind === "message" ? dialog.panel.message : dialog.panel.target ?? ""
            onClicked: dialog.onanalysispaneltap()
            Keys.onReturnPressed: dialog.onanalysispaneltap()
            Keys.onEnterPressed: dialog.onanalysispaneltap()

            contentItem: Item {
                AnalysisPanelBox {
                    panel: dialog.panel
                    rollColor: AnalysisView.rollColor
                    scale: dialog.panelScale
                    transformOrigin: Item.TopLeft
                }
            }
        }
    }
}
