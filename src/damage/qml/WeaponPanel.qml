import QtQuick
import QtQuick.Controls
import Quillmere

// Column 2, upper box: the weapon card that opens the weapon picker, the weapon level and
// the refinement.
Item {
    id: panel

    objectName: "weaponPanel"
    width: parent ? parent.width : implicitWidth
    implicitWidth: 400
    implicitHeight: 350

    Column {
        anchors.centerIn: parent
        spacing: 8
        scale: Math.min(1, (panel.width - 32) / implicitWidth, panel.height / implicitHeight)

        CaptionedCard {
            objectName: "weaponCard"
            anchors.horizontalCenter: parent.horizontalCenter
            cardWidth: 200
            cardHeight: 200
            picture: HomePage.imageOf("weaponimage", HomePage.fields.weapon)
            Accessible.name: qsTr("Select Weapon:")
            onClicked: PageDialogs.showSimpleDialogw()
        }

        SliderRow {
            captionWidth: 110
            objectName: "weaponLvRow"
            caption: qsTr("Lv")
            handler: "onweaponlvslider"
            stored: HomePage.fields.weaponlv
        }

        SliderRow {
            captionWidth: 110
            objectName: "weaponRefRow"
            caption: qsTr("Refinement")
            handler: "onweaponrefslider"
            stored: HomePage.fields.weaponref
        }
    }
}
