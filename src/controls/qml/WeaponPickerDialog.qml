import QtQuick
import Quillmere

// The weapon picker: the weapons of the current character's type, "Custom" last.
PickerDialog {
    objectName: "weaponPicker"
    title: qsTr("Select Weapon:")
    onAboutToShow: {
        current = HomePage.fields.weapon;
        options = EditorDialogs.weaponOptions();
    }
    onPicked: key => EditorDialogs.pickWeapon(key)
}
