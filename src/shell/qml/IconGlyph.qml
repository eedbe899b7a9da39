import QtQuick

// A Material icon by name, drawn from the system's Material Icons font.
Text {
    id: glyph

    // One of the names below; an unknown name is an error, so a typo shows up in tests.
    property string name

    readonly property var codepoints: ({
            "menu": 0xe5d2,
            "arrow_back": 0xe5c4,
            "web": 0xe051,
            "movie": 0xe02c,
            "toolbox": 0xf100,
            "language": 0xe894,
            "upload": 0xf09b,
            "download": 0xf090,
            "share": 0xe80d,
            "paste": 0xe14f,
            "insights": 0xf092,
            "arrow_forward": 0xe5c8,
            "link": 0xe157,
            "copy": 0xe14d,
            "video_library": 0xe04a,
            "settings_applications": 0xe8b9,
            "broken_image": 0xe3ad
        })

    font.family: "Material Icons"
    font.pixelSize: 24
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    text: name === "" ? "" : String.fromCodePoint(codepoints[name])
    Accessible.ignored: true
}
