import QtQuick
import QtQuick.Layouts
import Kestrava

// A titled group of the settings: the title, upper-cased and muted, over a rounded box that
// holds the rows.
ColumnLayout {
    id: settingsCard

    property string title
    default property alias content: box.data

    spacing: 8

    Text {
        text: settingsCard.title.toUpperCase()
        font.pixelSize: 11
        font.weight: Font.DemiBold
        font.letterSpacing: 0.5
        color: Theme.muted
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: box.implicitHeight
        radius: 10
        color: Theme.fill
        border.width: 1
        border.color: Theme.faded(Theme.line, 0.55)

        ColumnLayout {
            id: box
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 0
        }
    }
}
