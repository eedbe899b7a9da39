pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Quillmere

// A legend row above a bar row, entry and bar in the same colour. A strip that scrolls sits
// in a sideways-scrolling view with a scroll bar; one that does not is cut at the box's edge.
Flickable {
    id: root

    property bool scrolls
    property QtObject entries
    property QtObject bars

    implicitHeight: strip.implicitHeight + (scrollBar.visible ? scrollBar.height : 0)
    contentWidth: strip.implicitWidth
    contentHeight: strip.implicitHeight
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    interactive: scrolls && contentWidth > width
    clip: true

    ScrollBar.horizontal: ScrollBar {
        id: scrollBar

        visible: root.scrolls && root.width > 0 && root.contentWidth > root.width
        policy: visible ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }

    Column {
        id: strip

        Row {
            spacing: 6

            Repeater {
                model: root.entries

                StatRow {
                    required property string captionKey
                    required property string captionKey2
                    required property string captionTail
                    required property string valueText
                    required property color entryColor
                    required property bool shown

                    visible: shown
                    color: entryColor
                    topText: qsTr(captionKey) + (captionKey2.length > 0 ? ":" + qsTr(captionKey2) : "") + captionTail
                    bottomText: valueText
                }
            }
        }

        Row {
            Repeater {
                model: root.bars

                AnimatedBar {
                    required property color barColor
                    required property real barWidth
                    required property bool shown

                    objectName: "statBar"
                    visible: shown
                    color: barColor
                    width: barWidth
                }
            }
        }
    }
}
