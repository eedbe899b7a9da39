import QtQuick
import QtQuick.Controls
import Quillmere

// One line of a damage panel: a damage block, a hit-point or shield bar, or a reaction's
// title or value line. The lines of a tile stand indented on a tinted band; the tile's
// first header line carries the button that expands and collapses it, and a tap on any
// header line does the same. Bars that ignore the scales are cut at the panel's edge.
//
// Unbound components on purpose: a Loader of Qt 6.4 gives what it loads a context of its
// own, so it cannot load a component bound to this file (pragma ComponentBehavior: Bound),
// and the 6.4 linter flags every look-up of this file's ids from an unbound component.
// The blocks marked for the linter are those look-ups; the engine resolves them fine.
Item {
    id: line

    required property int index
    required property int kind
    required property string title
    required property color titleColor
    required property color ncColor
    required property color expColor
    required property color critColor
    required property real nc
    required property real exp
    required property real crit
    required property string valueText
    required property real barWidth
    required property bool tileHeader
    required property bool tileFirst
    required property bool inTile
    required property bool expanded
    required property bool shown

    signal toggled

    // A line of a collapsed tile makes its content when the tile first opens and keeps it
    // from then on; a change of `shown` means the line has been shown at some point.
    property bool wasShown: false
    onShownChanged: wasShown = true

    visible: shown
    implicitHeight: loader.implicitHeight

    Rectangle {
        anchors.fill: parent
        visible: line.inTile
        radius: 4
        color: line.tileHeader ? "#FDECEC" : "#F7F7F7"
    }

    // Only a tile's first header line has the button; it is made when a line first becomes
    // one, and the other lines make none.
    property TileExpander expander: null

    function makeExpander() {
        if (!tileFirst || expander)
            return;
        expander = Qt.createComponent("TileExpander.qml").createObject(line, {
            expanded: Qt.binding(() => line.expanded),
            visible: Qt.binding(() => line.tileFirst)
        });
        expander.clicked.connect(line.toggled);
    }
    onTileFirstChanged: makeExpander()
    Component.onCompleted: makeExpander()

    TapHandler {
        enabled: line.tileHeader
        onTapped: line.toggled()
    }

    Loader {
        id: loader

        active: line.shown || line.wasShown
        x: !line.inTile ? 0 : line.tileHeader ? 30 : 46
        width: line.width - x
        sourceComponent: {
            switch (line.kind) {
            case DamagePanelModel.HpBar:
                return hpBar;
            case DamagePanelModel.ShieldBar:
                return shieldBar;
            case DamagePanelModel.ReactionTitle:
                return reactionTitle;
            case DamagePanelModel.ReactionValue:
                return reactionValue;
            default:
                return damageBlock;
            }
        }
    }

    // The line's kinds read `line` from the components below. A bound file cannot hand these
    // components to the Loader (the engine refuses to make a bound component outside its
    // context), and without binding the linter calls every such read unqualified: the
    // category is off for the components' block only.
    // qmllint disable unqualified
    Component {
        id: damageBlock

        DamageBarWithCrit {
            titleColor: line.titleColor
            title: line.title
            ncColor: line.ncColor
            expColor: line.expColor
            critColor: line.critColor
            nc: line.nc
            exp: line.exp
            crit: line.crit
        }
    }

    Component {
        id: hpBar

        Column {
            SelectableText {
                objectName: "barTitle"
                text: line.title
                color: "black"
            }
            Item {
                width: parent.width
                height: 20
                clip: true

                AnimatedBar {
                    objectName: "fixedBar"
                    color: line.ncColor
                    width: line.barWidth
                }
            }
        }
    }

    Component {
        id: shieldBar

        StatBarWithStat {
            label: line.title
            color: line.ncColor
            value: line.nc
        }
    }

    Component {
        id: reactionTitle

        SelectableText {
            objectName: "reactionTitle"
            text: line.title
            color: "black"
        }
    }

    Component {
        id: reactionValue

        Column {
            Row {
                SelectableText {
                    text: line.title
                    color: "black"
                }
                SelectableText {
                    objectName: "reactionValue"
                    text: line.valueText
                    color: line.ncColor
                }
            }
            Item {
                width: parent.width
                height: 20
                clip: true

                AnimatedBar {
                    objectName: "fixedBar"
                    color: line.ncColor
                    width: line.barWidth
                }
            }
        }
    }
    // qmllint enable unqualified
}
