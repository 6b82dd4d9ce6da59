import QtQuick
import Qt5Compat.GraphicalEffects

// One of the module's monochrome SVG symbols, drawn in a colour.
Item {
    id: icon

    property url source
    property color color: Theme.muted
    property real size: 16

    implicitWidth: size
    implicitHeight: size

    Image {
        id: shape
        anchors.fill: parent
        source: icon.source
        sourceSize: Qt.size(Math.ceil(icon.size * 2), Math.ceil(icon.size * 2))
        smooth: true
        visible: false
    }

    ColorOverlay {
        anchors.fill: parent
        source: shape
        color: icon.color
    }
}
