import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// A label and a slider over divisions: the thumb sits on the division of the stored value
// and a move stores that division's value, as the model gives it. Only moves report, so
// an imported value outside the range is shown at the nearer end and never written back.
Row {
    id: root

    property string caption
    property string handler
    property int divisions: 1
    property int position: 0
    property var divisionValues: []

    spacing: 8

    Label {
        anchors.verticalCenter: parent.verticalCenter
        text: root.caption
        font.pixelSize: 15
        color: "black"
    }

    Slider {
        id: slider

        objectName: "optionSlider"
        width: 150
        from: 0
        to: root.divisions
        stepSize: 1
        snapMode: Slider.SnapAlways
        value: root.position
        focusPolicy: Qt.StrongFocus
        Material.accent: ThemeSwitcher.primary
        Accessible.name: root.caption
        onMoved: HomePage.handle(root.handler, root.divisionValues[Math.round(value)])
        // A move the handler did not store springs back to the stored position.
        onPressedChanged: if (!pressed) value = Qt.binding(() => root.position)

        FocusMark {}
    }
}
