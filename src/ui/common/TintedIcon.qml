import QtQuick
import QtQuick.Controls.impl

// One of the module's monochrome SVG symbols, drawn in a colour. The colour is applied to the
// image itself, so it shows with every scene renderer, the software one included.
IconImage {
    id: icon

    property real size: 16

    color: Theme.muted
    width: size
    height: size
    sourceSize: Qt.size(Math.ceil(size), Math.ceil(size))
    fillMode: Image.PreserveAspectFit
}
