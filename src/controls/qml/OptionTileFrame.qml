import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// An expandable tile of the Options box: a title that opens and closes it, then its
// controls in wrapping runs (a break in the model ends a run). The tile's items live as
// long as the page, so whether it is open survives rebuilds and character switches; while
// the tile keeps the same controls the model reports only changed values and every
// control stays the same item. A tile's controls are made the first time it is open, so
// one that starts closed costs nothing at start-up and on rebuilds until the user opens it.
//
// Unbound components on purpose: a Loader of Qt 6.4 gives what it loads a context of its
// own, so it cannot load a component bound to this file (pragma ComponentBehavior: Bound),
// and the 6.4 linter flags every look-up of this file's ids from an unbound component.
// The blocks marked for the linter are those look-ups; the engine resolves them fine.
Column {
    id: tile

    property string title
    property bool expanded: true
    property var model
    // Set for good when the tile is first open: from then on the controls exist.
    property bool made: false

    width: parent ? parent.width : 0

    onExpandedChanged: if (expanded) made = true
    Component.onCompleted: {
        made = expanded;
        model?.shownBy(tile);
    }

    // A caption with its slider, drop-down or digit field beside it, within `room`: where
    // the room is too narrow for the caption on one line, it wraps beside the control, and
    // where that would leave it less than `captionRoom`, the control goes under it.
    component CaptionedControl: Grid {
        id: captioned

        property alias text: caption.text
        // For a caption that ends in the control's value (a slider's count), the caption at
        // each end of the value's range: it keeps the room the larger one needs, on one line
        // or wrapped, whatever the value now, so neither the caption nor the control moves
        // while the value changes under the pointer (a slider dragged from 0 to 10).
        property string lowest
        property string highest
        property real room
        property real controlWidth
        readonly property bool ranged: highest !== ""
        readonly property real captionRoom: 150
        readonly property real besideRoom: room - columnSpacing - controlWidth
        readonly property real oneLine: ranged ? Math.ceil(Math.max(lowestLine.advanceWidth,
                                                                    highestLine.advanceWidth))
                                               : caption.implicitWidth
        readonly property bool beside: besideRoom >= Math.min(oneLine, captionRoom)
        // Out of the scene: they only measure the ends wrapped at the caption's width.
        readonly property Text lowestWrapped: Text {
            width: caption.width
            font: caption.font
            wrapMode: Text.Wrap
            text: captioned.lowest
        }
        readonly property Text highestWrapped: Text {
            width: caption.width
            font: caption.font
            wrapMode: Text.Wrap
            text: captioned.highest
        }

        columns: beside ? 2 : 1
        rowSpacing: 4
        verticalItemAlignment: Grid.AlignVCenter

        TextMetrics {
            id: lowestLine

            font: caption.font
            text: captioned.lowest
        }
        TextMetrics {
            id: highestLine

            font: caption.font
            text: captioned.highest
        }

        Label {
            id: caption

            width: Math.min(captioned.oneLine, captioned.beside ? captioned.besideRoom : captioned.room)
            height: captioned.ranged ? Math.max(captioned.lowestWrapped.implicitHeight,
                                                captioned.highestWrapped.implicitHeight)
                                     : implicitHeight
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 15
            color: "black"
            wrapMode: Text.Wrap
        }
    }

    // A caption's pieces joined, looking up the pieces that hold words and keeping numbers
    // and signs as they stand.
    function join(pieces) {
        let out = "";
        for (const p of pieces ?? [])
            out += p.translate ? qsTr(p.text) : p.text;
        return out;
    }

    ItemDelegate {
        objectName: "tileHeader"
        width: tile.width
        text: tile.title
        font.pixelSize: 16
        Material.foreground: "black"
        Accessible.name: tile.title
        Accessible.role: Accessible.Button
        // A delegate takes no keyboard focus of its own; this one opens a tile, so Tab stops here.
        focusPolicy: Qt.StrongFocus
        onClicked: tile.expanded = !tile.expanded

        Label {
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: tile.expanded ? "\u25B4" : "\u25BE"
            color: "black"
            font.pixelSize: 18
        }

        FocusMark {}
    }

    RunFlow {
        id: runs

        objectName: "tileContent"
        width: tile.width
        visible: tile.expanded
        height: visible ? implicitHeight : 0
        spacing: 10

        // The controls' components below read `slot`, `tile` and `runs`. A bound file cannot
        // hand these components to the delegate's Loader (the engine refuses to make a bound
        // component outside its context), and without binding the linter calls every such
        // read unqualified: the category is off for this Repeater only.
        // qmllint disable unqualified
        Repeater {
            id: controls

            model: tile.made ? tile.model : null

            delegate: Loader {
                id: slot

                required property string kind
                required property string handler
                required property string field
                required property var caption
                required property var tooltip
                required property bool selected
                required property real lo
                required property real hi
                required property int divisions
                required property real value
                required property int maxLength
                required property int fieldWidth
                required property string text
                required property var selectedColour   // undefined: the toolkit's colour
                required property var idleColour
                required property bool centred
                required property int boxWidth
                readonly property bool lineEnd: kind === "break"

                readonly property string captionText: tile.join(caption)

                // The caption with another value in place of the one it ends in.
                function captionWith(value: real): string {
                    return tile.join(caption.slice(0, -1)) + HomePage.whole(value);
                }

                sourceComponent: {
                    switch (kind) {
                    case "heading":
                        return heading;
                    case "break":
                        return null;
                    case "slider":
                        return slider;
                    case "dropDown":
                        return dropDown;
                    case "digitField":
                        return digitField;
                    case "choice":
                    case "clearingChoice":
                        return choiceChip;
                    default:
                        return filterChip;
                    }
                }

                Component {
                    id: heading

                    Label {
                        width: runs.width
                        text: slot.captionText
                        font.pixelSize: 15
                        color: "black"
                        wrapMode: Text.Wrap
                    }
                }

                Component {
                    id: filterChip

                    Chip {
                        objectName: "chip_" + slot.handler + "_" + slot.field
                        handler: slot.handler
                        passesState: slot.kind === "toggle"
                        selected: slot.selected
                        text: slot.captionText
                        tip: tile.join(slot.tooltip)
                        width: Math.min(implicitWidth, runs.width)
                        selectedColor: slot.selectedColour ?? Material.accentColor
                        idleColor: slot.idleColour ?? "transparent"
                    }
                }

                Component {
                    id: choiceChip

                    ChoiceChip {
                        objectName: "chip_" + slot.handler + "_" + slot.field
                        handler: slot.handler
                        selected: slot.selected
                        text: slot.captionText
                        tip: tile.join(slot.tooltip)
                    }
                }

                Component {
                    id: slider

                    CaptionedControl {
                        text: slot.captionText
                        // The caption ends in the count.
                        lowest: slot.captionWith(slot.lo)
                        highest: slot.captionWith(slot.hi)
                        room: runs.width
                        controlWidth: stackSlider.width
                        columnSpacing: 8

                        KeySlider {
                            id: stackSlider

                            objectName: "slider_" + slot.handler
                            width: 150
                            handler: slot.handler
                            caption: slot.captionText
                            lo: slot.lo
                            hi: slot.hi
                            divisions: slot.divisions
                            stored: slot.value
                            Material.accent: slot.selectedColour ?? ThemeSwitcher.primary
                        }
                    }
                }

                Component {
                    id: dropDown

                    // The drop-down and its caption stand centred in a box at least 210 wide.
                    Item {
                        implicitWidth: Math.max(Math.min(210, runs.width), captioned.implicitWidth)
                        implicitHeight: captioned.implicitHeight

                        CaptionedControl {
                            id: captioned

                            anchors.centerIn: parent
                            text: slot.captionText
                            room: runs.width
                            controlWidth: slotDropDown.width
                            columnSpacing: 10

                            DropDown {
                                id: slotDropDown

                                objectName: "dropDown_" + slot.handler
                                width: 70
                                handler: slot.handler
                                caption: slot.captionText
                                model: Array.from({length: slot.hi - slot.lo + 1},
                                                  (_, i) => ({text: HomePage.whole(slot.lo + i), value: slot.lo + i}))
                                stored: slot.value
                                unlistedText: HomePage.whole(slot.value)
                            }
                        }
                    }
                }

                Component {
                    id: digitField

                    CaptionedControl {
                        text: slot.captionText
                        room: runs.width
                        controlWidth: slot.fieldWidth
                        columnSpacing: 10

                        DigitField {
                            objectName: "digitField_" + slot.handler
                            width: slot.fieldWidth
                            font.pixelSize: 15
                            handler: slot.handler
                            caption: slot.captionText
                            stored: slot.text
                            digits: slot.maxLength
                        }
                    }
                }
            }
        }
        // qmllint enable unqualified
    }
}
