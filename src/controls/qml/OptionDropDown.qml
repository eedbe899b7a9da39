import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// A label and a drop-down of the whole numbers lo..hi. It shows the stored value even
// when it offers no such item (an imported level 14), and reports only a pick.
Row {
    id: root

    property string caption
    property string handler
    property int lo: 1
    property int hi: 13
    property int stored: 1

    spacing: 10

    Label {
        anchors.verticalCenter: parent.verticalCenter
        text: root.caption
        font.pixelSize: 15
        color: "black"
    }

    ComboBox {
        id: box

        objectName: "optionDropDown"
        width: 70
        font.pixelSize: 15
        model: root.hi - root.lo + 1
        // Items are the numbers lo..hi in order, so an item's number is lo plus its index.
        currentIndex: root.stored >= root.lo && root.stored <= root.hi ? root.stored - root.lo : -1
        displayText: String(root.stored)
        Material.accent: ThemeSwitcher.primary
        Accessible.name: root.caption
        onActivated: index => HomePage.handle(root.handler, root.lo + index)

        delegate: MenuItem {
            required property int index

            width: ListView.view ? ListView.view.width : implicitWidth
            text: String(root.lo + index)
            font.pixelSize: 15
            highlighted: box.highlightedIndex === index
        }

        FocusMark {}
    }
}
