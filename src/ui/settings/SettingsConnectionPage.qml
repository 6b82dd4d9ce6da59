import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrava

// How to connect an assistant, the switch that lets one control the application, the
// connection's status with its copy and reset buttons, and the folders an assistant may read.
// Everything shown is read from the assistant service and the session; the page keeps only
// which guide sections are open and which copy button says "Copied", both forgotten when the
// sheet closes.
ColumnLayout {
    id: page

    // "setup", "url" or "command": the copy button that currently reads "Copied"; empty for none.
    property string copiedToken: ""
    // The names of the open guide sections.
    property var expanded: []

    // The steps name the assistants' own menus and fields (Settings, MCP, Edit config, Type,
    // Command) as those applications show them, which a translation keeps.
    readonly property var sections: [
        {
            name: "Cursor",
            steps: [
                qsTr("Click Copy setup."),
                qsTr("In Cursor, open Settings, then MCP, then New MCP Server."),
                qsTr("Paste into mcp.json. If other servers are already listed, add the kestrava-media-converter entry inside mcpServers."),
                qsTr("Save. Turn on kestrava-media-converter.")
            ],
            showsCommand: false
        },
        {
            name: "Claude",
            steps: [
                qsTr("Click Copy setup."),
                qsTr("In Claude, open Settings, then Developer, then Edit config."),
                qsTr("Paste into that file. If other servers are already listed, add the kestrava-media-converter entry inside mcpServers."),
                qsTr("Save, quit Claude, and open it again.")
            ],
            showsCommand: false
        },
        {
            name: "Grok Bot",
            steps: [
                qsTr("Choose Add a custom MCP."),
                qsTr("Set Type to Command. Remote HTTPS is handled on Grok’s servers and cannot reach this app."),
                qsTr("Name it kestrava-media-converter. Paste the command below, and add the argument --mcp."),
                qsTr("Save. Everyone who uses this Bot shares that setup. The command works on this computer.")
            ],
            showsCommand: true
        }
    ]

    // The service writes its status line in English for everyone who reads it; the page says
    // its own words in the window's language and a start failure as the system gave it.
    function summaryText(summary) {
        if (summary === "Off")
            return qsTr("Off")
        if (summary === "Starting\u2026")
            return qsTr("Starting…")
        const on = /^On \u00b7 (.+)$/.exec(summary)
        if (on)
            //: The assistant connection is on: %1 is the address it listens on, such as 127.0.0.1:8765.
            return qsTr("On · %1").arg(on[1])
        return summary
    }

    function isExpanded(name) {
        return expanded.indexOf(name) >= 0
    }

    function toggle(name) {
        expanded = isExpanded(name) ? expanded.filter(open => open !== name) : expanded.concat([name])
    }

    // Puts the text on the clipboard and lets only this button say "Copied" for a moment. A
    // newer copy takes "Copied" over at once and restarts the moment, so an older copy never
    // clears a newer one.
    function copy(text, token) {
        Clipboard.copy(text)
        copiedToken = token
        copiedReset.restart()
    }

    spacing: 16

    Timer {
        id: copiedReset
        interval: 1500
        onTriggered: page.copiedToken = ""
    }

    component SectionText: Text {
        font.pixelSize: 12
        color: Theme.text
        wrapMode: Text.Wrap
    }

    // A label over a value that can be selected and copied by hand; the value stays on one line,
    // shortened in the middle until it is clicked into.
    component LabeledValue: ColumnLayout {
        id: labeled

        property string label
        property string value

        Layout.fillWidth: true
        spacing: 2

        Text {
            text: labeled.label
            font.pixelSize: 11
            font.weight: Font.Medium
            color: Theme.muted
        }
        Item {
            Layout.fillWidth: true
            implicitHeight: shortened.implicitHeight

            Text {
                id: shortened
                anchors.fill: parent
                visible: !selectable.activeFocus
                text: labeled.value
                font.family: "monospace"
                font.pixelSize: 11
                color: Theme.text
                elide: Text.ElideMiddle
                maximumLineCount: 1
            }
            TextInput {
                id: selectable
                objectName: "value-" + labeled.label
                anchors.fill: parent
                opacity: activeFocus ? 1 : 0
                text: labeled.value
                readOnly: true
                selectByMouse: true
                clip: true
                font: shortened.font
                color: Theme.text
                selectionColor: Theme.accent
                onActiveFocusChanged: if (!activeFocus) deselect()
            }
        }
    }

    SettingsCard {
        title: qsTr("Connect an assistant")
        Layout.fillWidth: true

        ColumnLayout {
            objectName: "assistantSetupGuide"
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 10

            SectionText {
                Layout.fillWidth: true
                text: qsTr("Cursor, Claude, and Grok Bot can connect to this app on this computer. Keep the switch on, leave this app open, and grant a folder before an assistant adds files.")
            }

            Repeater {
                model: page.sections

                delegate: ColumnLayout {
                    id: section

                    required property var modelData
                    readonly property bool open: page.isExpanded(modelData.name)

                    objectName: "assistantLink-" + modelData.name
                    Layout.fillWidth: true
                    spacing: 8

                    AbstractButton {
                        id: header

                        objectName: "sectionHeader-" + section.modelData.name
                        Layout.fillWidth: true
                        text: section.modelData.name
                        padding: 0
                        onClicked: page.toggle(section.modelData.name)

                        Accessible.role: Accessible.Button
                        Accessible.name: section.modelData.name
                        Accessible.description: section.open ? "expanded" : "collapsed"

                        background: null
                        contentItem: RowLayout {
                            spacing: 6

                            Text {
                                Layout.fillWidth: true
                                text: header.text
                                font.pixelSize: 13
                                font.weight: Font.Medium
                                color: Theme.accent
                            }
                            TintedIcon {
                                objectName: "chevron"
                                source: "icons/controls/chevron-down.svg"
                                size: 9
                                color: Theme.muted
                                // The closed section's chevron points right.
                                rotation: section.open ? 0 : -90
                            }
                        }

                        PointingHand {}
                    }

                    ColumnLayout {
                        objectName: "steps"
                        visible: section.open
                        Layout.fillWidth: true
                        Layout.leftMargin: 2
                        spacing: 6

                        Repeater {
                            model: section.modelData.steps

                            delegate: RowLayout {
                                required property int index
                                required property string modelData

                                Layout.fillWidth: true
                                spacing: 0

                                Text {
                                    Layout.preferredWidth: 16
                                    Layout.alignment: Qt.AlignTop
                                    text: (index + 1) + "."
                                    font.pixelSize: 12
                                    font.weight: Font.Medium
                                    color: Theme.muted
                                }
                                SectionText {
                                    Layout.fillWidth: true
                                    text: modelData
                                }
                            }
                        }

                        Loader {
                            active: section.modelData.showsCommand
                            visible: active
                            Layout.fillWidth: true
                            sourceComponent: commandWell
                        }
                    }
                }
            }
        }
    }

    // The command panel: what a command-based assistant starts, and how.
    Component {
        id: commandWell

        Rectangle {
            objectName: "commandWell"
            implicitHeight: well.implicitHeight + 20
            radius: 8
            color: Theme.bg
            border.width: 1
            border.color: Theme.line

            ColumnLayout {
                id: well
                anchors.fill: parent
                anchors.margins: 10
                spacing: 6

                LabeledValue {
                    label: qsTr("Command")
                    value: Assistant.connectionCommand
                }
                LabeledValue {
                    label: qsTr("Argument")
                    value: "--mcp"
                }
                SettingsSecondaryButton {
                    objectName: "copyCommandButton"
                    text: page.copiedToken === "command" ? qsTr("Copied") : qsTr("Copy command")
                    onClicked: page.copy(Assistant.connectionCommand, "command")
                }
            }
        }
    }

    SettingsCard {
        title: qsTr("Connection")
        Layout.fillWidth: true

        RowLayout {
            objectName: "assistantToggle"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            spacing: 10

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                Text {
                    Layout.fillWidth: true
                    text: qsTr("Allow an assistant to control this app")
                    font.pixelSize: 13
                    color: Theme.text
                    wrapMode: Text.Wrap
                }
                Text {
                    Layout.fillWidth: true
                    text: qsTr("On this computer only. Media is not uploaded.")
                    font.pixelSize: 11
                    color: Theme.muted
                    wrapMode: Text.Wrap
                }
            }
            SmallSwitch {
                objectName: "assistantSwitch"
                checked: Assistant.enabled
                onToggled: Assistant.enabled = checked
                Accessible.name: qsTr("Allow an assistant to control this app")
            }
        }
        SettingsDivider {}
        ColumnLayout {
            objectName: "assistantStatus"
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 8

            Text {
                objectName: "assistantSummary"
                Layout.fillWidth: true
                text: page.summaryText(Assistant.connectionSummary)
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Assistant.lastError !== "" ? Theme.danger : Theme.text
                wrapMode: Text.Wrap
            }
            RowLayout {
                spacing: 8

                SettingsSecondaryButton {
                    objectName: "copySetupButton"
                    text: page.copiedToken === "setup" ? qsTr("Copied") : qsTr("Copy setup")
                    enabled: Assistant.enabled
                    onClicked: page.copy(Assistant.connectionSetup(), "setup")
                }
                SettingsSecondaryButton {
                    objectName: "copyURLButton"
                    visible: Assistant.urlSetup !== ""
                    text: page.copiedToken === "url" ? qsTr("Copied") : qsTr("Copy URL")
                    onClicked: {
                        // Read again: the endpoint may have stopped since the button was drawn.
                        const setup = Assistant.urlSetup
                        if (setup !== "")
                            page.copy(setup, "url")
                    }
                }
                SettingsSecondaryButton {
                    objectName: "resetConnectionButton"
                    text: qsTr("Reset connection")
                    enabled: Assistant.enabled
                    onClicked: Assistant.rotateToken()
                }
            }
        }
        SettingsDivider {}
        ColumnLayout {
            objectName: "assistantFolders"
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                Text {
                    Layout.fillWidth: true
                    text: qsTr("Folders an assistant may read")
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: Theme.text
                }
                SettingsSecondaryButton {
                    objectName: "grantFolderButton"
                    text: qsTr("Grant Folder…")
                    onClicked: Assistant.startGrantFolderFromPanel()
                }
            }
            Text {
                objectName: "noFoldersText"
                visible: Session.sourceStore.folderPaths.length === 0
                Layout.fillWidth: true
                text: qsTr("Grant a folder before an assistant can add files.")
                font.pixelSize: 11
                color: Theme.muted
                wrapMode: Text.Wrap
            }
            Repeater {
                model: Session.sourceStore.folderPaths

                delegate: RowLayout {
                    id: folderRow

                    required property string modelData

                    objectName: "grantedFolderRow"
                    Layout.fillWidth: true
                    spacing: 8

                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        spacing: 2

                        Text {
                            objectName: "folderName"
                            Layout.fillWidth: true
                            text: {
                                const trimmed = folderRow.modelData.replace(/\/+$/, "")
                                return trimmed.substring(trimmed.lastIndexOf("/") + 1) || "/"
                            }
                            font.pixelSize: 12
                            font.weight: Font.Medium
                            color: Theme.text
                            elide: Text.ElideRight
                        }
                        Text {
                            objectName: "folderPath"
                            Layout.fillWidth: true
                            text: folderRow.modelData
                            font.pixelSize: 11
                            color: Theme.muted
                            elide: Text.ElideMiddle
                            maximumLineCount: 1
                        }
                    }
                    SettingsSecondaryButton {
                        objectName: "removeFolderButton"
                        text: qsTr("Remove")
                        onClicked: Session.sourceStore.revoke(folderRow.modelData)
                    }
                }
            }
        }
    }
}
