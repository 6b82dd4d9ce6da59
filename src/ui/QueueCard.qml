import QtQuick
import Qt5Compat.GraphicalEffects
import Kestrava

// The card a run of rows sits on: a rounded panel in the fill colour, tinted and outlined in the
// accent colour while files are dragged over it. The content is clipped to the panel's rounded
// shape, so a hovered first or last row tints no square corner past the border.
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
        layer.enabled: true
        layer.effect: OpacityMask {
            maskSource: bodyShape
        }
    }

    // The body's shape: the panel's, inset by its border.
    Rectangle {
        id: bodyShape
        anchors.fill: body
        radius: panel.radius - 1
        visible: false
    }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: card.isDropTargeted ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.06) : "transparent"
        border.width: 1
        border.color: card.isDropTargeted ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.45) : "transparent"
    }
}
