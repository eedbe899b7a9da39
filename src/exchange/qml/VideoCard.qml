import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// One recommended video: picture, title, author, "Open Video"; with a build link also
// the description and "Open Build". The back end's texts are shown as plain text.
Pane {
    id: card

    // The video's present fields: title, user, videolink, videoimagelink, buildlink, description.
    property var video: ({})
    readonly property bool hasBuild: video.buildlink !== undefined

    signal open(string address)

    objectName: "videoCard"
    padding: 8
    Material.elevation: 1

    component GapText: TextEdit {
        width: parent.width
        readOnly: true
        selectByMouse: true
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        color: Material.foreground
        selectionColor: Material.accent
    }

    component WideButton: Button {
        id: wideButton

        property string iconName

        width: parent.width
        height: Math.max(40, implicitHeight)
        highlighted: true
        Material.background: Material.primary
        Material.foreground: "white"
        Accessible.name: text
        contentItem: Row {
            spacing: 8
            IconGlyph {
                name: wideButton.iconName
                color: "white"
                anchors.verticalCenter: parent.verticalCenter
            }
            Label {
                text: wideButton.text
                color: "white"
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        FocusMark {}
    }

    Column {
        width: card.availableWidth
        spacing: 0

        // Fetched by the program, so that one that cannot be had prints nothing.
        RemotePicture {
            id: remote

            objectName: "videoRemotePicture"
            address: card.video.videoimagelink ?? ""
        }
        Image {
            id: picture

            objectName: "videoPicture"
            width: parent.width
            height: status === Image.Ready && sourceSize.width > 0 ? width * sourceSize.height / sourceSize.width : 0
            fillMode: Image.PreserveAspectFit
            source: remote.source
        }
        // In place of a picture that is on its way, that failed or that the video lacks.
        PicturePlaceholder {
            objectName: "videoPicturePlaceholder"
            visible: picture.status !== Image.Ready
            width: parent.width
        }
        GapText {
            objectName: "videoTitle"
            text: card.video.title ?? ""
        }
        GapText {
            objectName: "videoUser"
            text: card.video.user ?? ""
            color: "grey"
            font.pixelSize: 15
        }
        Item { width: 1; height: 8 }
        WideButton {
            objectName: "openVideoButton"
            text: qsTr("Open Video")
            iconName: "video_library"
            onClicked: card.open(card.video.videolink ?? "")
        }
        Item { width: 1; height: 8; visible: card.hasBuild && card.video.description !== undefined }
        GapText {
            objectName: "videoDescription"
            visible: card.hasBuild && card.video.description !== undefined
            text: card.video.description ?? ""
            font.pixelSize: 15
        }
        Item { width: 1; height: 8; visible: card.hasBuild }
        WideButton {
            objectName: "openBuildButton"
            visible: card.hasBuild
            text: qsTr("Open Build")
            iconName: "settings_applications"
            onClicked: card.open(card.video.buildlink)
        }
    }
}
