pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import Quillmere

// One stat box: its title, then its sections, each a header line over a strip of legend
// entries and bars. Rows, texts and widths come from the box's model; sections and entries
// keep their items across rebuilds, so a bar slides to its new width.
Rectangle {
    id: root

    property alias panel: rows.panel

    implicitHeight: content.implicitHeight + 16
    radius: 10
    color: Qt.rgba(1, 1, 1, 0.85)
    border.color: Qt.rgba(0, 0, 0, 0.08)

    StatPanelModel {
        id: rows

        home: HomePage
    }

    Column {
        id: content

        x: 8
        y: 8
        width: root.width - 16
        spacing: 4

        SelectableText {
            objectName: "panelTitle"
            text: qsTr(rows.title)
            font.pixelSize: 24
            color: root.Material.foreground
        }

        Item {
            width: 1
            height: 4
        }

        Repeater {
            model: rows

            StatSection {
                width: content.width
            }
        }
    }
}
