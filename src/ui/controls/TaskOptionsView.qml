import QtQuick
import QtQuick.Controls.Basic
import Kestrava

// The open task's options in the controls bar: the output type, the target size, the crop
// ratio, removing the location, the base name, or the task's one-line explanation and the
// duplicate check's progress.
// A new task with options adds its editor here; everything else it needs comes from its row in
// the task table. The options take the room they are given and wrap onto a further line where
// the window is too narrow for them. Every option is 28 points high, so a line's parts stay
// centred.
Flow {
    id: view

    // The open task's raw value, and whether a run is going on (every editor is off then).
    property string task: ""
    property bool converting: false
    // Which of the two text fields is being edited; the bar clears both when a run starts.
    property bool sizeFieldFocused: false
    property bool baseNameFocused: false
    // Whether one of the text fields holds the keyboard focus.
    readonly property bool editing: sizeInput.activeFocus || baseNameInput.activeFocus
    // Converting offers a target size behind a switch; reducing sizes asks for one.
    readonly property bool sizeOptional: task === "convert" || task === "imagesToPDF"

    spacing: 12

    // convert: the format menu, the combine switch for photos made into PDF, the target size.
    SelectField {
        id: formatMenu
        objectName: "formatMenu"
        visible: view.task === "convert"
        placeholder: qsTr("Format")
        fieldWidth: 120
        menuWidth: 152
        isDisabled: view.converting
        options: TaskControls.formatOptions(Session.queue.sessionKind)
        selection: Session.options.selectedFormat
        onPicked: value => Session.options.selectedFormat = value
    }
    SmallSwitch {
        id: combineSwitch
        objectName: "combineSwitch"
        visible: view.task === "convert" && Session.queue.sessionKind === "photo" && Session.options.selectedFormat === "pdf"
        height: 28
        text: qsTr("Combine into one file")
        font.pixelSize: 13
        enabled: !view.converting
        checked: Session.options.combineIntoOneFile
        onToggled: Session.options.combineIntoOneFile = checked
    }
    // A note, in the explanations' words, when the chosen type cannot keep a photo's details.
    Text {
        objectName: "formatNote"
        readonly property string note: view.task === "convert"
                                        ? TaskControls.formatNote(Session.queue.sessionKind, Session.options.selectedFormat ?? "")
                                        : ""
        visible: note !== ""
        width: Math.min(implicitWidth, view.width)
        height: 28
        verticalAlignment: Text.AlignVCenter
        text: note
        color: Theme.muted
        font.pixelSize: 13
        font.weight: Font.Medium
        elide: Text.ElideRight
        ToolTip.visible: truncated && noteHover.hovered
        ToolTip.delay: 600
        ToolTip.text: note
        HoverHandler { id: noteHover }
        Accessible.role: Accessible.StaticText
        Accessible.name: note
    }

    // The target size: optional behind a switch for converting, required for reducing
    // sizes. The switch or label stays on one line with its editor.
    Row {
        visible: view.sizeOptional || view.task === "reduceSize"
        spacing: 12

        Text {
            visible: view.task === "reduceSize"
            height: 28
            verticalAlignment: Text.AlignVCenter
            text: qsTr("Target size")
            color: Theme.muted
            font.pixelSize: 13
            font.weight: Font.Medium
        }
        SmallSwitch {
            id: sizeSwitch
            objectName: "sizeSwitch"
            visible: view.sizeOptional
            height: 28
            text: qsTr("Target Size")
            font.pixelSize: 13
            enabled: !view.converting
            checked: Session.options.sizeEnabled
            onToggled: Session.options.sizeEnabled = checked
        }
        Row {
            id: sizeEditor
            objectName: "sizeEditor"
            visible: view.task === "reduceSize" || (view.sizeOptional && Session.options.sizeEnabled)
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
                    enabled: !view.converting
                    value: TaskControls.sanitizedTargetSize(Session.options.targetSizeText)
                    isFocused: view.sizeFieldFocused
                    onEdited: clean => Session.options.targetSizeText = clean
                    onFocusChange: focused => view.sizeFieldFocused = focused
                }
                Text {
                    anchors.centerIn: parent
                    visible: sizeInput.text === "" && !sizeInput.activeFocus
                    text: qsTr("None")
                    color: Theme.muted
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
            }
            SelectField {
                id: unitMenu
                objectName: "unitMenu"
                placeholder: qsTr("Unit")
                fieldWidth: 76
                menuWidth: 88
                isDisabled: view.converting
                options: TaskControls.unitOptions(view.task)
                selection: Session.options.targetSizeUnit
                onPicked: value => Session.options.targetSizeUnit = value
            }
        }
    }

    // crop: the ratio menu.
    Row {
        visible: view.task === "crop"
        spacing: 12

        Text {
            height: 28
            verticalAlignment: Text.AlignVCenter
            text: qsTr("Crop")
            color: Theme.muted
            font.pixelSize: 13
            font.weight: Font.Medium
        }
        SelectField {
            objectName: "cropMenu"
            placeholder: qsTr("Crop")
            fieldWidth: 146
            menuWidth: 196
            isDisabled: view.converting
            options: TaskControls.cropOptions()
            selection: Session.options.photoCrop
            icon: CropRatioIcon { slot: 16; ratio: parent && parent.option ? parent.option.ratio : 0 }
            menuIcon: CropRatioIcon { slot: 30; ratio: parent && parent.option ? parent.option.ratio : 0 }
            onPicked: value => Session.options.photoCrop = value
        }
    }

    // convert, reduceSize and crop of photos and videos: leaving out where they were taken. One
    // choice for every task, kept in the settings like the others.
    SmallSwitch {
        id: locationSwitch
        objectName: "locationSwitch"
        visible: (view.task === "convert" || view.task === "reduceSize" || view.task === "crop")
                 && (Session.queue.sessionKind === "photo" || Session.queue.sessionKind === "video")
        height: 28
        text: qsTr("Remove location")
        font.pixelSize: 13
        enabled: !view.converting
        checked: Session.options.removeLocation
        onToggled: Session.options.removeLocation = checked
        Accessible.description: qsTr("Leave out where the photos or videos were taken.")
    }

    // rename: the base name.
    Row {
        visible: view.task === "rename"
        spacing: 12

        Text {
            height: 28
            verticalAlignment: Text.AlignVCenter
            text: qsTr("Base name")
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
                enabled: !view.converting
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
                Accessible.name: qsTr("Base name")
                // A person who comes back to the field means to type a new name, so the remembered
                // one is selected whichever way the focus arrives; the click that brought it has
                // placed the cursor by then.
                onActiveFocusChanged: {
                    view.baseNameFocused = activeFocus;
                    if (activeFocus)
                        Qt.callLater(baseNameInput.selectAll);
                }
                Keys.onReturnPressed: focus = false
                Keys.onEscapePressed: focus = false
            }
            Text {
                anchors.fill: baseNameInput
                verticalAlignment: Text.AlignVCenter
                visible: baseNameInput.text === ""
                text: qsTr("Name")
                color: Theme.muted
                font: baseNameInput.font
            }
        }
    }

    // The tasks without options explain themselves, cut short where the line is.
    Text {
        objectName: "taskExplanation"
        readonly property string explanation: TaskControls.taskTexts(view.task).explanation ?? ""
        visible: explanation !== ""
        width: Math.min(implicitWidth, view.width)
        height: 28
        verticalAlignment: Text.AlignVCenter
        text: explanation
        color: Theme.muted
        font.pixelSize: 13
        font.weight: Font.Medium
        elide: Text.ElideRight
        // A line cut short keeps its whole words in the help text.
        ToolTip.visible: truncated && explanationHover.hovered
        ToolTip.delay: 600
        ToolTip.text: explanation
        HoverHandler { id: explanationHover }
    }

    // findSimilar: the check's progress, then what it found and what is marked.
    Row {
        objectName: "similarStatus"
        visible: view.task === "findSimilar"
        width: view.width
        height: 28
        spacing: 8
        readonly property string summary: Session.similar.summary ?? ""
        ToolTip.visible: summary !== "" && similarHover.hovered
        ToolTip.text: summary
        HoverHandler { id: similarHover }
        BusyIndicator {
            visible: Session.similar.isFinding === true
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

    // removeDuplicates: the check's progress, then what it found.
    Row {
        objectName: "duplicateStatus"
        visible: view.task === "removeDuplicates"
        width: view.width
        height: 28
        spacing: 8
        readonly property string summary: WindowLanguage.phrase(Session.duplicates.summary)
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
