import QtQuick
import Quillmere

// Wraps its content in the stroke-sequence detector. Every drag over the content,
// wherever it starts, reaches the detector as screen movements: the tracker lies above
// the content but only watches (a passive grab), so the controls and scroll views under
// it behave as if it were not there.
Item {
    id: area

    property alias gestures: detector.gestures
    default property alias content: box.data

    signal callback(bool success)

    Item {
        id: box

        anchors.fill: parent
    }

    Item {
        anchors.fill: parent
        z: 1

        PointHandler {
            id: tracker

            property point last

            acceptedButtons: Qt.LeftButton
            onActiveChanged: {
                if (active) {
                    last = point.scenePosition;
                    detector.dragStart();
                } else {
                    detector.dragEnd();
                }
            }
            onPointChanged: {
                if (!active)
                    return;
                const now = point.scenePosition;
                detector.dragUpdate(now.x - last.x, now.y - last.y);
                last = now;
            }
        }
    }

    CustomGestureDetector {
        id: detector

        onCallback: success => area.callback(success)
    }
}
