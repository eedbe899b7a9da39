pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// A picker: a title over a list of options, each a picture and a translated name. A
// press on an option reports it through `picked` and closes the picker; Escape or a tap
// outside closes it with no pick and no change.
Dialog {
    id: dialog

    // Each option: name (translation key), key, image (picture path).
    property var options: []

    signal picked(string key)

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(implicitWidth, parent ? parent.width - 16 : implicitWidth)
    height: Math.min(implicitHeight, parent ? parent.height - 16 : implicitHeight)

    // Made at once, not deferred as the style would: made deferred, the dialog's implicit
    // width loops once while the list comes (Qt 6.4). The id is what makes it immediate.
    contentItem: ListView { // qmllint disable deferred-property-id
        id: list

        implicitWidth: 400
        implicitHeight: contentHeight
        clip: true
        focus: true
        model: dialog.options
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        delegate: PickerOption {
            required property var modelData

            objectName: dialog.objectName + "Option"
            width: ListView.view.width
            name: modelData.name
            image: modelData.image
            onClicked: {
                dialog.picked(modelData.key);
                dialog.close();
            }
        }
    }
}
