import QtQuick
import Kestrava

// The card a run of rows sits on: a rounded panel in the fill colour, tinted and outlined in the
// accent colour while files are dragged over it. The content is clipped to the panel.
Item {
    id: card

    property bool isDropTargeted: false
    default property alias content: body.data

    Rectangle {
        id: panel
        anchors.fill: parent
        radius: 12
        color: Theme.fill
        border.width: 1
        border.color: Theme.faded(Theme.line, 0.5)
    }

    Item {
        id: body
        anchors.fill: parent
        anchors.margins: 1
        clip: true
    }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: card.isDropTargeted ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.06) : "transparent"
        border.width: 1
        border.color: card.isDropTargeted ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.45) : "transparent"
    }
}
