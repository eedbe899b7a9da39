pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quillmere

// One attack: its title, its three values written in the colours of their bars, and the
// three bars drawn from one left edge, critical under expected under non-critical. The
// block scrolls sideways when a bar is longer than the panel is wide.
Flickable {
    id: root

    property color titleColor: "black"
    property string title
    property color ncColor
    property color expColor
    property color critColor
    property real nc
    property real exp
    property real crit

    // Something lies beyond the edge; a block that has no width yet (while the page is laid
    // out) does not count, so it does not flash a scroll bar.
    readonly property bool overflows: width > 0 && contentWidth > width
    // The scroll bar, made the first time the block overflows: most blocks never do.
    property Item scrollBar: null

    implicitWidth: content.implicitWidth
    implicitHeight: content.implicitHeight + (overflows && scrollBar ? scrollBar.height : 0)
    contentWidth: content.implicitWidth
    contentHeight: content.implicitHeight
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    onOverflowsChanged: {
        if (overflows && !scrollBar) {
            scrollBar = scrollBarComponent.createObject(root);
            ScrollBar.horizontal = scrollBar;
        }
    }

    // Shift with the wheel scrolls the block sideways (a touchpad's sideways swipe reaches
    // the block as sideways wheel steps), not the column around it.
    WheelHandler {
        enabled: root.overflows
        acceptedModifiers: Qt.ShiftModifier
        orientation: Qt.Vertical
        target: null
        onWheel: event => {
            const step = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 120 * 40;
            root.contentX = Math.max(0, Math.min(root.contentWidth - root.width, root.contentX - step));
        }
    }

    Component {
        id: scrollBarComponent

        // Shown for as long as something lies beyond the edge; drawn as a thumb in a
        // framed track, so it does not read as one more damage bar.
        ScrollBar {
            id: bar

            objectName: "damageScrollBar"
            policy: root.overflows ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            padding: 2
            minimumSize: 0.1

            background: Rectangle {
                implicitHeight: 12
                radius: 6
                color: "#F5F5F5"
                border.color: "#BDBDBD"
            }

            contentItem: Rectangle {
                implicitHeight: 8
                radius: 4
                color: bar.pressed ? "#424242" : bar.hovered ? "#616161" : "#9E9E9E"
            }
        }
    }

    Column {
        id: content

        SelectableText {
            objectName: "damageTitle"
            text: root.title
            color: root.titleColor
        }

        Row {
            SelectableText {
                text: qsTr("Non-Crit") + ":"
                color: "black"
            }
            SelectableText {
                objectName: "ncText"
                text: Bars.oneDecimal(root.nc)
                color: root.ncColor
            }
            SelectableText {
                text: qsTr("Expectation") + ":"
                color: "black"
            }
            SelectableText {
                objectName: "expText"
                text: Bars.oneDecimal(root.exp)
                color: root.expColor
            }
            SelectableText {
                text: qsTr("Crit") + ":"
                color: "black"
            }
            SelectableText {
                objectName: "critText"
                text: Bars.oneDecimal(root.crit)
                color: root.critColor
            }
        }

        Item {
            implicitWidth: Math.max(critBar.width, expBar.width, ncBar.width)
            implicitHeight: 20

            AnimatedBar {
                id: critBar

                objectName: "critBar"
                color: root.critColor
                width: Bars.width(Bars.Damage, root.crit, HomePage.fields.dmgscale)
            }
            AnimatedBar {
                id: expBar

                objectName: "expBar"
                color: root.expColor
                width: Bars.width(Bars.Damage, root.exp, HomePage.fields.dmgscale)
            }
            AnimatedBar {
                id: ncBar

                objectName: "ncBar"
                color: root.ncColor
                width: Bars.width(Bars.Damage, root.nc, HomePage.fields.dmgscale)
            }
        }
    }
}
