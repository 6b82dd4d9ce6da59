import QtQuick
import QtQuick.Controls.Basic
import Kestrava

// The notice card over the top of the window. It slides in from the top edge while fading in
// and growing from 96 %, and leaves by sliding up while fading; a new notice replacing the old
// one slides in again. Only its Undo takes a click (a notice after a run or a removal offers it);
// every click, that one too, reaches the window's click watcher, which dismisses the card.
Item {
    id: banner

    readonly property bool present: !!Session.notices.toast
    // The last notice shown, kept while the card leaves.
    property string shownText: ""
    property bool shownError: false
    property string shownID: ""
    // The operation the card's Undo undoes; empty shows no Undo.
    property string shownUndoID: ""
    // 0 while hidden or leaving, 1 when in place.
    property real entrance: 0

    implicitHeight: present ? holder.y + holder.height + 18 : 0

    function follow() {
        const toast = Session.notices.toast
        if (!toast) {
            entrance = 0
            return
        }
        const replacing = shownID !== "" && shownID !== toast.id && entrance > 0
        shownText = WindowLanguage.phrase(toast.phrase)
        shownError = toast.isError
        shownID = toast.id
        shownUndoID = toast.undoID || ""
        if (replacing) {
            entranceAnimation.enabled = false
            entrance = 0
            entranceAnimation.enabled = true
        }
        entrance = 1
    }

    Connections {
        target: Session.notices
        function onToastChanged() { banner.follow() }
    }
    Component.onCompleted: follow()

    Behavior on entrance {
        id: entranceAnimation
        // Close to a spring with a 0.38 s response and a damping fraction of 0.84.
        NumberAnimation { duration: 380; easing.type: Easing.OutCubic }
    }

    // Carries the entrance: the card and its shadow slide, fade and grow together.
    Item {
        id: holder

        readonly property real maxWidth: Math.min(480, banner.width - 48)

        visible: banner.entrance > 0.001
        width: card.width
        height: card.height
        x: (banner.width - width) / 2
        y: 14 - (1 - banner.entrance) * (height + 14)
        opacity: banner.entrance
        transform: Scale {
            origin.x: holder.width / 2
            origin.y: 0
            xScale: 0.96 + 0.04 * banner.entrance
            yScale: 0.96 + 0.04 * banner.entrance
        }

        // The card's soft shadow, 8 points lower: a blur of 18 points drawn as eight faint
        // rounded rectangles grown or shrunk by steps that follow the blur's bell curve, so the
        // layers add up to the blur's gradient round the card's edge. Plain shapes draw the same
        // with every scene renderer; a real blur needs shaders the software one lacks.
        Repeater {
            model: [-8.5, -5, -3, -1, 1, 3, 5, 8.5]
            Rectangle {
                required property real modelData
                x: card.x - modelData
                y: card.y + 8 - modelData
                width: card.width + 2 * modelData
                height: card.height + 2 * modelData
                radius: Math.max(0, card.radius + modelData)
                color: Theme.faded(Theme.menuShadow, 1 / 8)
            }
        }

        Rectangle {
            id: card
            objectName: "toastCard"
            Accessible.role: Accessible.AlertMessage
            Accessible.name: banner.shownText

            width: Math.min(holder.maxWidth, row.implicitWidth + 2 * 14)
            height: row.implicitHeight + 2 * 12
            radius: 12
            color: Theme.fill
            border.width: 1
            border.color: banner.shownError ? Theme.faded(Theme.danger, 0.4) : Theme.line

            Row {
                id: row
                x: 14
                y: 12
                spacing: 10

                TintedIcon {
                    source: banner.shownError ? "icons/exclamation-circle-fill.svg" : "icons/info-circle-fill.svg"
                    color: banner.shownError ? Theme.danger : Theme.muted
                    size: 17
                    y: Math.max(0, (message.firstLineHeight - size) / 2)
                }
                Text {
                    id: message
                    objectName: "toastText"

                    readonly property real firstLineHeight: fontMetrics.height

                    width: Math.min(implicitWidth, holder.maxWidth - 2 * 14 - 17 - row.spacing
                                    - (undoButton.visible ? undoButton.width + row.spacing : 0))
                    text: banner.shownText
                    wrapMode: Text.Wrap
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: Theme.text

                    FontMetrics {
                        id: fontMetrics
                        font: message.font
                    }
                }
                AbstractButton {
                    id: undoButton
                    objectName: "toastUndo"
                    visible: banner.shownUndoID !== ""
                    enabled: !Session.history.isUndoing && !Session.run.isConverting
                    text: qsTr("Undo")
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    padding: 0
                    y: Math.max(0, (message.firstLineHeight - implicitHeight) / 2)
                    opacity: enabled ? (pressed ? 0.6 : 1) : 0.45
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    onClicked: Session.history.undo(banner.shownUndoID)
                    contentItem: Text {
                        text: undoButton.text
                        font: undoButton.font
                        color: Theme.accent
                    }
                    background: null

                    PointingHand {
                        handEnabled: undoButton.enabled
                    }
                }
            }
        }
    }
}
