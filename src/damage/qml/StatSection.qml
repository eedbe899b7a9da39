pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import Quillmere

// One section of a stat box: the header line, the strip (legend row over bar row) and the
// space after it. Hidden parts take no room.
Column {
    id: root

    required property string captionKey
    required property string captionTail
    required property bool headerShown
    required property bool stripShown
    required property bool scrolls
    required property real gapAfter
    required property QtObject entries
    required property QtObject bars

    SelectableText {
        objectName: "sectionHeader"
        visible: root.headerShown
        text: qsTr(root.captionKey) + root.captionTail
        color: root.Material.foreground
    }

    StatStrip {
        visible: root.stripShown
        width: root.width
        scrolls: root.scrolls
        entries: root.entries
        bars: root.bars
    }

    Item {
        width: 1
        height: root.gapAfter
        visible: root.gapAfter > 0
    }
}
