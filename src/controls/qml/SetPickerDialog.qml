import QtQuick
import Quillmere

// Set picker A or B: the twenty sets, each a picture and its name in a row 110 high; a
// pick fills the picker's slot.
PickerDialog {
    property string slot: "A"

    objectName: "setPicker" + slot
    title: slot === "A" ? qsTr("Select Artifact 2-Set A:") : qsTr("Select Artifact 2-Set B:")
    optionHeight: 110
    pictureSize: 100
    spread: false
    onAboutToShow: {
        current = slot === "B" ? HomePage.fields.artifactBselect : HomePage.fields.artifactAselect;
        options = EditorDialogs.setOptions();
    }
    onPicked: key => EditorDialogs.pickSet(slot, key)
}
