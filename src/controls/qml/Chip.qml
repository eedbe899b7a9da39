import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// A filter chip: shows a stored flag and, when activated (click, Enter or Space), calls its
// handler: with the opposite of what it shows, or with nothing when `passesState` is off
// (a chip whose handler knows what to store, or a display-only chip that only asks for a
// rebuild). With no handler a tap does nothing at all. It never flips itself: only the
// rebuild after the handler changes what it shows.
Button {
    id: control

    property string handler
    property bool selected: false
    property bool passesState: true
    property string tip   // shown above the chip while hovered; none when empty

    checkable: false
    highlighted: selected
    flat: !selected
    font.capitalization: Font.MixedCase
    font.pixelSize: 13
    Material.accent: ThemeSwitcher.primary
    Accessible.name: text
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: selected
    ToolTip.visible: tip !== "" && hovered
    ToolTip.text: tip
    ToolTip.delay: 500

    // Long captions wrap inside the width the chip is given.
    contentItem: Label {
        text: control.text
        font: control.font
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: control.selected ? "white" : "black"
    }

    onClicked: {
        if (handler === "")
            return;
        if (passesState)
            HomePage.handle(handler, !selected);
        else
            HomePage.handle(handler);
    }

    FocusMark {}
}
