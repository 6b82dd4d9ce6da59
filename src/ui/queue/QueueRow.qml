import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import QtQuick.Controls.Basic
import Kestrava

// One file of the list: its number and status, thumbnail, names, folder, note, failure, sizes and
// remove button; on video rows while adding subtitles, the subtitle target. The row is also where
// a dragged subtitle file is dropped. The values are the list model's roles.
Item {
    id: row
    objectName: "queueRow"

    required property int index
    required property string itemID
    required property string url
    required property string name
    required property string folder
    required property string kind
    required property string status
    required property double progress
    required property string message
    required property double originalBytes
    required property string originalSizeText
    required property string outputSizeText
    required property var outputs
    required property string targetName
    required property string likelySizeLabel
    required property bool likelySizeIsSmaller
    required property string note
    required property string subtitleName
    required property bool showsDuplicateTag

    // The number shown is the row's index plus this plus 1: cards number on from earlier cards.
    property int positionOffset: 0
    property bool showsDivider: true
    property bool subtitleMode: false
    property bool subtitleEnabled: true
    // The row the list's arrow keys are on, while the list has the keyboard focus.
    property bool isKeyboardCurrent: false
    // The rounded shape the row's tint stays inside: the card's inner edge at its ends, or the
    // visible part of a scrolled card, as the top and bottom in the row's own coordinates.
    // A rounded clip would need shaders the software scene graph lacks, so a hovered row at a
    // card's end rounds its own tint instead of being clipped. The default lies beyond the row.
    property real shapeTop: -Infinity
    property real shapeBottom: Infinity
    property real shapeRadius: 11
    readonly property int position: positionOffset + index + 1
    readonly property bool rowSubtitleMode: subtitleMode && kind === "video"
    readonly property bool isSubtitleTargeted: Session.windowState.subtitleHoverItemID === itemID
    readonly property bool isHovered: hover.hovered
    readonly property bool busy: status === "converting"

    // Asks the list to show the row's context menu at a point in the row.
    signal contextMenuRequested(real x, real y)

    implicitHeight: content.implicitHeight + 16

    Accessible.role: Accessible.ListItem
    Accessible.name: name + ", " + folder + (status !== "queued" ? ", " + status : "")
    Accessible.description: message
    width: ListView.view ? ListView.view.width : (parent ? parent.width : implicitWidth)

    HoverHandler {
        id: hover
    }

    // The tint, cut to the row and drawn inside the rounded shape. Where the shape's edge lies
    // within a radius of the row's, the corners there are rounded; elsewhere the shape reaches
    // past the cut and the tint is square.
    Item {
        anchors.fill: parent
        clip: true
        visible: tint.color.a > 0

        Rectangle {
            id: tint
            y: Math.max(row.shapeTop, -radius)
            width: parent.width
            height: Math.max(0, Math.min(row.shapeBottom, row.height + radius) - y)
            radius: row.shapeRadius
            color: row.isSubtitleTargeted ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.14)
                                          : row.isKeyboardCurrent ? Theme.faded(Theme.accent, 0.12)
                                          : (row.isHovered ? Theme.hover : "transparent")
            Behavior on color {
                ColorAnimation { duration: row.isSubtitleTargeted ? 160 : 120; easing.type: Easing.OutCubic }
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: 3
        radius: 8
        visible: row.isSubtitleTargeted
        color: "transparent"
        border.width: 1.5
        border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.7)
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => row.contextMenuRequested(eventPoint.position.x, eventPoint.position.y)
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 12

        Row {
            spacing: 6
            Layout.alignment: Qt.AlignVCenter
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(16, implicitWidth)
                horizontalAlignment: Text.AlignRight
                text: row.position
                color: Theme.muted
                font.pixelSize: 12
                font.weight: Font.Medium
                Accessible.name: String(row.position)
            }
            Item {
                objectName: "statusMark"
                anchors.verticalCenter: parent.verticalCenter
                visible: row.status !== "queued"
                width: 14
                height: 14

                SymbolIcon {
                    anchors.centerIn: parent
                    visible: row.status === "succeeded" || row.status === "failed" || row.status === "skipped"
                    symbol: row.status === "succeeded" ? "checkmark" : (row.status === "failed" ? "xmark" : "minus")
                    size: 10
                    color: row.status === "succeeded" ? Theme.success : (row.status === "failed" ? Theme.danger : Theme.muted)
                }

                // A small ring that fills as the file converts.
                Shape {
                    anchors.fill: parent
                    visible: row.busy
                    ShapePath {
                        strokeColor: Theme.faded(Theme.muted, 0.35)
                        strokeWidth: 2
                        fillColor: "transparent"
                        PathAngleArc { centerX: 7; centerY: 7; radiusX: 6; radiusY: 6; startAngle: 0; sweepAngle: 360 }
                    }
                    ShapePath {
                        strokeColor: Theme.accent
                        strokeWidth: 2
                        fillColor: "transparent"
                        capStyle: ShapePath.RoundCap
                        PathAngleArc {
                            centerX: 7; centerY: 7; radiusX: 6; radiusY: 6
                            startAngle: -90
                            sweepAngle: 360 * Math.max(0, Math.min(1, row.progress))
                        }
                    }
                }
            }
        }

        MediaThumbnailView {
            Layout.alignment: Qt.AlignVCenter
            path: row.url
            kind: row.kind
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            RowLayout {
                Layout.fillWidth: true
                spacing: 0
                Text {
                    objectName: "sourceName"
                    Layout.fillWidth: row.targetName === ""
                    // Whole pixels: a layout that rounds the width down would cut a name that fits.
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                    text: row.name
                    color: Theme.text
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    // A name cut in the middle shows whole in the help text.
                    ToolTip.visible: truncated && nameHover.hovered
                    ToolTip.delay: 600
                    ToolTip.text: row.name
                    HoverHandler { id: nameHover }
                }
                Text {
                    visible: row.targetName !== ""
                    text: " -> "
                    color: Theme.muted
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
                Text {
                    objectName: "targetName"
                    visible: row.targetName !== ""
                    Layout.fillWidth: true
                    // Whole pixels: a layout that rounds the width down would cut a name that fits.
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                    text: row.targetName
                    color: Theme.text
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    ToolTip.visible: truncated && targetHover.hovered
                    ToolTip.delay: 600
                    ToolTip.text: row.targetName
                    HoverHandler { id: targetHover }
                }
                Rectangle {
                    objectName: "duplicateTag"
                    visible: row.showsDuplicateTag
                    Layout.leftMargin: 6
                    implicitWidth: tagText.implicitWidth + 12
                    implicitHeight: tagText.implicitHeight + 4
                    radius: height / 2
                    color: Theme.duplicate
                    Accessible.name: qsTr("duplicated")
                    Text {
                        id: tagText
                        anchors.centerIn: parent
                        text: qsTr("duplicated")
                        color: "white"
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
            }

            Text {
                Layout.fillWidth: true
                text: row.folder
                color: Theme.muted
                font.pixelSize: 11
                elide: Text.ElideMiddle
                maximumLineCount: 1
                // The whole path is the help text always, cut or not: the line names only
                // where the file lies, and a person may want to read or check all of it.
                ToolTip.visible: folderHover.hovered
                ToolTip.delay: 600
                ToolTip.text: row.folder
                HoverHandler { id: folderHover }
            }
            Text {
                objectName: "noteLine"
                Layout.fillWidth: true
                visible: row.note !== ""
                text: row.note
                color: Theme.muted
                font.pixelSize: 11
                elide: Text.ElideMiddle
                maximumLineCount: 1
                ToolTip.visible: noteHover.hovered
                ToolTip.text: row.note
                HoverHandler { id: noteHover }
            }
            Text {
                objectName: "messageLine"
                Layout.fillWidth: true
                visible: (row.status === "failed" || row.status === "skipped") && row.message !== ""
                text: row.message
                color: row.status === "failed" ? Theme.danger : Theme.muted
                font.pixelSize: 11
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }

        Loader {
            Layout.alignment: Qt.AlignVCenter
            active: row.rowSubtitleMode
            visible: active
            sourceComponent: SubtitleControls {
                itemID: row.itemID
                subtitleName: row.subtitleName
                isTargeted: row.isSubtitleTargeted
                subtitleEnabled: row.subtitleEnabled
            }
        }

        Row {
            id: sizeColumn
            objectName: "sizeColumn"
            Layout.alignment: Qt.AlignVCenter
            spacing: 6
            readonly property string after: {
                if (row.outputSizeText !== "")
                    return row.outputSizeText;
                if (!row.busy && row.likelySizeLabel !== "")
                    return row.likelySizeLabel;
                return row.busy ? "…" : "";
            }
            readonly property bool afterIsStrong: row.outputSizeText !== "" || (!row.busy && row.likelySizeLabel !== "" && row.likelySizeIsSmaller)
            Accessible.name: originalText.text + (after !== "" ? " to " + after : "")

            Text {
                id: originalText
                anchors.verticalCenter: parent.verticalCenter
                text: row.originalSizeText
                color: Theme.muted
                font.pixelSize: 12
            }
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: sizeColumn.after !== ""
                symbol: "arrow-right"
                size: 9
                color: Theme.muted
            }
            Text {
                objectName: "afterSize"
                anchors.verticalCenter: parent.verticalCenter
                visible: sizeColumn.after !== ""
                text: sizeColumn.after
                color: sizeColumn.afterIsStrong ? Theme.text : Theme.muted
                font.pixelSize: 12
                ToolTip.visible: afterHover.hovered && row.outputSizeText === "" && !row.busy && row.likelySizeLabel !== ""
                //: %1 is the size the file will likely have after the run, such as 1.5 MB.
                ToolTip.text: row.likelySizeIsSmaller ? qsTr("Likely %1").arg(row.likelySizeLabel)
                                                      //: %1 is the file's own size, which the run keeps.
                                                      : qsTr("Stays %1").arg(row.likelySizeLabel)
                HoverHandler { id: afterHover }
            }
        }

        AbstractButton {
            objectName: "removeButton"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 22
            implicitHeight: 22
            enabled: !row.busy
            opacity: enabled ? 1 : 0.35
            focusPolicy: Qt.NoFocus
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: qsTr("Remove")
            Accessible.name: qsTr("Remove")
            contentItem: Item {
                SymbolIcon {
                    anchors.centerIn: parent
                    symbol: "xmark"
                    size: 9
                    color: row.isHovered ? Theme.text : Theme.muted
                }
            }
            HoverHandler { cursorShape: parent.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }
            onClicked: Session.removeItem(row.itemID)
        }
    }

    Rectangle {
        visible: row.showsDivider
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        height: 1
        color: Theme.line
    }

    // Subtitle files dropped on a video row attach to it; the window's own drop handling is told
    // through the claim that this drop is taken.
    DropArea {
        anchors.fill: parent
        enabled: row.rowSubtitleMode
        readonly property bool isEnabled: row.rowSubtitleMode && row.subtitleEnabled

        onEntered: drag => {
            if (!isEnabled || !SubtitleDropClaim.offersSubtitle(drag.urls)) {
                drag.accepted = false;
                return;
            }
            drag.accept(Qt.CopyAction);
            const id = row.itemID;
            Qt.callLater(() => {
                Session.windowState.dropTargeted = false;
                Session.windowState.subtitleHoverItemID = id;
            });
        }
        onExited: {
            const id = row.itemID;
            Qt.callLater(() => {
                if (Session.windowState.subtitleHoverItemID === id)
                    Session.windowState.subtitleHoverItemID = "";
            });
        }
        onDropped: drop => {
            if (!isEnabled) {
                drop.accepted = false;
                return;
            }
            SubtitleDropClaim.claim();
            const files = SubtitleDropClaim.localFiles(drop.urls);
            drop.accept(Qt.CopyAction);
            const id = row.itemID;
            const window = row.Window.window;
            Qt.callLater(() => {
                Session.windowState.subtitleHoverItemID = "";
                Session.windowState.dropTargeted = false;
                if (window)
                    window.requestActivate();
                Session.queue.attachDroppedSubtitles(files, id);
            });
        }
    }
}
