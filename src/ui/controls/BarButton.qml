import QtQuick
import QtQuick.Controls.Basic
import Kestrava

// The bar's three button looks: a task choice (plain or prominent), the primary button
// ("convert", "stop" or "done") and the quiet back and close buttons.
AbstractButton {
    id: button

    // "task", "primary" or "quiet".
    property string look: "quiet"
    property bool prominent: false
    // The primary button's action: "convert", "stop" or "done".
    property string primaryKind: "convert"
    property bool square: false
    property string symbol
    property real symbolSize: 11
    property string shortcutText
    property string helpText

    readonly property color fillColor: {
        if (look === "task")
            return prominent ? Theme.accent : Theme.bg;
        if (look === "primary")
            return primaryKind === "stop" ? Theme.danger : (primaryKind === "done" ? Theme.bg : Theme.accent);
        return Theme.bg;
    }
    readonly property color textColor: {
        if (look === "task")
            return prominent ? "white" : Theme.text;
        if (look === "primary")
            return primaryKind === "done" ? Theme.success : "white";
        return Theme.text;
    }

    implicitHeight: look === "task" ? 36 : 28
    implicitWidth: square ? 28 : content.implicitWidth + 20
    opacity: enabled ? 1 : 0.45
    hoverEnabled: true
    // Reached with Tab like every control; Space or Return presses it.
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()

    ToolTip.visible: helpText !== "" && hovered
    ToolTip.delay: 600
    ToolTip.text: helpText
    Accessible.role: Accessible.Button
    Accessible.name: helpText !== "" ? helpText : text

    HoverHandler {
        cursorShape: button.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    FocusRing {
        cornerRadius: button.look === "task" ? 8 : 6
    }

    background: Rectangle {
        radius: button.look === "task" ? 8 : 6
        color: button.fillColor
        border.width: button.look === "task" && !button.prominent || button.look === "quiet" ? 1 : 0
        border.color: Theme.faded(Theme.line, 0.7)

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: button.pressed ? Qt.rgba(0, 0, 0, 0.14) : (button.hovered && button.enabled ? Qt.rgba(0, 0, 0, 0.06) : "transparent")
            Behavior on color {
                enabled: button.look === "primary"
                ColorAnimation { duration: 150; easing.type: Easing.OutCubic }
            }
        }
    }

    contentItem: Item {
        implicitWidth: content.implicitWidth
        implicitHeight: content.implicitHeight
        Row {
            id: content
            anchors.centerIn: parent
            width: Math.min(implicitWidth, button.availableWidth)
            spacing: button.look === "primary" ? 6 : 4

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: button.symbol !== ""
                symbol: button.symbol
                size: button.symbolSize
                color: button.textColor
            }
            Text {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                visible: button.text !== ""
                // As wide as its words on one line, measured apart from the wrapping and fitting
                // below, which change the text's own implicit width.
                width: Math.min(Math.ceil(oneLine.advanceWidth) + 1, button.availableWidth)
                // A task's label that a longer language makes too wide for its share of the row
                // breaks onto a second line, smaller if it must, instead of running off the button.
                height: button.look === "task" ? Math.min(implicitHeight * 2, button.height - 4) : implicitHeight
                text: button.text
                color: button.textColor
                font.pixelSize: button.look === "task" ? 13 : 12
                font.weight: button.look === "quiet" || button.look === "task" && !button.prominent ? Font.Medium : Font.DemiBold
                fontSizeMode: button.look === "task" ? Text.Fit : Text.FixedSize
                minimumPixelSize: 10
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                lineHeight: 0.9
                wrapMode: button.look === "task" ? Text.WordWrap : Text.NoWrap
                elide: Text.ElideNone
                maximumLineCount: button.look === "task" ? 2 : 1

                TextMetrics {
                    id: oneLine
                    font: label.font
                    text: label.text
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: button.shortcutText !== ""
                text: button.shortcutText
                color: button.textColor
                opacity: 0.72
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
        }
    }
}
