import QtQuick
import QtQuick.Controls.Material
import Quillmere

// The Options box at the foot of column 3: its title and the five tiles. The first three
// start open, the team buffs and manual adjustments closed; each keeps its state while the
// page lives.
Rectangle {
    id: root

    width: parent ? parent.width : 0
    implicitHeight: content.implicitHeight + 16
    radius: 10
    color: Qt.rgba(1, 1, 1, 0.85)
    border.color: Qt.rgba(0, 0, 0, 0.08)

    Column {
        id: content

        x: 8
        y: 8
        width: root.width - 16
        spacing: 4

        SelectableText {
            objectName: "panelTitle"
            text: qsTr("Options Panel")
            font.pixelSize: 24
            color: root.Material.foreground
        }

        OptionTileFrame {
            objectName: "characterTile"
            title: qsTr("Character")
            model: OptionTiles.character
        }

        OptionTileFrame {
            objectName: "weaponTile"
            title: qsTr("Weapon")
            model: OptionTiles.weapon
        }

        OptionTileFrame {
            objectName: "artifactTile"
            title: qsTr("Artifact")
            model: OptionTiles.artifact
        }

        OptionTileFrame {
            objectName: "usualBuffsTile"
            title: qsTr("Usual Buffs")
            expanded: false
            model: OptionTiles.usualBuffs
        }

        OptionTileFrame {
            objectName: "manualAdjustsTile"
            title: qsTr("Manual Adjusts")
            expanded: false
            model: OptionTiles.manualAdjusts
        }
    }
}
