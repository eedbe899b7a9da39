import QtQuick
import QtQuick.Controls
import Quillmere

// A caption with the stored value ("Lv: 80") beside the key slider that sets it.
Row {
    id: row

    required property string caption     // translated
    required property string handler
    required property real stored
    // What the slider offers: the range its handler keeps the stored value in.
    readonly property var range: HomePage.controlRange(handler)
    readonly property real lo: range.lo
    readonly property real hi: range.hi
    readonly property int divisions: range.divisions
    property string separator: ": "      // between caption and value, untranslated
    property string suffix: ""           // shown after the value, untranslated
    property string shownValue: HomePage.whole(stored)
    property alias slider: slider
    property int captionWidth: 150
    property int sliderWidth: 200
    // The width the caption needs on one line with the widest value, the range's top.
    readonly property real oneLineWidth: Math.ceil(widest.advanceWidth)

    spacing: 8

    TextMetrics {
        id: widest

        font: captionLabel.font
        text: row.caption + row.separator + HomePage.whole(row.hi) + row.suffix
    }

    Label {
        id: captionLabel

        objectName: "sliderCaption"
        width: row.captionWidth
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignRight
        wrapMode: Text.Wrap
        text: row.caption + row.separator + row.shownValue + row.suffix
    }

    KeySlider {
        id: slider

        width: row.sliderWidth
        anchors.verticalCenter: parent.verticalCenter
        handler: row.handler
        caption: row.caption
        lo: row.lo
        hi: row.hi
        divisions: row.divisions
        stored: row.stored
    }
}
