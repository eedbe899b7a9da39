import QtQuick
import QtQuick.Controls
import Quillmere

// One labelled bar on the damage scale (a shield value), in the same sideways-scrolling
// frame as the damage blocks.
Flickable {
    id: root

    property string label
    property color color
    property real value

    implicitWidth: content.implicitWidth
    implicitHeight: content.implicitHeight + (scrollBar.policy === ScrollBar.AlwaysOn ? scrollBar.height : 0)
    contentWidth: content.implicitWidth
    contentHeight: content.implicitHeight
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    ScrollBar.horizontal: ScrollBar {
        id: scrollBar

        // Shown for as long as something lies beyond the edge; a block that has no width
        // yet (while the page is laid out) does not flash it.
        policy: root.width > 0 && root.contentWidth > root.width ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
    }

    Column {
        id: content

        SelectableText {
            text: root.label
            color: "black"
        }

        AnimatedBar {
            objectName: "statBar"
            color: root.color
            width: Bars.width(Bars.Damage, root.value, HomePage.fields.dmgscale)
        }
    }
}
