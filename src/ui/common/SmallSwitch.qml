import QtQuick
import QtQuick.Controls.Basic
import Kestrava

// A compact on/off switch in the accent colour, with its text (when it has one) to its right.
Switch {
    id: control

    padding: 0
    spacing: 8
    // The label's own width already holds the room it leaves for the indicator.
    implicitWidth: text !== "" ? label.implicitWidth : 32
    implicitHeight: Math.max(18, label.implicitHeight)

    indicator: Rectangle {
        implicitWidth: 32
        implicitHeight: 18
        x: control.leftPadding
        y: (control.height - height) / 2
        radius: 9
        color: control.checked ? Theme.accent : Theme.faded(Theme.text, 0.18)
        opacity: control.enabled ? 1 : 0.45

        Behavior on color { ColorAnimation { duration: 120 } }

        Rectangle {
            width: 14
            height: 14
            radius: 7
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: "white"
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.12)

            Behavior on x { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
        }
    }
    contentItem: Text {
        id: label
        leftPadding: control.text !== "" ? 32 + control.spacing : 0
        visible: control.text !== ""
        text: control.text
        font: control.font
        color: Theme.text
        opacity: control.enabled ? 1 : 0.45
        verticalAlignment: Text.AlignVCenter
    }

    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: checked

    PointingHand {
        handEnabled: control.enabled
    }
    FocusRing {
        cornerRadius: 9
    }
}
