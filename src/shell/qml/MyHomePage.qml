import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quillmere

// The home page frame: app bar, drawer, the body with the grid of four content columns
// and the tools column inside the hidden stroke sequence, and the bottom banner bar.
Page {
    id: page

    // The drawer was open when a side page covered this page.
    property bool drawerBeneath: false
    // The drawer's tile that opened a side page from the keyboard: it has the focus back,
    // marked, when the page closes.
    readonly property KeyboardOpener sidePageOpener: KeyboardOpener {}
    // The foot of the page that a notice covers: the body ends above it and the floating
    // button stands above it, so no control lies under the notice.
    readonly property real noticeCover: Math.max(0, notice.coveredHeight - page.footer.height)
    // The cover the body has made room for.
    property real coverTaken: 0
    // The round button's corner, kept free at the right end of every cell the button can
    // lie over at some scroll position, so it never covers a control: every cell while the
    // columns stand one under another; beside each other, the last column only when it
    // reaches down to the button (a window too low for the columns).
    readonly property real buttonRoom: analysisButton.width + 16
    readonly property bool lastColumnUnderButton: !layout.wide
                                                  || layout.panelheight > body.height - analysisButton.height - 16

    // The body's content moves up with the notice and down again after it, so what stood at
    // the foot of the body (a scale slider, the content's end clear of the floating button)
    // stays in sight and clear of the button, without scrolling.
    onNoticeCoverChanged: {
        const shift = noticeCover - coverTaken;
        coverTaken = noticeCover;
        const viewHeight = body.parent.height - noticeCover;
        const end = Math.max(0, body.contentHeight + body.bottomMargin - viewHeight);
        body.contentY = Math.max(0, Math.min(end, body.contentY + shift));
    }

    // The page's pickers and editors open over it, above the notice.
    Component.onCompleted: PageDialogs.host = page

    Binding {
        target: PageDialogs
        property: "noticeCover"
        value: notice.coveredHeight
        // Left as it is while the page goes, so no open dialog is laid out again then.
        restoreMode: Binding.RestoreNone
    }

    // The layout follows the window, as the screen the page is shown on.
    PageLayout {
        id: layout

        screenWidth: page.Window.width
        screenHeight: page.Window.height
        rowWidth: body.width
    }

    header: ToolBar {
        id: appBar

        // Every theme's primary swatch is dark enough for white text.
        Material.foreground: "white"

        SoftShadow {
            frame: appBar.background
            radius: 0
        }

        ToolButton {
            objectName: "drawerButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            Accessible.name: qsTr("Open navigation menu")
            contentItem: IconGlyph {
                name: "menu"
                color: "white"
            }
            onClicked: drawer.open()

            // The page's first stop for Tab: reading starts at the menu.
            Component.onCompleted: forceActiveFocus()

            FocusMark {}
        }

        // The title row keeps its natural size and shrinks as a whole when the bar is
        // too narrow for it next to the menu button.
        Row {
            id: titleRow

            anchors.centerIn: parent
            spacing: 12
            scale: Math.min(1, (appBar.availableWidth - 2 * 56) / implicitWidth)

            Label {
                objectName: "appBarTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("title")
                font.pixelSize: 20
                font.weight: Font.Medium
            }

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 120
                height: 28
                radius: 8
                color: "white"

                Label {
                    objectName: "versionBadge"
                    anchors.fill: parent
                    anchors.margins: 4
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 8
                    font.pixelSize: 14
                    color: Material.primary
                    text: qsTr("ver ") + qsTr(HomePage.fields.currentcharacter) + Qt.application.version
                }
            }
        }
    }

    PageDrawer {
        id: drawer

        objectName: "pageDrawer"
        width: Math.min(304, page.Window.width * 0.85)
        // It ends where a notice begins, so that no entry lies under the notice.
        height: page.Window.height - notice.coveredHeight
        onVideopagetile: page.onvideopagetile()
        onToolboxtile: page.ontoolboxtile()
        // Back from a side page, after the drawer has put its own first tile in focus.
        onOpened: page.sidePageOpener.giveBack()
    }

    // The drawer's side pages, pushed over this page, which stays alive beneath them.
    function onvideopagetile() {
        pushSidePage(videoPage);
    }
    function ontoolboxtile() {
        pushSidePage(websitePage);
    }
    function pushSidePage(sidePage: Component) {
        sidePageOpener.take(page.Window.window);
        page.StackView.view.push(sidePage, {
                                     "openedByKeyboard": sidePageOpener.control !== null
                                 });
    }

    Component {
        id: videoPage

        VideoPage {
            objectName: "videoPage"
        }
    }

    Component {
        id: websitePage

        WebsitePage {
            objectName: "websitePage"
        }
    }

    // The drawer is a window-wide popup: it would float over a pushed page. It goes while
    // a page covers this one and comes back open when the page closes, as if it had
    // stayed beneath with the rest of this page.
    StackView.onDeactivating: {
        drawerBeneath = drawer.visible;
        drawer.close();
    }
    StackView.onActivating: {
        if (drawerBeneath)
            drawer.open();
        else
            sidePageOpener.giveBack();
        drawerBeneath = false;
    }

    Flickable {
        id: body

        objectName: "pageBody"
        anchors.fill: parent
        anchors.bottomMargin: page.noticeCover
        // Nothing of the body lies under a notice.
        clip: true
        contentWidth: width
        contentHeight: gestureArea.height
        boundsBehavior: Flickable.StopAtBounds
        // Room below the content, so its end scrolls clear of the floating button.
        bottomMargin: analysisButton.height + 2 * 16

        ScrollBar.vertical: ScrollBar {}

        StrokeGestureArea {
            id: gestureArea

            objectName: "strokeGestureArea"
            width: body.width
            height: grid.height
            gestures: ["right", "down", "left"]
            onCallback: success => HomePage.onspoilergesture(success)

            // Twelve twelfths to a line: the content columns take a line each on small
            // screens and share one on large ones; the tools column comes last, on a
            // line of its own. Heights are given outright: for an item whose implicit
            // height is 0 a layout would otherwise keep the height it had.
            GridLayout {
                id: grid

                objectName: "pageGrid"
                width: parent.width
                columns: layout.columnsPerLine
                rowSpacing: 0
                columnSpacing: 0

                PageColumn {
                    id: characterColumn

                    objectName: "column1"
                    Layout.preferredWidth: layout.contentCellWidth
                    Layout.preferredHeight: implicitHeight
                    Layout.alignment: Qt.AlignLeft | Qt.AlignTop
                    fixedHeight: layout.panelheight
                    endRoom: layout.wide ? 0 : page.buttonRoom

                    CharacterPanel {
                        viewHeight: characterColumn.height
                    }
                }

                PageColumn {
                    objectName: "column2"
                    Layout.preferredWidth: layout.contentCellWidth
                    Layout.preferredHeight: implicitHeight
                    Layout.alignment: Qt.AlignLeft | Qt.AlignTop
                    fixedHeight: layout.wide ? layout.panelheight : -1
                    endRoom: layout.wide ? 0 : page.buttonRoom
                    color: "#E8F5E9"

                    WeaponPanel {}
                    ArtifactPanel {}
                }

                PageColumn {
                    objectName: "column3"
                    Layout.preferredWidth: layout.contentCellWidth
                    Layout.preferredHeight: implicitHeight
                    Layout.alignment: Qt.AlignLeft | Qt.AlignTop
                    fixedHeight: layout.wide ? layout.panelheight : -1
                    endRoom: layout.wide ? 0 : page.buttonRoom
                    color: "#FFFDE7"

                    StatPanels {}
                    EnemyPanels {}
                    OptionsPanel {}
                }

                PageColumn {
                    objectName: "column4"
                    Layout.preferredWidth: layout.contentCellWidth
                    Layout.preferredHeight: implicitHeight
                    Layout.alignment: Qt.AlignLeft | Qt.AlignTop
                    fixedHeight: layout.wide ? layout.panelheight : -1
                    endRoom: page.lastColumnUnderButton ? page.buttonRoom : 0
                    color: "#FFEBEE"

                    DamagePanels {}
                }

                ToolsColumn {
                    objectName: "toolsCell"
                    Layout.columnSpan: grid.columns
                    Layout.preferredWidth: layout.toolsCellWidth
                    Layout.preferredHeight: implicitHeight
                    endRoom: layout.wide ? 0 : page.buttonRoom
                    Layout.alignment: Qt.AlignLeft | Qt.AlignTop
                }
            }
        }
    }

    // The floating "Panel Analysis" button over the body's lower right corner.
    PanelAnalysisButton {
        id: analysisButton

        anchors.bottomMargin: 16 + page.noticeCover

        Behavior on anchors.bottomMargin {
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutCubic
            }
        }
    }

    // The banner's row; no banner loads on a desktop, so it stays empty there.
    footer: Item {
        objectName: "bannerBar"
        implicitHeight: bannerBox.visible ? bannerBox.height : 0

        Item {
            id: bannerBox

            objectName: "bannerBox"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 320
            height: 50
            visible: HomePage.fields.bannerready
        }
    }

    // Error notices, one at a time across the bottom of the window.
    SnackBarHost {
        id: notice
    }
}
