import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quillmere

// One row of the sub-stat editor. It shows `row` as the state holds it and reports what
// the user did through `acted`; it never changes what it shows by itself.
ItemDelegate {
    id: root

    property var row: ({})
    readonly property string caption: qsTr(row.captionKey ?? "") + (row.separator ?? "") + (row.number ?? "")

    signal acted(string name, real value)

    // Gives the keyboard's focus to the row's first control.
    function takeFocus(reason: int) {
        tick.forceActiveFocus(reason);
    }

    padding: 2
    focusPolicy: Qt.NoFocus
    Accessible.name: caption
    // A press on the row outside its controls only refreshes the page.
    onClicked: acted("press", 0)

    // takeFocus() reads the tick box by its id, which makes the row at once rather than
    // deferred as the style would.
    contentItem: RowLayout { // qmllint disable deferred-property-id
        spacing: 4

        CheckBox {
            id: tick

            objectName: "subStatTick"
            // Not self-checking: a refused tick must go on showing the box clear.
            checkable: false
            checked: root.row.ticked ?? false
            Accessible.name: root.caption
            onClicked: root.acted("tick", checked ? 0 : 1)

            FocusMark {}
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            RowLayout {
                Layout.fillWidth: true

                SubStatArrowButton {
                    objectName: "subStatLeft"
                    glyph: "arrow_back"
                    Accessible.name: qsTr("Decrease") + " " + root.caption
                    onClicked: root.acted("left", 0)
                }

                Label {
                    objectName: "subStatCaption"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: root.caption
                }

                SubStatArrowButton {
                    objectName: "subStatRight"
                    glyph: "arrow_forward"
                    Accessible.name: qsTr("Increase") + " " + root.caption
                    onClicked: root.acted("right", 0)
                }
            }

            Slider {
                objectName: "subStatSlider"
                Layout.fillWidth: true
                from: 0
                to: root.row.max ?? 1
                // Reports on moved only: showing an imported value outside the range must
                // not write the clamped one back.
                value: root.row.position ?? 0
                Accessible.name: root.caption
                onMoved: root.acted("slider", value)

                FocusMark {}
            }
        }
    }
}
