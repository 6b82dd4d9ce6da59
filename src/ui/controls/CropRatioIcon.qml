import QtQuick
import QtQuick.Shapes
import Kestrava

// A small picture of a crop: the outline of the cut rectangle, or a slashed outline for no crop.
Item {
    id: icon

    // Width divided by height; 0 draws the "off" picture.
    property real ratio: 0
    property real slot: 16

    readonly property real lineWidth: slot >= 24 ? 1.5 : 1.25
    readonly property real inner: slot - 2 * lineWidth - 2
    readonly property real boxWidth: ratio <= 0 ? inner : (ratio >= 1 ? inner : inner * ratio)
    readonly property real boxHeight: ratio <= 0 ? inner * 0.8 : (ratio >= 1 ? inner / ratio : inner)

    implicitWidth: slot
    implicitHeight: slot

    Rectangle {
        id: box
        anchors.centerIn: parent
        width: icon.boxWidth
        height: icon.boxHeight
        radius: Math.max(1.5, icon.slot / 8)
        color: icon.ratio > 0 ? Qt.rgba(Theme.text.r, Theme.text.g, Theme.text.b, 0.12) : "transparent"
        border.width: icon.lineWidth
        border.color: icon.ratio > 0 ? Theme.text : Theme.muted
    }

    Shape {
        anchors.fill: box
        visible: icon.ratio <= 0
        ShapePath {
            strokeColor: Theme.muted
            strokeWidth: 1
            fillColor: "transparent"
            startX: 0
            startY: box.height
            PathLine { x: box.width; y: 0 }
        }
    }
}
