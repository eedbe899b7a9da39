import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quillmere

// The link to a shared build, as selectable text, with "Open Link" and "Copy Link". It
// keeps only the id; neither button closes it. A tap outside or Escape does, without a
// result. A link that breaks the address rule is not shown: the dialog names the setting
// in its place, and neither button can be pressed.
PageDialog {
    id: dialog

    required property string buildId
    readonly property string problem: ShareBuild.linkProblem(buildId)

    objectName: "shareLinkDialog"
    width: Math.min(480, parent ? parent.width - 32 : 480)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: qsTr("Share Link:")

    component LinkButton: Button {
        id: button

        property string iconName

        Layout.fillWidth: true
        Material.background: ThemeSwitcher.primary
        Material.foreground: "white"
        Material.elevation: 2
        Accessible.name: text

        FocusMark {}

        contentItem: Row {
            spacing: 8

            IconGlyph {
                anchors.verticalCenter: parent.verticalCenter
                name: button.iconName
                font.pixelSize: 24
                color: "white"
            }

            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                font: button.font
                color: "white"
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 10

        SelectableText {
            objectName: "shareLinkText"
            Layout.fillWidth: true
            visible: dialog.problem === ""
            text: visible ? ShareBuild.shareLink(dialog.buildId) : ""
            color: "black"
            wrapMode: TextEdit.WrapAnywhere
        }

        Label {
            objectName: "shareLinkProblem"
            Layout.fillWidth: true
            visible: dialog.problem !== ""
            text: dialog.problem
            color: "black"
            wrapMode: Text.Wrap
        }

        LinkButton {
            objectName: "openLinkButton"
            enabled: dialog.problem === ""
            text: qsTr("Open Link")
            iconName: "link"
            onClicked: ShareBuild.onopenlink(dialog.buildId)
        }

        LinkButton {
            objectName: "copyLinkButton"
            enabled: dialog.problem === ""
            text: qsTr("Copy Link")
            iconName: "copy"
            onClicked: ShareBuild.oncopylink(dialog.buildId)
        }
    }
}
