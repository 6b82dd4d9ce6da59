import QtQuick
import QtQuick.Layouts
import Kestrava

// The line between rows of a settings card, inset past the rows' glyphs.
Rectangle {
    Layout.fillWidth: true
    Layout.leftMargin: 50
    implicitHeight: 1
    color: Theme.faded(Theme.line, 0.55)
}
