import QtQuick
import QtQuick.Controls.Basic
import Kestrava

// A video row's subtitle target while subtitles are being added: the plus button (browse, or the
// place to drop a subtitle), then the attached subtitle's name with its remove button, or the
// "Release to …" capsule while a subtitle is dragged over the row.
Row {
    id: controls

    property string itemID
    property string subtitleName
    property bool isTargeted: false
    property bool subtitleEnabled: true

    readonly property bool hasSubtitle: subtitleName !== ""

    spacing: 6

    Item {
        id: plus
        objectName: "subtitlePlus"
        width: 28
        height: 28
        anchors.verticalCenter: parent.verticalCenter
        opacity: controls.subtitleEnabled ? 1 : 0.35

        Accessible.role: Accessible.Button
        Accessible.name: controls.hasSubtitle ? qsTr("Replace subtitle") : qsTr("Add subtitle")
        ToolTip.visible: plusMouse.containsMouse
        ToolTip.delay: 600
        ToolTip.text: Accessible.name

        // The glow while a subtitle hovers over the row; wider while the pulse is large.
        Rectangle {
            readonly property real glow: disc.scale > 1.05 ? 8 : 2
            visible: controls.isTargeted
            anchors.centerIn: parent
            width: disc.width * disc.scale + 2 * glow
            height: width
            radius: width / 2
            color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.45)
            opacity: 0.5
        }

        Rectangle {
            id: disc
            anchors.fill: parent
            radius: width / 2
            color: controls.isTargeted ? Theme.accent : Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.14)
            border.width: controls.isTargeted ? 2 : 1
            border.color: controls.isTargeted ? Qt.rgba(1, 1, 1, 0.9) : Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.4)

            SymbolIcon {
                anchors.centerIn: parent
                symbol: controls.hasSubtitle ? "text-badge-plus" : "plus"
                size: 13
                color: controls.isTargeted ? "white" : Theme.accent
            }

            SequentialAnimation on scale {
                running: controls.isTargeted
                loops: Animation.Infinite
                NumberAnimation { from: 1; to: 1.18; duration: 420; easing.type: Easing.InOutQuad }
                NumberAnimation { from: 1.18; to: 1; duration: 420; easing.type: Easing.InOutQuad }
                onRunningChanged: if (!running) disc.scale = 1
            }
        }

        MouseArea {
            id: plusMouse
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: controls.subtitleEnabled ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: if (controls.subtitleEnabled) Session.queue.pickSubtitle(controls.itemID)
        }
    }

    Rectangle {
        objectName: "releaseCapsule"
        visible: controls.isTargeted
        anchors.verticalCenter: parent.verticalCenter
        width: releaseText.implicitWidth + 16
        height: releaseText.implicitHeight + 6
        radius: height / 2
        color: Theme.accent
        Text {
            id: releaseText
            anchors.centerIn: parent
            text: controls.hasSubtitle ? qsTr("Release to replace") : qsTr("Release to add")
            color: "white"
            font.pixelSize: 11
            font.weight: Font.DemiBold
        }
    }

    Text {
        visible: !controls.isTargeted && controls.hasSubtitle
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, 120)
        text: controls.subtitleName
        color: Theme.muted
        font.pixelSize: 11
        elide: Text.ElideMiddle
        maximumLineCount: 1
    }

    AbstractButton {
        objectName: "removeSubtitle"
        visible: !controls.isTargeted && controls.hasSubtitle
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 16
        enabled: controls.subtitleEnabled
        opacity: enabled ? 1 : 0.35
        focusPolicy: Qt.NoFocus
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: qsTr("Remove subtitle")
        Accessible.name: qsTr("Remove subtitle")
        hoverEnabled: true
        contentItem: Item {
            SymbolIcon {
                anchors.centerIn: parent
                symbol: "xmark"
                size: 8
                color: Theme.muted
            }
        }
        HoverHandler { cursorShape: parent.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }
        onClicked: Session.queue.clearSubtitle(controls.itemID)
    }
}
