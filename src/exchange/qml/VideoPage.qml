import QtQuick
import QtQuick.Controls
import Quillmere

// The recommended videos, as the back end lists them.
SidePage {
    id: page

    title: qsTr("Recommended Video")
}
