import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// One tile of the drawer: an icon or a picture in front, the title, and an optional
// small subtitle under it. A tile never closes the drawer. The up and down arrows move
// to the tile above and below.
ItemDelegate {
    id: tile

    property string iconName
    property string picture
    property string subtitle
    property color subtitleColor: Material.foreground

    implicitHeight: subtitle === "" ? 56 : 72
    leftPadding: 16
    rightPadding: 16
    Accessible.name: text
    focusPolicy: Qt.StrongFocus
    Keys.onUpPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
    Keys.onDownPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)

    FocusMark {}

    contentItem: RowLayout {
        spacing: 16

        Item {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40

            IconGlyph {
                anchors.centerIn: parent
                visible: tile.iconName !== ""
                name: tile.iconName
                color: tile.Material.foreground
                opacity: 0.7
            }

            Image {
                anchors.centerIn: parent
                width: 40
                height: 40
                visible: tile.picture !== ""
                source: tile.picture === "" ? "" : "image://art/" + tile.picture
                sourceSize.width: 80
                sourceSize.height: 80
                smooth: true
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                Layout.fillWidth: true
                text: tile.text
                font.pixelSize: 16
                elide: Text.ElideRight
            }

            Label {
                objectName: tile.objectName + "Subtitle"
                Layout.fillWidth: true
                visible: tile.subtitle !== ""
                text: tile.subtitle
                // It may quote the back end's version text, which must never render as markup.
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: tile.subtitleColor
                wrapMode: Text.Wrap
            }
        }
    }
}
