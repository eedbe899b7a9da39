import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// The floating "Panel Analysis" button over the lower right corner of the page body; it
// opens the analysis of the current character. The dialog is made on the first opening and
// kept: while it does not exist, a rebuild does not lay out a panel nobody sees. It is
// loaded by file name, so its file and the effects module it imports are read only then.
RoundButton {
    id: button

    // Made on the first opening.
    property Dialog dialog: null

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

    SoftShadow {
        frame: button.background
        radius: width / 2
    }

    // A ring round the face, so the focus shows on the theme's colour.
    FocusMark {
        anchors.fill: button.background
        radius: width / 2
    }

    contentItem: IconGlyph {
        name: "insights"
        color: "white"
    }

    onClicked: {
        if (!dialog)
            dialog = Qt.createComponent("PanelAnalysisDialog.qml").createObject(button) as Dialog;
        dialog.open();
    }
}
