import QtQuick
import Kestrava

// The ring drawn around a control while it has the keyboard focus, so a person working with Tab
// always sees where the next key goes. Laid over its parent; it never takes input.
Rectangle {
    property bool shown: parent ? parent.activeFocus === true : false
    property real cornerRadius: 6

    anchors.fill: parent
    anchors.margins: -3
    radius: cornerRadius + 3
    visible: shown
    color: "transparent"
    border.width: 2
    border.color: Theme.faded(Theme.accent, 0.8)
}
