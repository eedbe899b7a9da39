import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// The tools under the panels, on a light grey box: import, export and paste of a build,
// and the scales of the stat and damage bars. The controls wrap from line to line and sit
// at the right edge of the box.
Rectangle {
    id: root

    // Glyphs of our own, drawn in black and tinted by the buttons.
    readonly property string uploadIcon: "data:image/svg+xml;utf8,<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24'><path d='M11 16V7.8l-3.6 3.6L6 10l6-6 6 6-1.4 1.4L13 7.8V16zM5 18h14v2H5z'/></svg>"
    readonly property string downloadIcon: "data:image/svg+xml;utf8,<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24'><path d='M11 4v8.2l-3.6-3.6L6 10l6 6 6-6-1.4-1.4L13 12.2V4zM5 18h14v2H5z'/></svg>"
    readonly property string pasteIcon: "data:image/svg+xml;utf8,<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24'><path d='M9 2h6v2h3a1 1 0 0 1 1 1v16a1 1 0 0 1-1 1H6a1 1 0 0 1-1-1V5a1 1 0 0 1 1-1h3zM7 6v14h10V6h-2v2H9V6zm3-2v2h4V4z'/></svg>"

    color: "#EEEEEE"
    implicitWidth: controls.implicitWidth
    implicitHeight: column.implicitHeight

    Column {
        id: column

        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: parent.width
        topPadding: 8

        Flow {
            id: controls

            // As wide as its controls on one line, no wider than the box, at its right edge.
            readonly property real oneLine: {
                let total = 0;
                for (let i = 0; i < children.length; ++i)
                    total += children[i].implicitWidth + (i > 0 ? spacing : 0);
                return total;
            }

            anchors.right: parent.right
            width: Math.min(oneLine, column.width)
            spacing: 8

            ToolsButton {
                objectName: "importDataButton"
                text: qsTr("Import Data")
                icon.source: root.uploadIcon
                onClicked: BuildTools.onimportdata()
            }
            ToolsButton {
                objectName: "exportDataButton"
                text: qsTr("Export Data")
                icon.source: root.downloadIcon
                onClicked: BuildTools.onexportdata()
            }
            ToolsButton {
                objectName: "pasteBuildButton"
                text: qsTr("Paste Build")
                icon.source: root.pasteIcon
                onClicked: BuildTools.onpastebuild()
            }
            ScaleSlider {
                objectName: "statScaleSlider"
                caption: qsTr("Stat scale")
                value: HomePage.fields.statscale
                onMoved: value => HomePage.onstatscaleslider(value)
            }
            ScaleSlider {
                objectName: "dmgScaleSlider"
                caption: qsTr("Dmg scale")
                value: HomePage.fields.dmgscale
                onMoved: value => HomePage.ondmgscaleslider(value)
            }
        }
    }

    BuildFileDialogs {}
}
