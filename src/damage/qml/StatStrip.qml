import QtQuick
import QtQuick.Controls
import Quillmere

// A legend row above a bar row, entry and bar in the same colour. A strip that scrolls sits
// in a sideways-scrolling view with a scroll bar; one that does not is cut at the box's edge.
//
// Unbound components on purpose: a Loader of Qt 6.4 gives what it loads a context of its
// own, so it cannot load a component bound to this file (pragma ComponentBehavior: Bound),
// and the 6.4 linter flags every look-up of this file's ids from an unbound component.
// The blocks marked for the linter are those look-ups; the engine resolves them fine.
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

    // qmllint disable unqualified
    Component {
        id: scrollBarComponent

        ScrollBar {
            visible: root.overflows
            policy: visible ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
    }
    // qmllint enable unqualified

    Column {
        id: strip

        Row {
            spacing: 6

            // qmllint disable unqualified
            Repeater {
                model: root.entries

                // Most entries are hidden at any time: only a shown one holds its texts.
                Loader {
                    id: entry

                    required property string captionKey
                    required property string captionKey2
                    required property string captionTail
                    required property string valueText
                    required property color entryColor
                    required property bool shown

                    active: shown
                    visible: shown
                    sourceComponent: Component {
                        StatRow {
                            color: entry.entryColor
                            topText: qsTr(entry.captionKey) + (entry.captionKey2.length > 0 ? ":" + qsTr(entry.captionKey2) : "") + entry.captionTail
                            bottomText: entry.valueText
                        }
                    }
                }
            }
            // qmllint enable unqualified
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
