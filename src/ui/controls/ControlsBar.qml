import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Kestrava

// The bar under the list: the task choices while no task is open, else the open task's few
// options (TaskOptionsView) and the primary button (Convert, Stop or Done). Everything it shows
// comes from the session.
Item {
    id: bar

    readonly property string task: Session.rules.resolvedTask
    readonly property bool converting: Session.run.isConverting
    readonly property bool finished: Session.rules.showsFinishedMark
    readonly property string primaryAction: TaskControls.primaryAction(converting, finished)

    // Presses the primary button, as Ctrl+S does in every state.
    function pressPrimary() {
        if (primaryAction === "stop") {
            Session.cancelConversion();
        } else if (primaryAction === "convert" && Session.rules.canPressConvert) {
            Session.startConversion();
        }
    }

    implicitHeight: task === "" ? menuColumn.implicitHeight : taskRow.implicitHeight

    Connections {
        target: Session.run
        function onIsConvertingChanged() {
            if (Session.run.isConverting) {
                taskOptions.sizeFieldFocused = false;
                taskOptions.baseNameFocused = false;
                if (taskOptions.editing)
                    bar.forceActiveFocus();
            }
        }
    }

    // The window's only owner of Ctrl+S. The menu's Convert command shows the keys but does not
    // bind them: two bindings of one sequence make Qt treat every press as ambiguous.
    Shortcut {
        objectName: "primaryShortcut"
        sequence: "Ctrl+S"
        context: Qt.WindowShortcut
        onActivated: bar.pressPrimary()
    }

    ColumnLayout {
        id: menuColumn
        visible: bar.task === ""
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Text {
                text: qsTr("What do you want to do?")
                color: Theme.text
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 8
            }
            Loader {
                active: bar.task === "" && (bar.converting || bar.finished)
                visible: active
                sourceComponent: primaryButtonComponent
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: Session.rules.taskChoices
                delegate: BarButton {
                    required property string modelData
                    objectName: "task-" + modelData
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    look: "task"
                    prominent: modelData === "convert"
                    text: TaskControls.taskLabel(modelData)
                    enabled: !bar.converting
                    onClicked: Session.openTask(modelData)
                }
            }
        }
    }

    RowLayout {
        id: taskRow
        visible: bar.task !== ""
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12

        BarButton {
            objectName: "backButton"
            Layout.alignment: Qt.AlignTop
            look: "quiet"
            symbol: "chevron-left"
            text: qsTr("Back")
            helpText: qsTr("Back")
            enabled: !bar.converting
            onClicked: Session.leaveTaskMenu()
        }

        // The task's options take the room between Back and the buttons at the end, so that Close
        // and the primary button are never pushed out of the window.
        TaskOptionsView {
            id: taskOptions
            objectName: "taskOptions"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            task: bar.task
            converting: bar.converting
        }

        BarButton {
            objectName: "closeButton"
            Layout.alignment: Qt.AlignTop
            look: "quiet"
            square: true
            symbol: "xmark"
            helpText: qsTr("Close")
            enabled: !bar.converting
            onClicked: Session.leaveTaskMenu()
        }

        Loader {
            Layout.alignment: Qt.AlignTop
            active: bar.task !== ""
            sourceComponent: primaryButtonComponent
        }
    }

    // The primary control in either row: the done mark after a clean run, else the button.
    Component {
        id: primaryButtonComponent
        Item {
            implicitWidth: bar.finished && !bar.converting ? doneMark.implicitWidth : button.implicitWidth
            implicitHeight: 28
            Row {
                id: doneMark
                objectName: "doneMark"
                visible: bar.finished && !bar.converting
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 10
                rightPadding: 10
                spacing: 6
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "checkmark"
                    size: 12
                    color: Theme.success
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Done")
                    color: Theme.success
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
            }
            BarButton {
                id: button
                objectName: "primaryButton"
                visible: !doneMark.visible
                look: "primary"
                primaryKind: bar.primaryAction
                text: TaskControls.primaryTitle(bar.converting, bar.finished, bar.task)
                shortcutText: TaskControls.primaryShortcut(bar.converting, bar.finished)
                helpText: TaskControls.primaryHelp(bar.converting, bar.finished, bar.task)
                enabled: bar.converting || bar.finished || Session.rules.canPressConvert
                onClicked: bar.pressPrimary()
            }
        }
    }
}
