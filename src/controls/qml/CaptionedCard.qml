import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A raised card with a picture (fitted inside, never enlarged) or any content, and an
// optional caption under it; activated by a click, Enter or Space.
AbstractButton {
    id: card

    property string picture        // a picture path of the tables
    property string caption
    property int cardWidth: 150
    property int cardHeight: 150
    default property alias content: face.contentData

    implicitWidth: Math.max(cardWidth, captionLabel.implicitWidth)
    implicitHeight: cardHeight + (caption === "" ? 0 : captionLabel.implicitHeight + 4)
    focusPolicy: Qt.StrongFocus
    Accessible.name: caption === "" ? text : caption
    Accessible.role: Accessible.Button

    contentItem: Item {}

    Pane {
        id: face

        anchors.horizontalCenter: parent.horizontalCenter
        width: card.cardWidth
        height: card.cardHeight
        padding: 4
        Material.elevation: card.pressed || pointer.pressed ? 6 : 2
        Material.background: "white"

        SoftShadow {
            frame: face.background
        }

        Image {
            anchors.fill: parent
            visible: card.picture !== ""
            source: card.picture === "" ? "" : "image://art/" + card.picture
            sourceSize.width: card.cardWidth
            sourceSize.height: card.cardHeight
            fillMode: Image.PreserveAspectFit
        }
    }

    FocusMark {
        control: card
        anchors.fill: face
    }

    Label {
        id: captionLabel

        anchors.top: face.bottom
        anchors.topMargin: 4
        anchors.horizontalCenter: parent.horizontalCenter
        visible: card.caption !== ""
        text: card.caption
    }

    // A Pane takes every mouse button for itself, so the card's face would swallow the
    // clicks meant for the card: presses land here, on top of it, instead, and give the
    // card the focus as a press on a button does.
    MouseArea {
        id: pointer

        anchors.fill: face
        onPressed: card.forceActiveFocus(Qt.MouseFocusReason)
        onClicked: card.clicked()
    }
}
