import QtQuick

// One bar, 20 high. Its width is given by the caller (computed in C++); a change of it
// slides over half a second, slow at first, so a rebuild reads as a transition. A bar
// that is new on the page takes its first width at once.
Rectangle {
    implicitHeight: 20
    height: 20

    Behavior on width {
        NumberAnimation {
            duration: 500
            easing.type: Easing.InQuad
        }
    }
}
