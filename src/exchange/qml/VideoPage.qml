pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// The recommended videos, as the back end lists them: one request per opening of the
// page (never on a resize), a spinner until a list arrives and after a failure.
SidePage {
    id: page

    title: qsTr("Recommended Video")

    VideoList {
        id: videoList

        objectName: "videoList"
    }

    Component.onCompleted: videoList.fetch()

    BusyIndicator {
        objectName: "videoSpinner"
        anchors.centerIn: parent
        visible: !videoList.loaded
        running: visible
    }

    Flickable {
        id: scroller

        objectName: "videoGrid"
        anchors.fill: parent
        visible: videoList.loaded
        contentHeight: grid.height
        clip: true
        ScrollBar.vertical: ScrollBar {}

        // As many cards to a row as fit at their wanted width with the least spacing;
        // the row's width is shared out among them.
        readonly property int spacing: 1
        readonly property int columns: Math.max(1, Math.floor((width + spacing) / (320 + spacing)))
        readonly property real cardWidth: (width - (columns - 1) * spacing) / columns

        Flow {
            id: grid

            width: scroller.width
            spacing: scroller.spacing

            Repeater {
                model: videoList.videos

                delegate: VideoCard {
                    required property var modelData

                    width: scroller.cardWidth
                    video: modelData
                    onOpen: address => videoList.open(address)
                }
            }
        }
    }
}
