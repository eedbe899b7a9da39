import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quillmere

// The two community sites of the game, one per tab: each embedded in a web view, or,
// where no web view is used, a picture of the site with a button that opens it in the
// browser. A tab's content is made the first time the tab is shown and goes with the page.
//
// Unbound components on purpose: a Loader of Qt 6.4 gives what it loads a context of its
// own, so it cannot load a component bound to this file (pragma ComponentBehavior: Bound),
// and the 6.4 linter flags every look-up of this file's ids from an unbound component.
// The blocks marked for the linter are those look-ups; the engine resolves them fine.
SidePage {
    id: page

    title: qsTr("Torvane toolbox")

    barItems: [
        TabBar {
            id: tabs

            objectName: "siteTabs"
            width: parent.width
            Material.background: ThemeSwitcher.primary
            Material.foreground: "white"
            Material.accent: "white"

            TabButton {
                objectName: "wikiTab"
                text: qsTr("Torvane Wiki")
                Accessible.name: text

                FocusMark {}
            }
            TabButton {
                objectName: "wishCounterTab"
                text: qsTr("Wish Counter")
                Accessible.name: text

                FocusMark {}
            }
        }
    ]

    StackLayout {
        id: body

        anchors.fill: parent
        currentIndex: tabs.currentIndex

        // qmllint disable unqualified
        Repeater {
            // A count, not a list of sizes: the tabs must survive a change of the window.
            model: 2

            Item {
                id: tab

                required property int index
                readonly property var site: CommunitySites.sites[index] ?? {}
                // The picture variant's page colour and picture width.
                readonly property color colour: index === 0 ? "#F44336" : "#2196F3"
                readonly property real pictureWidth: index === 0 ? Math.max(0, page.Window.height - 100) : page.Window.height / 2
                property bool shown: false

                objectName: "siteTab" + index
                clip: true

                Binding {
                    target: tab
                    property: "shown"
                    when: body.currentIndex === tab.index
                    value: true
                    restoreMode: Binding.RestoreNone
                }
                // A setting that is of no use is named on the console the first time.
                onShownChanged: if (shown)
                    CommunitySites.tabShown(index)

                // Loaded by address, so the web view module is read only when a site opens.
                Loader {
                    objectName: "siteWebViewLoader"
                    anchors.fill: parent
                    active: tab.shown && CommunitySites.embedded && tab.site.homeAddress.toString() !== ""
                    Component.onCompleted: setSource("SiteWebView.qml", {
                            "address": tab.site.homeAddress
                        })
                }

                // A site without a usable address: its setting, named in place of the site.
                Label {
                    objectName: "siteAddressProblem"
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 32)
                    visible: tab.shown && CommunitySites.embedded && tab.site.homeAddress.toString() === ""
                    text: qsTr(tab.site.homeProblem) + tab.site.homeSetting
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: 18
                }

                Loader {
                    anchors.fill: parent
                    active: tab.shown && !CommunitySites.embedded
                    sourceComponent: Rectangle {
                        objectName: "sitePicturePage"
                        color: tab.colour

                        Column {
                            anchors.centerIn: parent

                            // Fetched by the program, so that one that cannot be had
                            // prints nothing.
                            RemotePicture {
                                id: remote

                                objectName: "siteRemotePicture"
                                address: tab.site.pictureAddress
                            }
                            Image {
                                id: picture

                                objectName: "sitePicture"
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: tab.pictureWidth
                                height: implicitWidth > 0 ? width * implicitHeight / implicitWidth : 0
                                source: remote.source
                                fillMode: Image.PreserveAspectFit
                            }
                            // In place of a picture that is on its way, that cannot be had,
                            // or whose address may not be loaded (the console names its
                            // setting).
                            PicturePlaceholder {
                                objectName: "sitePicturePlaceholder"
                                anchors.horizontalCenter: parent.horizontalCenter
                                visible: picture.status !== Image.Ready
                                width: tab.pictureWidth
                            }

                            Button {
                                objectName: "siteButton"
                                anchors.horizontalCenter: parent.horizontalCenter
                                padding: 8
                                flat: true
                                // Without a title the address stands in; without either
                                // there is nothing to press (a notice names the setting).
                                text: tab.site.title || (tab.site.homeAddress ?? "").toString()
                                visible: text !== ""
                                font.pixelSize: 30
                                font.weight: Font.Bold
                                font.capitalization: Font.MixedCase
                                Material.foreground: "white"
                                Accessible.name: text
                                background: Rectangle {
                                    color: "transparent"
                                    radius: 4
                                    border.color: Qt.rgba(1, 1, 1, 0.6)
                                }
                                onClicked: CommunitySites.open(tab.index)

                                FocusMark {}
                            }
                        }
                    }
                }
            }
        }
        // qmllint enable unqualified
    }
}
