import QtQuick
import QtQuick.Controls.Basic
import Kestrava

// The settings window's quiet button: a small rounded label that lights up under the pointer.
AbstractButton {
    id: button

    font.pixelSize: 12
    font.weight: Font.Medium
    leftPadding: 10
    rightPadding: 10
    implicitHeight: 26
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    opacity: !enabled ? 0.45 : pressed ? 0.72 : 1

    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()
    Accessible.role: Accessible.Button
    Accessible.name: text

    Behavior on opacity { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }

    contentItem: Text {
        text: button.text
        font: button.font
        color: Theme.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 7
        color: hover.hovered && button.enabled ? Theme.hover : Theme.fill
        border.width: 1
        border.color: Theme.line

        Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutQuad } }
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    FocusRing {
        cornerRadius: 7
    }
}
