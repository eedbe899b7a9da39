import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// A chip of the Options tiles. It shows what the page state holds and never flips itself:
// a tap calls the handler and only the rebuild after it changes what the chip shows.
// A toggle passes its new state; a display-only chip only asks for a rebuild, or does
// nothing when it has no handler; a choice chip passes nothing (its handler knows the
// number and whether a second tap clears the row).
Button {
    id: control

    property string kind: "toggle"
    property string handler
    property bool selected: false
    property string tip

    checkable: false
    highlighted: selected
    flat: !selected
    font.capitalization: Font.MixedCase
    font.pixelSize: 13
    Material.accent: ThemeSwitcher.primary
    Accessible.name: text
    Accessible.role: kind === "choice" || kind === "clearingChoice" ? Accessible.RadioButton : Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: selected
    ToolTip.visible: tip !== "" && hovered
    ToolTip.text: tip
    ToolTip.delay: 500

    onClicked: {
        if (handler === "")
            return;
        if (kind === "toggle")
            HomePage.handle(handler, !selected);
        else
            HomePage.handle(handler);
    }

    FocusMark {}
}
