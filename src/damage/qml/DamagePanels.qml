import QtQuick
import Quillmere

// The fourth column's panels, top to bottom: normal attacks, skill, burst (left out for a
// character without one) and reactions.
Column {
    id: panels

    objectName: "damagePanels"
    // As wide as the column's scroll view; the column's own box is as wide as its panels.
    width: parent && parent.parent ? parent.parent.width : implicitWidth
    topPadding: 8
    bottomPadding: 8
    spacing: 8

    DamagePanelCard {
        objectName: "normalPanel"
        width: panels.width
        caption: qsTr("Normal ATK DMG Panel")
        panel: DamagePanelModel.Normal
    }
    DamagePanelCard {
        objectName: "skillPanel"
        width: panels.width
        caption: qsTr("Elemental Skill Panel")
        panel: DamagePanelModel.Skill
    }
    DamagePanelCard {
        objectName: "burstPanel"
        width: panels.width
        caption: qsTr("Elemental Burst Panel")
        panel: DamagePanelModel.Burst
    }
    DamagePanelCard {
        objectName: "reactionsPanel"
        width: panels.width
        caption: qsTr("Elemental Reactions Panel")
        panel: DamagePanelModel.Reactions
    }
}
