import QtQuick
import Quillmere

// Set picker A or B: the twenty sets; a pick fills the picker's slot.
PickerDialog {
    property string slot: "A"

    objectName: "setPicker" + slot
    title: slot === "A" ? qsTr("Select Artifact 2-Set A:") : qsTr("Select Artifact 2-Set B:")
    onAboutToShow: options = EditorDialogs.setOptions()
    onPicked: key => EditorDialogs.pickSet(slot, key)
}
