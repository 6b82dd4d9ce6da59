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

    readonly property string task: Session.rules.resolvedTask
    readonly property bool converting: Session.run.isConverting
    readonly property bool finished: Session.rules.showsFinishedMark
    readonly property string primaryAction: TaskControls.primaryAction(converting, finished)
    // Converting offers a target size behind a switch; reducing sizes asks for one.
    readonly property bool sizeOptional: task === "convert" || task === "imagesToPDF"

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
            text: "Back"
            helpText: "Back"
            enabled: !bar.converting
            onClicked: Session.leaveTaskMenu()
        }

        // The task's options take the room between Back and the buttons at the end, and wrap
        // onto a further line where the window is too narrow for them (converting photos to one
        // PDF of a target size, say), so that Close and the primary button are never pushed out
        // of the window. Every option is 28 points high, so a line's parts stay centred.
        Flow {
            id: taskOptions
            objectName: "taskOptions"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 12

            // convert: the format menu, the combine switch for photos made into PDF, the target size.
            SelectField {
                id: formatMenu
                objectName: "formatMenu"
                visible: bar.task === "convert"
                placeholder: "Format"
                fieldWidth: 120
                menuWidth: 152
                isDisabled: bar.converting
                options: TaskControls.formatOptions(Session.queue.sessionKind)
                selection: Session.options.selectedFormat
                onPicked: value => Session.options.selectedFormat = value
            }
            SmallSwitch {
                id: combineSwitch
                objectName: "combineSwitch"
                visible: bar.task === "convert" && Session.queue.sessionKind === "photo" && Session.options.selectedFormat === "pdf"
                height: 28
                text: "Combine into one file"
                font.pixelSize: 13
                enabled: !bar.converting
                checked: Session.options.combineIntoOneFile
                onToggled: Session.options.combineIntoOneFile = checked
            }

            // The target size: optional behind a switch for converting, required for reducing
            // sizes. The switch or label stays on one line with its editor.
            Row {
                visible: bar.sizeOptional || bar.task === "reduceSize"
                spacing: 12

                Text {
                    visible: bar.task === "reduceSize"
                    height: 28
                    verticalAlignment: Text.AlignVCenter
                    text: "Target size"
                    color: Theme.muted
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
                SmallSwitch {
                    id: sizeSwitch
                    objectName: "sizeSwitch"
                    visible: bar.sizeOptional
                    height: 28
                    text: "Target Size"
                    font.pixelSize: 13
                    enabled: !bar.converting
                    checked: Session.options.sizeEnabled
                    onToggled: Session.options.sizeEnabled = checked
                }
                Row {
                    id: sizeEditor
                    objectName: "sizeEditor"
                    visible: bar.task === "reduceSize" || (bar.sizeOptional && Session.options.sizeEnabled)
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
                            value: TaskControls.sanitizedTargetSize(Session.options.targetSizeText)
                            isFocused: bar.sizeFieldFocused
                            onEdited: clean => Session.options.targetSizeText = clean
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
                        selection: Session.options.targetSizeUnit
                        onPicked: value => Session.options.targetSizeUnit = value
                    }
                }
            }

            // crop: the ratio menu.
            Row {
                visible: bar.task === "crop"
                spacing: 12

                Text {
                    height: 28
                    verticalAlignment: Text.AlignVCenter
                    text: "Crop"
                    color: Theme.muted
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
                SelectField {
                    objectName: "cropMenu"
                    placeholder: "Crop"
                    fieldWidth: 146
                    menuWidth: 196
                    isDisabled: bar.converting
                    options: TaskControls.cropOptions()
                    selection: Session.options.photoCrop
                    icon: CropRatioIcon { slot: 16; ratio: parent && parent.option ? parent.option.ratio : 0 }
                    menuIcon: CropRatioIcon { slot: 30; ratio: parent && parent.option ? parent.option.ratio : 0 }
                    onPicked: value => Session.options.photoCrop = value
                }
            }

            // rename: the base name.
            Row {
                visible: bar.task === "rename"
                spacing: 12

                Text {
                    height: 28
                    verticalAlignment: Text.AlignVCenter
                    text: "Base name"
                    color: Theme.muted
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
                Rectangle {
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
                        text: Session.options.renameBaseName
                        onTextEdited: {
                            const kept = TaskControls.renameFieldText(text);
                            if (kept !== text) {
                                text = kept;
                                cursorPosition = text.length;
                            }
                            Session.options.renameBaseName = kept;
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
            }

            // The tasks without options explain themselves, cut short where the line is.
            Text {
                objectName: "taskExplanation"
                readonly property string explanation: TaskControls.taskTexts(bar.task).explanation ?? ""
                visible: explanation !== ""
                width: Math.min(implicitWidth, taskOptions.width)
                height: 28
                verticalAlignment: Text.AlignVCenter
                text: explanation
                color: Theme.muted
                font.pixelSize: 13
                font.weight: Font.Medium
                elide: Text.ElideRight
            }

            // removeDuplicates: the check's progress, then what it found.
            Row {
                objectName: "duplicateStatus"
                visible: bar.task === "removeDuplicates"
                width: taskOptions.width
                height: 28
                spacing: 8
                readonly property string summary: Session.duplicates.summary ?? ""
                ToolTip.visible: summary !== "" && summaryHover.hovered
                ToolTip.text: summary
                HoverHandler { id: summaryHover }
                BusyIndicator {
                    visible: Session.duplicates.isFinding === true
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
        }

        BarButton {
            objectName: "closeButton"
            Layout.alignment: Qt.AlignTop
            look: "quiet"
            square: true
            symbol: "xmark"
            helpText: "Close"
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
                enabled: bar.converting || bar.finished || Session.rules.canPressConvert
                onClicked: bar.pressPrimary()
            }
        }
    }
}
