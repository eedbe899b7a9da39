import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// A label and a field of digits that shows its stored text in full (an imported 5000 in
// a three-digit field stays 5000). Typed and pasted text is cut to digits and to the
// field's length in the edit handler, which then passes the whole text on; a text set
// from outside calls nothing.
Row {
    id: root

    property string caption
    property string handler
    property string stored
    property int digits: 4
    property int fieldWidth: 100

    spacing: 10

    Label {
        anchors.verticalCenter: parent.verticalCenter
        text: root.caption
        font.pixelSize: 15
        color: "black"
    }

    TextField {
        id: field

        objectName: "optionDigitField"
        width: root.fieldWidth
        height: 50
        font.pixelSize: 15
        padding: 5
        inputMethodHints: Qt.ImhDigitsOnly
        selectByMouse: true
        Material.accent: ThemeSwitcher.primary
        Accessible.name: root.caption
        Component.onCompleted: text = root.stored
        onTextEdited: {
            const cleaned = text.replace(/[^0-9]/g, "").slice(0, root.digits);
            if (cleaned !== text) {
                const cursor = Math.min(cursorPosition - (text.length - cleaned.length), cleaned.length);
                text = cleaned;
                cursorPosition = Math.max(0, cursor);
            }
            HomePage.handle(root.handler, cleaned);
        }

        Connections {
            target: root
            function onStoredChanged() {
                if (field.text !== root.stored)
                    field.text = root.stored;
            }
        }

        FocusMark {}
    }
}
