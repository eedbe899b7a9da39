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

    // Entries and bars of sections that are hidden at any time are most of them: a slot
    // makes its entry or bar the first time it is shown and keeps it from then on, so a
    // slot shown again (a character switched back and forth) makes nothing anew.
    Component {
        id: entryRow

        StatRow {}
    }

    Component {
        id: bar

        AnimatedBar {
            objectName: "statBar"
        }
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

                Item {
                    id: slot

                    required property color barColor
                    required property real barWidth
                    required property bool shown
                    property Item shape: null

                    visible: shown
                    width: shape ? shape.width : 0
                    height: 20

                    function make() {
                        if (shown && !shape)
                            shape = bar.createObject(slot, {
                                color: Qt.binding(() => slot.barColor),
                                width: Qt.binding(() => slot.barWidth)
                            });
                    }
                    onShownChanged: make()
                    Component.onCompleted: make()
                }
            }
        }
    }
}
