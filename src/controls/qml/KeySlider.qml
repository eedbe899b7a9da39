import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// A slider that shows a stored field and reports only the user's moves. With divisions it
// is an index over them: the thumb sits on the division of the stored value, a drag, a
// click or an arrow key moves it to a division, and the handler gets exactly that
// division's value, so every position stores a key of the table the field indexes.
// Without divisions it moves over the whole range and steps by 1 on the keyboard.
Slider {
    id: control

    required property string handler
    property string caption
    property real lo: 0
    property real hi: 1
    property int divisions: 0
    property real stored: 0

    readonly property bool divided: divisions > 0

    from: divided ? 0 : lo
    to: divided ? divisions : hi
    stepSize: 1
    snapMode: divided ? Slider.SnapAlways : Slider.NoSnap
    // Read again after every rebuild, so a move the handler did not store springs back. The
    // count is part of the expression: the QML compiler drops a bare `HomePage.rebuildCount;`
    // statement, and the binding with it would wait for the stored value to change.
    value: HomePage.rebuildCount >= 0 && divided ? HomePage.divisionOf(lo, hi, divisions, stored) : stored
    Material.accent: ThemeSwitcher.primary
    Accessible.name: caption
    focusPolicy: Qt.StrongFocus

    onMoved: HomePage.handle(handler, divided ? HomePage.divisionValue(lo, hi, divisions, Math.round(value)) : value)

    ToolTip {
        parent: control.handle
        visible: control.pressed
        text: HomePage.whole(control.stored)
    }

    FocusMark {}
}
