import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Kestrava

// The bar under the list: the task choices while no task is open, else the open task's few
// options and the primary button (Convert, Stop or Done). Everything it shows comes from the
// session; the bar keeps only which of its two text fields is being edited.
Item {
    id: bar

    property bool sizeFieldFocused: false
    property bool baseNameFocused: false

    readonly property string task: Session.resolvedTask
    readonly property bool converting: Session.isConverting
    readonly property bool finished: Session.showsFinishedMark
    readonly property string primaryAction: TaskControls.primaryAction(converting, finished)

    // Presses the primary button, as Ctrl+S does in every state.
    function pressPrimary() {
        if (primaryAction === "stop") {
            Session.cancelConversion();
        } else if (primaryAction === "convert" && Session.canPressConvert) {
            Session.startConversion();
        }
    }

    implicitHeight: task === "" ? menuColumn.implicitHeight : taskRow.implicitHeight

    Connections {
        target: Session
        function onIsConvertingChanged() {
            if (Session.isConverting) {
                bar.sizeFieldFocused = false;
                bar.baseNameFocused = false;
                if (sizeInput.activeFocus || baseNameInput.activeFocus)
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
                text: "What do you want to do?"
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
                model: Session.taskChoices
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
            look: "quiet"
            symbol: "chevron-left"
            text: "Back"
            helpText: "Back"
            enabled: !bar.converting
            onClicked: Session.leaveTaskMenu()
        }

        // convert: the format menu, the combine switch for photos made into PDF, the target size.
        SelectField {
            id: formatMenu
            objectName: "formatMenu"
            visible: bar.task === "convert"
            placeholder: "Format"
            fieldWidth: 120
            menuWidth: 152
            isDisabled: bar.converting
            options: TaskControls.formatOptions(Session.sessionKind)
            selection: Session.selectedFormat
            onPicked: value => Session.selectedFormat = value
        }
        SmallSwitch {
            id: combineSwitch
            objectName: "combineSwitch"
            visible: bar.task === "convert" && Session.sessionKind === "photo" && Session.selectedFormat === "pdf"
            text: "Combine into one file"
            font.pixelSize: 13
            enabled: !bar.converting
            checked: Session.combineIntoOneFile
            onToggled: Session.combineIntoOneFile = checked
        }

        // The target size: optional behind a switch for converting, required for reducing sizes.
        Text {
            visible: bar.task === "reduceSize"
            text: "Target size"
            color: Theme.muted
            font.pixelSize: 13
            font.weight: Font.Medium
        }
        SmallSwitch {
            id: sizeSwitch
            objectName: "sizeSwitch"
            visible: bar.task === "convert" || bar.task === "imagesToPDF"
            text: "Target Size"
            font.pixelSize: 13
            enabled: !bar.converting
            checked: Session.sizeEnabled
            onToggled: Session.sizeEnabled = checked
        }
        Row {
            id: sizeEditor
            objectName: "sizeEditor"
            visible: bar.task === "reduceSize" || (sizeSwitch.visible && Session.sizeEnabled)
            spacing: 8

            Rectangle {
                width: 64
                height: 28
                radius: 8
                color: Theme.fill
                border.width: 1
                border.color: sizeInput.activeFocus ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.55)
                                                    : Theme.faded(Theme.line, 0.7)
                TargetSizeField {
                    id: sizeInput
                    objectName: "sizeField"
                    anchors.fill: parent
                    anchors.margins: 8
                    enabled: !bar.converting
                    value: TaskControls.sanitizedTargetSize(Session.targetSizeText)
                    isFocused: bar.sizeFieldFocused
                    onEdited: clean => Session.targetSizeText = clean
                    onFocusChange: focused => bar.sizeFieldFocused = focused
                }
                Text {
                    anchors.centerIn: parent
                    visible: sizeInput.text === "" && !sizeInput.activeFocus
                    text: "None"
                    color: Theme.muted
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
            }
            SelectField {
                id: unitMenu
                objectName: "unitMenu"
                placeholder: "Unit"
                fieldWidth: 76
                menuWidth: 88
                isDisabled: bar.converting
                options: TaskControls.unitOptions(bar.task)
                selection: Session.targetSizeUnit
                onPicked: value => Session.targetSizeUnit = value
            }
        }

        // crop: the ratio menu.
        Text {
            visible: bar.task === "crop"
            text: "Crop"
            color: Theme.muted
            font.pixelSize: 13
            font.weight: Font.Medium
        }
        SelectField {
            objectName: "cropMenu"
            visible: bar.task === "crop"
            placeholder: "Crop"
            fieldWidth: 146
            menuWidth: 196
            isDisabled: bar.converting
            options: TaskControls.cropOptions()
            selection: Session.photoCrop
            icon: CropRatioIcon { slot: 16; ratio: parent && parent.option ? parent.option.ratio : 0 }
            menuIcon: CropRatioIcon { slot: 30; ratio: parent && parent.option ? parent.option.ratio : 0 }
            onPicked: value => Session.photoCrop = value
        }

        // rename: the base name.
        Text {
            visible: bar.task === "rename"
            text: "Base name"
            color: Theme.muted
            font.pixelSize: 13
            font.weight: Font.Medium
        }
        Rectangle {
            visible: bar.task === "rename"
            width: 200
            height: 28
            radius: 8
            color: Theme.fill
            border.width: 1
            border.color: baseNameInput.activeFocus ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.55)
                                                    : Theme.faded(Theme.line, 0.7)
            TextInput {
                id: baseNameInput
                objectName: "baseNameField"
                anchors.fill: parent
                anchors.margins: 8
                verticalAlignment: TextInput.AlignVCenter
                clip: true
                enabled: !bar.converting
                color: Theme.text
                selectionColor: Theme.accent
                font.pixelSize: 13
                font.weight: Font.Medium
                text: Session.renameBaseName
                onTextEdited: {
                    const kept = TaskControls.renameFieldText(text);
                    if (kept !== text) {
                        text = kept;
                        cursorPosition = text.length;
                    }
                    Session.renameBaseName = kept;
                }
                activeFocusOnTab: true
                Accessible.role: Accessible.EditableText
                Accessible.name: "Base name"
                onActiveFocusChanged: bar.baseNameFocused = activeFocus
                Keys.onReturnPressed: focus = false
                Keys.onEscapePressed: focus = false
            }
            Text {
                anchors.fill: baseNameInput
                verticalAlignment: Text.AlignVCenter
                visible: baseNameInput.text === ""
                text: "Name"
                color: Theme.muted
                font: baseNameInput.font
            }
        }

        // The tasks without options explain themselves.
        Text {
            objectName: "taskExplanation"
            readonly property string explanation: {
                switch (bar.task) {
                case "combinePDFs": return "Merges every PDF into one file, in the order shown.";
                case "addSubtitle": return "Drop a subtitle on +, or click + to browse.";
                case "extractMusic": return "Saves each video’s audio as an MP3.";
                default: return "";
                }
            }
            visible: explanation !== ""
            text: explanation
            color: Theme.muted
            font.pixelSize: 13
            font.weight: Font.Medium
            elide: Text.ElideRight
            Layout.fillWidth: visible
            Layout.minimumWidth: 40
        }

        // removeDuplicates: the check's progress, then what it found.
        Row {
            objectName: "duplicateStatus"
            visible: bar.task === "removeDuplicates"
            spacing: 8
            Layout.fillWidth: visible
            Layout.minimumWidth: 40
            readonly property string summary: Session.duplicateSummary ?? ""
            ToolTip.visible: summary !== "" && summaryHover.hovered
            ToolTip.text: summary
            HoverHandler { id: summaryHover }
            BusyIndicator {
                visible: Session.isFindingDuplicates === true
                running: visible
                width: 16
                height: 16
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x
                text: parent.summary
                color: Theme.muted
                font.pixelSize: 13
                font.weight: Font.Medium
                elide: Text.ElideRight
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 8
        }

        BarButton {
            objectName: "closeButton"
            look: "quiet"
            square: true
            symbol: "xmark"
            helpText: "Close"
            enabled: !bar.converting
            onClicked: Session.leaveTaskMenu()
        }

        Loader {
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
                    text: "Done"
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
                enabled: bar.converting || bar.finished || Session.canPressConvert
                onClicked: bar.pressPrimary()
            }
        }
    }
}
