pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material

// The raised look of a control drawn as a few translucent rounded rectangles under its
// frame. The toolkit's own elevation renders each raised control into an offscreen
// texture of its own, and a page of cards, drop-downs and buttons paid tens of megabytes
// for those; this turns that layer off and draws the shadow directly. The depth follows
// the control's Material.elevation (a pressed button rises), or is given.
//     Button { text: qsTr("Save"); SoftShadow { frame: background } }
Item {
    id: shadow

    required property Item frame
    property real elevation: frame && frame.parent ? frame.parent.Material.elevation : 0
    property real radius: 2

    parent: frame ? frame.parent : null
    x: frame ? frame.x : 0
    y: frame ? frame.y : 0
    width: frame ? frame.width : 0
    height: frame ? frame.height : 0
    z: frame ? frame.z - 1 : 0
    visible: frame !== null && frame.visible && elevation > 0

    Component.onCompleted: if (frame) frame.layer.enabled = false

    Repeater {
        model: 3

        Rectangle {
            required property int index
            readonly property real spread: (index + 1) * Math.min(shadow.elevation, 8) / 4

            x: -spread / 2
            y: -spread / 2 + shadow.elevation / 2
            width: shadow.width + spread
            height: shadow.height + spread
            radius: shadow.radius + spread / 2
            color: Qt.rgba(0, 0, 0, 0.07)
        }
    }
}
