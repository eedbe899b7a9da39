import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// The floating "Panel Analysis" button over the lower right corner of the page body; it
// opens the analysis of the current character.
RoundButton {
    id: button

    objectName: "panelAnalysisButton"
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    anchors.margins: 16
    width: 56 + leftInset + rightInset
    height: 56 + topInset + bottomInset
    highlighted: true
    Material.accent: ThemeSwitcher.primary
    Accessible.name: qsTr("Panel Analysis")
    ToolTip.visible: hovered || visualFocus
    ToolTip.delay: 500
    ToolTip.text: qsTr("Panel Analysis")

    contentItem: IconGlyph {
        name: "insights"
        color: "white"
    }

    onClicked: dialog.showSimpleDialogC()

    PanelAnalysisDialog {
        id: dialog
    }
}
