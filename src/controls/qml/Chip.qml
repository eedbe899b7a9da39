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

    leftPadding: 12
    rightPadding: 12
    topPadding: 6
    bottomPadding: 6

    // An outlined chip while off, filled with the accent while on.
    background: Rectangle {
        implicitHeight: 32
        radius: 8
        color: control.selected ? control.Material.accentColor
                                : control.down ? Qt.rgba(0, 0, 0, 0.12) : control.hovered ? Qt.rgba(0, 0, 0, 0.06)
                                                                                          : "transparent"
        border.width: control.selected ? 0 : 1
        border.color: Qt.rgba(0, 0, 0, 0.38)
    }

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
