pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// A drop-down of items {text, value} that shows the item whose value is stored and calls
// its handler with the value of the item the user picks. Only a pick reports: a change of
// the shown item by a rebuild or an import does not.
ComboBox {
    id: control

    required property string handler
    property string caption
    property var stored
    // Items from this position on are written smaller, so long captions fit.
    property int smallFrom: -1
    property int largeSize: 15
    property int smallSize: 10
    // Shown when no item holds the stored value (an imported level the list does not offer).
    property string unlistedText

    // The items as the script sees them, made once per model: each read of `model` makes
    // the whole list again for the script, and the index is looked up after every rebuild.
    readonly property var items: model

    textRole: "text"
    // Read again after every rebuild; the count is part of the expression, as a bare
    // statement would be dropped by the QML compiler.
    currentIndex: HomePage.rebuildCount >= 0 && items ? items.findIndex(item => item.value === stored) : -1
    displayText: currentIndex >= 0 ? currentText : unlistedText
    font.pixelSize: smallFrom >= 0 && currentIndex >= smallFrom ? smallSize : largeSize
    Material.accent: ThemeSwitcher.primary
    Accessible.name: caption

    onActivated: index => HomePage.handle(handler, items[index].value)

    delegate: MenuItem {
        required property int index
        required property var modelData

        width: ListView.view ? ListView.view.width : implicitWidth
        text: modelData.text
        font.pixelSize: control.smallFrom >= 0 && index >= control.smallFrom ? control.smallSize : control.largeSize
        highlighted: control.highlightedIndex === index
        hoverEnabled: control.hoverEnabled
    }

    FocusMark {}

    SoftShadow {
        frame: control.background
    }
}
