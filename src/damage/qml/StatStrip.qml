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

    // Something lies beyond the edge of a strip that scrolls.
    readonly property bool overflows: scrolls && width > 0 && contentWidth > width
    // The scroll bar, made the first time the strip overflows: most strips never do.
    property Item scrollBar: null

    objectName: "statStrip"
    implicitHeight: strip.implicitHeight + (overflows && scrollBar ? scrollBar.height : 0)
    contentWidth: strip.implicitWidth
    contentHeight: strip.implicitHeight
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    interactive: scrolls && contentWidth > width
    clip: true

    onOverflowsChanged: {
        if (overflows && !scrollBar) {
            scrollBar = scrollBarComponent.createObject(root);
            ScrollBar.horizontal = scrollBar;
        }
    }

    Component {
        id: scrollBarComponent

        ScrollBar {
            visible: root.overflows
            policy: visible ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
    }

    // Most entries are hidden at any time: a slot makes its entry the first time it is
    // shown and keeps it from then on, so an entry shown again (a character switched back
    // and forth) makes nothing anew.
    Component {
        id: entryRow

        StatRow {}
    }

    Column {
        id: strip

        Row {
            spacing: 6

            Repeater {
                model: root.entries

                Item {
                    id: entry

                    required property string captionKey
                    required property string captionKey2
                    required property string captionTail
                    required property string valueText
                    required property color entryColor
                    required property bool shown
                    property Item shape: null

                    visible: shown
                    implicitWidth: shape ? shape.implicitWidth : 0
                    implicitHeight: shape ? shape.implicitHeight : 0

                    function make() {
                        if (shown && !shape)
                            shape = entryRow.createObject(entry, {
                                color: Qt.binding(() => entry.entryColor),
                                topText: Qt.binding(() => qsTr(entry.captionKey) + (entry.captionKey2.length > 0 ? ":" + qsTr(entry.captionKey2) : "") + entry.captionTail),
                                bottomText: Qt.binding(() => entry.valueText)
                            });
                    }
                    onShownChanged: make()
                    Component.onCompleted: make()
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
