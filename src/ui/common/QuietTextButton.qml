import QtQuick
import QtQuick.Controls.Basic
import Kestrava

// A plain text button in the muted colour, as the header's "Add" and "Clear".
AbstractButton {
    id: button

    font.pixelSize: 13
    padding: 2
    opacity: enabled ? (pressed ? 0.6 : 1) : 0.45

    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()
    Accessible.role: Accessible.Button
    Accessible.name: text

    contentItem: Text {
        text: button.text
        font: button.font
        color: Theme.muted
    }
    background: null

    PointingHand {
        handEnabled: button.enabled
    }
    FocusRing {
        cornerRadius: 4
    }
}
