import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// The tools under the panels, on a light grey box: import, export, share and paste of a build,
// and the scales of the stat and damage bars. The controls wrap from line to line and sit
// at the right edge of the box.
Rectangle {
    id: root

    color: "#EEEEEE"
    implicitWidth: controls.oneLine
    implicitHeight: column.implicitHeight

    Column {
        id: column

        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: parent.width
        topPadding: 8

        // The controls wrap at the box's width. Their block is as wide as its widest line
        // and sits at the right edge; every line starts at the block's left.
        Item {
            anchors.right: parent.right
            width: controls.childrenRect.width
            height: controls.height

            Flow {
                id: controls

                readonly property real oneLine: {
                    let total = 0;
                    for (let i = 0; i < children.length; ++i)
                        total += children[i].implicitWidth + (i > 0 ? spacing : 0);
                    return total;
                }

                width: Math.min(oneLine, column.width)
                spacing: 8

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
