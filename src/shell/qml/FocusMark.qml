import QtQuick
import QtQuick.Templates as T

// The keyboard focus mark of a control: a black ring inside a white one, plain on every
// theme colour and on white. It shows while its parent has focus from the keyboard (a
// control's visualFocus; activeFocus for a plain item), never after a click.
//
// Every focusable control gets one as a child, and nothing else is needed:
//     Button { text: qsTr("Save"); onClicked: ...; FocusMark {} }
// Enter and Return press any control built on AbstractButton (Button, ToolButton,
// ItemDelegate, CheckBox, Switch, chips and tiles) as Space does: the application's
// KeyboardActivation filter does that for all of them. A control that is not a button
// handles its own keys (Keys.onReturnPressed) and still takes a FocusMark. A mark that
// rings only a part of its control names the control and fills that part instead:
//     FocusMark { control: card; anchors.fill: face }
// Where a view hands focus from item to item (a list under the arrows), the focus it gives
// is no keyboard focus to the control; such an item sets what shows the mark:
//     FocusMark { shown: option.activeFocus }
Rectangle {
    property Item control: parent
    property bool shown: control !== null && (control instanceof T.Control ? (control as T.Control).visualFocus
                                                                           : control.activeFocus)

    objectName: "focusMark"
    anchors.fill: parent
    visible: shown
    z: 1000
    color: "transparent"
    radius: 4
    border.width: 2
    border.color: "white"

    Rectangle {
        anchors.fill: parent
        anchors.margins: 2
        color: "transparent"
        radius: Math.max(0, parent.radius - 2)
        border.width: 2
        border.color: "black"
    }
}
