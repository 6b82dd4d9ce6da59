import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Kestrava

// The main window's content: the header, the progress strip and the work area, with the notice
// banner over the top and the settings sheet. Everything shown comes from the session.
Item {
    id: content

    readonly property bool showsHeader: Session.queue.sessionKind !== "" || Session.queue.itemCount > 0
    readonly property bool showsProgress: Session.run.isConverting || Session.queue.isScanning
    // The line under the progress bar.
    readonly property string progressText: progressLabel(Session.queue.isScanning, Session.run.overallProgress,
                                                         Session.rules.resolvedTask,
                                                         Session.rules.combinesPhotosIntoOnePDF)

    // The words come from the open task's row of the task table.
    function progressLabel(scanning, progress, task, combiningPhotos) {
        return TaskControls.progressLabel(scanning, progress, task, combiningPhotos)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            id: header
            objectName: "header"
            visible: content.showsHeader
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 12

            ListTitle {
                visible: Session.queue.sessionKind !== ""
                Layout.fillWidth: true
                Layout.minimumWidth: 0
            }
            Item {
                Layout.fillWidth: true
                visible: Session.queue.sessionKind === ""
            }
            QuietTextButton {
                objectName: "addButton"
                visible: Session.queue.itemCount > 0
                text: qsTr("Add")
                enabled: !Session.queue.isPickingFiles && !Session.run.isConverting
                onClicked: Session.addFiles()
            }
            QuietTextButton {
                objectName: "clearButton"
                visible: Session.queue.itemCount > 0
                text: qsTr("Clear")
                enabled: !Session.run.isConverting
                onClicked: Session.clearQueue()
            }
        }
        Rectangle {
            visible: content.showsHeader
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.line
        }

        ColumnLayout {
            objectName: "progressStrip"
            visible: content.showsProgress
            Layout.fillWidth: true
            Layout.margins: 10
            spacing: 6

            ProgressBar {
                Layout.fillWidth: true
                // The bar fills in the accent colour, like every highlight of the window.
                palette.dark: Theme.accent
                indeterminate: Session.queue.isScanning
                from: 0
                to: 1
                value: Session.run.overallProgress
            }
            Text {
                objectName: "progressLabel"
                Layout.fillWidth: true
                text: content.progressText
                font.pixelSize: 11
                color: Theme.muted
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        Item {
            id: workArea
            Layout.fillWidth: true
            Layout.fillHeight: true

            // Lies under the views, so a drop that a row takes for itself never reaches it.
            MediaDropArea {
                objectName: "mediaDropArea"
                anchors.fill: parent
            }

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 20
                spacing: 12

                DropZoneView {
                    visible: Session.queue.itemCount === 0
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                }
                QueueView {
                    visible: Session.queue.itemCount > 0
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                }
                ControlsBar {
                    visible: Session.queue.itemCount > 0
                    Layout.fillWidth: true
                }
            }
        }
    }

    // The one notice card. It lies in the window's overlay above every popup, so it shows over
    // the settings sheet too without a second card drawn inside the sheet.
    ToastBanner {
        parent: T.Overlay.overlay
        z: 1000
        anchors.top: parent ? parent.top : undefined
        anchors.left: parent ? parent.left : undefined
        anchors.right: parent ? parent.right : undefined
    }

    SettingsSheet {}
    HistorySheet {}
}
