import QtQuick

// The selecting editor of a SelectableText: lies over its plain text in the same look.
TextEdit {
    required property Text label

    anchors.fill: parent
    text: label.text
    color: label.color
    font: label.font
    wrapMode: label.wrapMode
    horizontalAlignment: label.horizontalAlignment
    readOnly: true
    selectByMouse: true
    textFormat: TextEdit.PlainText
}
