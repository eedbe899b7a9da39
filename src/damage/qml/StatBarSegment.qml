import QtQuick
import QtQuick.Layouts
import Quillmere

// One segment of a stat's bar: segments laid end to end form one bar as long as the total.
// kind: Bars.Stat and Bars.Hp follow the stat scale; Bars.Percent has no scale.
AnimatedBar {
    id: root

    property int kind: Bars.Stat
    property real value

    Layout.alignment: Qt.AlignVCenter
    // The scale is read only by the kinds that have one, so a percentage segment does not
    // re-evaluate when the stat scale moves.
    width: Bars.width(kind, value, kind === Bars.Percent ? 10 : HomePage.fields.statscale)
}
