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
    property color selectedColor: Material.accentColor
    // A chip with no fill of its own while off is outlined.
    property color idleColor: "transparent"

    readonly property color fill: selected ? selectedColor : idleColor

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

    // Filled while on; while off outlined, or filled with its own idle colour.
    background: Rectangle {
        implicitHeight: 32
        radius: 8
        color: control.fill
        border.width: control.fill.a > 0 ? 0 : 1
        border.color: Qt.rgba(0, 0, 0, 0.38)

        // Pressed and hovered shading over whatever fill the chip has.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: control.down ? Qt.rgba(0, 0, 0, 0.12) : control.hovered ? Qt.rgba(0, 0, 0, 0.06) : "transparent"
        }
    }

    // Long captions wrap inside the width the chip is given.
    contentItem: Label {
        text: control.text
        font: control.font
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        // Dark text on light fills, white on dark ones.
        color: control.fill.a > 0 && 0.299 * control.fill.r + 0.587 * control.fill.g + 0.114 * control.fill.b < 0.6
               ? "white" : "black"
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
