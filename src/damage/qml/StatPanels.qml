pragma ComponentBehavior: Bound
import QtQuick
import Quillmere

// The stat boxes at the top of the third column: Basic, Crit, Damageplus and Reaction.
Column {
    id: root

    // As wide as the page column (the column's content item), less a margin on each side.
    width: parent && parent.parent ? parent.parent.width - 16 : implicitWidth
    spacing: 8
    topPadding: 8

    Repeater {
        model: ["basic", "crit", "damageplus", "reaction"]

        StatPanelBox {
            required property string modelData

            objectName: modelData + "Panel"
            width: root.width
            panel: modelData
        }
    }
}
