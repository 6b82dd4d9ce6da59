import QtQuick
import Kestrava

// A symbol in a rounded square, tinted, at the start of a settings row.
Rectangle {
    id: glyph

    property url source
    property color tint: Theme.accent

    implicitWidth: 26
    implicitHeight: 26
    radius: 6
    color: Theme.faded(tint, 0.14)

    TintedIcon {
        anchors.centerIn: parent
        source: glyph.source
        color: glyph.tint
        size: 15
    }
}
