import QtQuick
import QtQuick.Controls.Material

// The mark of the control that has the keyboard focus: a frame in the theme's accent
// colour just outside the control, shown only while the focus came from the keyboard.
Rectangle {
    property bool shown: parent && (parent.visualFocus === undefined ? parent.activeFocus : parent.visualFocus)

    anchors.fill: parent
    anchors.margins: -3
    radius: 6
    color: "transparent"
    border.width: 2
    border.color: Material.accent
    visible: shown
    z: 10
}
