import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// The home page. Only its app bar stands so far.
Page {
    id: page

    header: ToolBar {
        id: appBar

        // Every theme's primary swatch is dark enough for white text.
        Material.foreground: "white"

        // The title row keeps its natural size and shrinks as a whole when the bar is
        // too narrow for it.
        Row {
            id: titleRow

            anchors.centerIn: parent
            spacing: 12
            scale: Math.min(1, (appBar.availableWidth - 16) / implicitWidth)

            Label {
                objectName: "appBarTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("title")
                font.pixelSize: 20
                font.weight: Font.Medium
            }

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 120
                height: 28
                radius: 8
                color: "white"

                Label {
                    objectName: "versionBadge"
                    anchors.fill: parent
                    anchors.margins: 4
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 8
                    font.pixelSize: 14
                    color: Material.primary
                    text: qsTr("ver ") + qsTr(ThemeSwitcher.characterKey) + Qt.application.version
                }
            }
        }
    }
}
