import QtQuick
import QtQuick.Controls.impl
import Kestrava

// One of the bar's and the list's small symbols, drawn in any colour.
IconImage {
    id: icon

    // The symbol's file name under icons/controls, without ".svg".
    property string symbol
    property real size: 12

    source: symbol === "" ? "" : Qt.resolvedUrl("icons/controls/" + symbol + ".svg")
    sourceSize: Qt.size(size, size)
    width: size
    height: size
    fillMode: Image.PreserveAspectFit
}
