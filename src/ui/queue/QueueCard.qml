import QtQuick
import Kestrava

// The card a run of rows sits on: a rounded panel in the fill colour, tinted and outlined in the
// accent colour while files are dragged over it. The content is clipped to the panel's inner
// rectangle only: a rounded clip needs shaders that the software scene graph lacks, so the rows
// round their own tints at the card's ends (see QueueRow's shape) and draw nothing else there.
Item {
    id: card

    property bool isDropTargeted: false
    // The radius of the panel inside its border, which the rows' tints follow at its ends.
    readonly property real innerRadius: panel.radius - panel.border.width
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
