import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// A field of digits bound to a stored text. Typed and pasted text is cut to digits and to
// the field's length as it is edited (a length limit on the field itself would also cut a
// longer text set from outside); the handler gets the whole text after each edit. A text
// set from outside (an import) shows as it is and calls nothing.
TextField {
    id: control

    required property string handler
    property string caption
    property string stored
    property int digits: 4

    // Room between the edge and the digits, so the focus mark does not cover the first one.
    leftPadding: 8
    rightPadding: 8
    inputMethodHints: Qt.ImhDigitsOnly
    selectByMouse: true
    Material.accent: ThemeSwitcher.primary
    Accessible.name: caption

    Component.onCompleted: text = stored
    onStoredChanged: if (text !== stored) text = stored

    onTextEdited: {
        const cleaned = text.replace(/[^0-9]/g, "").slice(0, digits);
        if (cleaned !== text) {
            const cursor = Math.min(cursorPosition - (text.length - cleaned.length), cleaned.length);
            text = cleaned;
            cursorPosition = Math.max(0, cursor);
        }
        HomePage.handle(handler, cleaned);
    }

    FocusMark {}
}
