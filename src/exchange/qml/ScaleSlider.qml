import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// A caption beside a grey slider over the whole numbers its handler's range offers (1 to
// 10), in a box 300 wide whose content shrinks to fit. The slider shows `value` and reports
// the user's moves only, so a value set by the page does not call back.
Item {
    id: root

    property string caption
    property int value
    // The page handler the moves go to; the slider offers the range that handler keeps.
    required property string handler
    readonly property var range: HomePage.controlRange(handler)
    property alias slider: slider

    signal moved(real value)

    implicitWidth: 300
    implicitHeight: 48

    Row {
        id: row

        anchors.centerIn: parent
        scale: Math.min(1, root.width / implicitWidth)

        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: root.caption
        }

        Slider {
            id: slider

            anchors.verticalCenter: parent.verticalCenter
            width: 200
            from: root.range.lo
            to: root.range.hi
            stepSize: 1
            snapMode: Slider.SnapAlways
            value: root.value
            Material.accent: Material.Grey
            Accessible.name: root.caption
            onMoved: root.moved(value)

            FocusMark {}

            ToolTip {
                parent: slider.handle
                visible: slider.pressed
                text: root.value
            }
        }
    }
}
