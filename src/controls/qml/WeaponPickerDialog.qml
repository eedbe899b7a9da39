import QtQuick
import Quillmere

// The weapon picker: the weapons of the current character's type, "Custom" last.
PickerDialog {
    objectName: "weaponPicker"
    title: qsTr("Select Weapon:")
    onAboutToShow: {
        current = EditorDialogs.weaponInUse();
        options = EditorDialogs.weaponOptions();
    }
    onPicked: key => EditorDialogs.pickWeapon(key)
}
