import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// A filter chip: shows a stored flag and, when activated (click, Enter or Space), calls its
// handler with the opposite of what it shows. It never flips itself: only the rebuild
// after the handler changes what it shows.
Button {
    id: control

    required property string handler
    property bool selected: false

    checkable: false
    highlighted: selected
    flat: !selected
    font.capitalization: Font.MixedCase
    Material.accent: ThemeSwitcher.primary
    Accessible.name: text
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: selected

    onClicked: HomePage.handle(handler, !selected)
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    KeyFocusFrame {}
}
