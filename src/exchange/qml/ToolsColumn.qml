import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// The tools under the panels, on a light grey box: import, export, share and paste of a build,
// and the scales of the stat and damage bars. The controls wrap from line to line, each
// line at the right edge of the box within a margin, and `endRoom` further in where
// something floats over the box's right end.
Rectangle {
    id: root

    property real endRoom: 0

    color: "#EEEEEE"
    implicitWidth: controls.oneLine
    implicitHeight: column.implicitHeight

    Column {
        id: column

        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: parent.width
        topPadding: 8

        // The controls wrap at the box's width, less a margin on each side and the end
        // room, in their order from left to right; every line keeps to the right margin.
        Item {
            id: controls

            readonly property real margin: 16
            readonly property real spacing: 8
            readonly property real oneLine: {
                let total = 0;
                for (let i = 0; i < children.length; ++i)
                    total += children[i].implicitWidth + (i > 0 ? spacing : 0);
                return total + 2 * margin + root.endRoom;
            }

            // Places the controls line by line; each line is then moved to the right edge.
            function arrange() {
                const room = width - 2 * margin - root.endRoom;
                let lines = [[]];
                let used = 0;
                for (let i = 0; i < children.length; ++i) {
                    const item = children[i];
                    const w = item.implicitWidth;
                    const line = lines[lines.length - 1];
                    if (line.length > 0 && used + spacing + w > room) {
                        lines.push([item]);
                        used = w;
                    } else {
                        used += (line.length > 0 ? spacing : 0) + w;
                        line.push(item);
                    }
                }
                let y = 0;
                for (const line of lines) {
                    let lineWidth = -spacing;
                    let lineHeight = 0;
                    for (const item of line) {
                        lineWidth += spacing + item.implicitWidth;
                        lineHeight = Math.max(lineHeight, item.implicitHeight);
                    }
                    let x = width - margin - root.endRoom - lineWidth;
                    for (const item of line) {
                        item.width = Math.min(item.implicitWidth, room);
                        item.x = Math.max(margin, x);
                        item.y = y + (lineHeight - item.implicitHeight) / 2;
                        x += spacing + item.implicitWidth;
                    }
                    y += lineHeight + spacing;
                }
                implicitHeight = Math.max(0, y - spacing);
            }

            width: column.width
            height: implicitHeight
            // oneLine follows every control's width, so a caption in another language or
            // a control added later is placed again.
            onWidthChanged: arrange()
            onOneLineChanged: arrange()
            Component.onCompleted: arrange()

            ToolsButton {
                objectName: "importDataButton"
                text: qsTr("Import Data")
                iconName: "upload"
                onClicked: BuildTools.onimportdata()
            }
            ToolsButton {
                objectName: "exportDataButton"
                text: qsTr("Export Data")
                iconName: "download"
                onClicked: BuildTools.onexportdata()
            }
            ToolsButton {
                objectName: "shareBuildButton"
                text: qsTr("Share Build")
                iconName: "share"
                onClicked: ShareBuild.onsharebuild()
            }
            ToolsButton {
                objectName: "pasteBuildButton"
                text: qsTr("Paste Build")
                iconName: "paste"
                onClicked: BuildTools.onpastebuild()
            }
            ScaleSlider {
                objectName: "statScaleSlider"
                handler: "onstatscaleslider"
                caption: qsTr("Stat scale")
                value: HomePage.fields.statscale
                onMoved: value => HomePage.onstatscaleslider(value)
            }
            ScaleSlider {
                objectName: "dmgScaleSlider"
                handler: "ondmgscaleslider"
                caption: qsTr("Dmg scale")
                value: HomePage.fields.dmgscale
                onMoved: value => HomePage.ondmgscaleslider(value)
            }
        }

        // The deployment's credits, one selectable line, centred.
        SelectableText {
            objectName: "creditText"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: text.length > 0
            text: HomePage.creditText
        }
    }

    BuildFileDialogs {}
    ShareLinkDialogs {}
}
