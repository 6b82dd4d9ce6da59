import QtQuick
import Kestrava

// The large target shown while the list is empty: it invites a drop and opens the open panel on
// a click. It only draws the drag state; the work area's drop handler takes the drop itself.
Item {
    id: zone

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Add files: drop photos, videos, PDFs, or a folder, or click to browse")
    Accessible.onPressAction: if (zone.canAdd) Session.addFiles()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            if (zone.canAdd)
                Session.addFiles();
            event.accepted = true;
        }
    }

    readonly property bool canAdd: !Session.queue.isPickingFiles && !Session.run.isConverting
    readonly property bool isHovered: hover.hovered && canAdd
    readonly property bool lit: isHovered || Session.windowState.dropTargeted
    readonly property color fillColor: Session.windowState.dropTargeted ? Theme.faded(Theme.accent, 0.12)
                                                            : isHovered ? Theme.faded(Theme.accent, 0.08)
                                                                        : "transparent"

    Rectangle {
        id: card
        anchors.fill: parent
        radius: 12
        color: zone.fillColor
        border.width: 1
        border.color: zone.lit ? Theme.faded(Theme.accent, 0.45) : "transparent"
        scale: zone.lit ? 1.01 : 1

        Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
        Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutQuad } }
        Behavior on border.color { ColorAnimation { duration: 150; easing.type: Easing.OutQuad } }

        Column {
            anchors.centerIn: parent
            spacing: 10

            TintedIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                source: "icons/tray-arrow-down.svg"
                size: 34
                color: zone.lit ? Theme.accent : Theme.muted
                transform: Translate {
                    y: zone.lit ? 2 : 0
                    Behavior on y { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
                }
            }
            Text {
                objectName: "dropZoneTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                text: Session.windowState.dropTargeted ? qsTr("Release to add") : qsTr("Drop photos, videos, PDFs, or a folder")
                font.pixelSize: 16
                font.weight: Font.Medium
                color: Theme.text
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("or click to browse")
                font.pixelSize: 13
                color: Theme.muted
            }
        }
    }

    FocusRing {
        anchors.margins: 2
        cornerRadius: 10
    }

    HoverHandler {
        id: hover
        cursorShape: zone.canAdd ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
    TapHandler {
        onTapped: {
            if (zone.canAdd)
                Session.addFiles()
        }
    }
}
