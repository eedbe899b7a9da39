pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// The page's side drawer: who is selected, the official site with the version note,
// the character tiles and the language tiles.
Drawer {
    id: drawer

    readonly property string character: HomePage.fields.currentcharacter
    readonly property var info: HomePage.characterinfo(character)

    padding: 0
    // Keys go to the open drawer: Tab and the arrows move among its tiles, Escape closes it.
    focus: true
    // Its content is made when it first opens: a closed drawer holds nothing (no picture
    // per character, no fonts for the language tiles' scripts).
    property Item content: null

    onAboutToShow: {
        if (!content)
            content = contentComponent.createObject(drawer.contentItem);
    }

    // The side pages' entries; the page that owns the drawer pushes the pages.
    signal videopagetile()
    signal toolboxtile()

    component SectionHeader: Rectangle {
        property alias text: caption.text

        width: parent.width
        height: 40
        color: "#9E9E9E"

        Label {
            id: caption
            anchors.fill: parent
            leftPadding: 16
            verticalAlignment: Text.AlignVCenter
            font.bold: true
            font.pixelSize: 14
        }
    }

    Component {
        id: contentComponent

        Flickable {
            id: flick

            objectName: "drawerList"
            anchors.fill: parent
            contentWidth: width
            contentHeight: list.height
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Connections {
                target: drawer

                function onOpened() {
                    officialSiteTile.forceActiveFocus();
                }
            }

            ScrollBar.vertical: ScrollBar {
                objectName: "drawerScrollBar"
                policy: flick.contentHeight > flick.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            }

            Column {
                id: list

                width: parent.width

                Rectangle {
                    objectName: "drawerHeader"
                    width: parent.width
                    height: 164
                    color: ThemeSwitcher.primary

                    Image {
                        objectName: "drawerAvatar"
                        x: 16
                        y: 16
                        width: 72
                        height: 72
                        source: drawer.info.iconimage ? "image://art/round/" + drawer.info.iconimage : ""
                        sourceSize.width: 144
                        sourceSize.height: 144
                    }

                    Column {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.margins: 16
                        spacing: 2

                        Label {
                            objectName: "drawerName"
                            width: parent.width
                            text: qsTr(drawer.character)
                            color: "white"
                            font.bold: true
                            font.pixelSize: 16
                            elide: Text.ElideRight
                        }

                        Label {
                            objectName: "drawerEnglishName"
                            width: parent.width
                            text: drawer.info.en ?? ""
                            color: "white"
                            font.pixelSize: 14
                            elide: Text.ElideRight
                        }
                    }
                }

                DrawerTile {
                    id: officialSiteTile

                    objectName: "officialSiteTile"
                    width: parent.width
                    iconName: "web"
                    text: qsTr("Official Website")
                    subtitle: HomePage.fields.newversionavailable
                              ? qsTr("New version ") + HomePage.fields.serverversion + qsTr(" is available,please update")
                              : qsTr("This is the latest version")
                    subtitleColor: HomePage.fields.newversionavailable ? "#F44336" : Material.foreground
                    onClicked: HomePage.onofficialsitetile()
                }

                // Only the Chinese captions carry the recommended videos' entry.
                DrawerTile {
                    objectName: "videoPageTile"
                    width: parent.width
                    visible: qsTr("Recommended Video") === "推荐视频&专栏"
                    iconName: "movie"
                    text: qsTr("Recommended Video")
                    onClicked: drawer.videopagetile()
                }

                DrawerTile {
                    objectName: "toolboxTile"
                    width: parent.width
                    iconName: "toolbox"
                    text: qsTr("Torvane toolbox")
                    onClicked: drawer.toolboxtile()
                }

                SectionHeader {
                    text: qsTr("character")
                }

                Repeater {
                    model: HomePage.characterKeys

                    DrawerTile {
                        required property string modelData
                        readonly property var info: HomePage.characterinfo(modelData)

                        objectName: modelData + "Tile"
                        width: list.width
                        picture: info.iconimage
                        text: qsTr(modelData)
                        onClicked: HomePage["on" + modelData + "tile"]()
                    }
                }

                SectionHeader {
                    text: qsTr("Languages")
                }

                DrawerTile {
                    objectName: "englishTile"
                    width: parent.width
                    iconName: "language"
                    text: "English"
                    onClicked: HomePage.onenglishtile()
                }

                DrawerTile {
                    objectName: "chineseTile"
                    width: parent.width
                    iconName: "language"
                    text: "简体中文"
                    onClicked: HomePage.onchinesetile()
                }

                DrawerTile {
                    objectName: "japaneseTile"
                    width: parent.width
                    iconName: "language"
                    text: "日本語"
                    onClicked: HomePage.onjapanesetile()
                }
            }
        }
    }
}
