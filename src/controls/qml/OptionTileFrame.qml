import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// An expandable tile of the Options box: a title that opens and closes it, then its
// controls in wrapping runs. The tile's items live as long as the page, so whether it is
// open survives rebuilds and character switches; while the tile keeps the same controls
// the model reports only changed values and every control stays the same item.
Column {
    id: tile

    property string title
    property bool expanded: true
    property alias model: controls.model

    width: parent ? parent.width : 0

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

    Flow {
        id: flow

        objectName: "tileContent"
        width: tile.width
        visible: tile.expanded
        height: visible ? implicitHeight : 0
        spacing: 10

        Repeater {
            id: controls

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
                required property int position
                required property var divisionValues

                readonly property string captionText: tile.join(caption)

                sourceComponent: {
                    switch (kind) {
                    case "heading":
                        return heading;
                    case "break":
                        return lineEnd;
                    case "slider":
                        return slider;
                    case "dropDown":
                        return dropDown;
                    case "digitField":
                        return digitField;
                    default:
                        return chip;
                    }
                }

                Component {
                    id: heading

                    Label {
                        width: flow.width
                        text: slot.captionText
                        font.pixelSize: 15
                        color: "black"
                        wrapMode: Text.Wrap
                    }
                }

                Component {
                    id: lineEnd

                    Item {
                        width: flow.width
                        height: 0
                    }
                }

                Component {
                    id: chip

                    OptionChip {
                        objectName: "chip_" + slot.handler + "_" + slot.field
                        kind: slot.kind
                        handler: slot.handler
                        selected: slot.selected
                        text: slot.captionText
                        tip: tile.join(slot.tooltip)
                        width: Math.min(implicitWidth, flow.width)
                        contentItem: Label {
                            text: slot.captionText
                            font: parent.font
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            color: parent.selected ? "white" : "black"
                        }
                    }
                }

                Component {
                    id: slider

                    OptionSlider {
                        objectName: "slider_" + slot.handler
                        caption: slot.captionText
                        handler: slot.handler
                        divisions: slot.divisions
                        position: slot.position
                        divisionValues: slot.divisionValues
                    }
                }

                Component {
                    id: dropDown

                    OptionDropDown {
                        objectName: "dropDown_" + slot.handler
                        caption: slot.captionText
                        handler: slot.handler
                        lo: slot.lo
                        hi: slot.hi
                        stored: slot.value
                    }
                }

                Component {
                    id: digitField

                    OptionDigitField {
                        objectName: "digitField_" + slot.handler
                        caption: slot.captionText
                        handler: slot.handler
                        stored: slot.text
                        digits: slot.maxLength
                        fieldWidth: slot.fieldWidth
                    }
                }
            }
        }
    }
}
