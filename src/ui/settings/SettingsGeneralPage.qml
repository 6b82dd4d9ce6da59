import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrava

// Where converted files go, whether their folder opens after a run, and which engine is in use.
ColumnLayout {
    id: page

    readonly property string outputPath: Session.settingsStore.outputDisplayPath
    readonly property string outputTitle: outputPath !== ""
                                          ? lastComponent(outputPath)
                                          : AppDelegate.isSandboxed ? qsTr("Choose an output folder")
                                                                    : qsTr("Same folder as original")
    readonly property string outputSubtitle: outputPath !== ""
                                             ? outputPath
                                             : AppDelegate.isSandboxed
                                               ? qsTr("Required so converted files can be saved outside the sandbox")
                                               : qsTr("Converted files stay next to the source")
    readonly property string engineTitle: engineTitleFor(Session.run.engineLabel)
    readonly property string engineDetail: engineDetailFor(Session.run.engineLabel)
    readonly property bool engineReady: Session.run.engineLabel !== "Engine"

    function lastComponent(path) {
        const trimmed = path.replace(/\/+$/, "")
        const slash = trimmed.lastIndexOf("/")
        return slash < 0 ? trimmed : trimmed.substring(slash + 1) || "/"
    }

    // The word after the first "version" (in any case) of the label; empty when there is none.
    function ffmpegVersionToken(label) {
        const words = label.trim().split(/\s+/).filter(word => word !== "")
        for (let i = 0; i < words.length; ++i) {
            if (words[i].toLowerCase() === "version")
                return i + 1 < words.length ? words[i + 1] : ""
        }
        return ""
    }

    function isNativeLabel(label) {
        return label === "Native macOS" || label === "Native Linux"
    }

    function engineTitleFor(label) {
        const trimmed = label.trim()
        if (trimmed === "Native Linux")
            return qsTr("Native Linux")
        if (isNativeLabel(trimmed))
            return trimmed
        if (trimmed === "Engine")
            return qsTr("Not detected")
        const token = ffmpegVersionToken(trimmed)
        return token === "" ? "FFmpeg" : "FFmpeg " + token.split("-")[0]
    }

    function engineDetailFor(label) {
        const trimmed = label.trim()
        if (isNativeLabel(trimmed))
            return qsTr("System image pipeline for photos")
        if (trimmed === "Engine")
            return qsTr("FFmpeg was not found")
        return ""
    }

    spacing: 16

    SettingsCard {
        title: qsTr("Output")
        Layout.fillWidth: true

        RowLayout {
            objectName: "outputRow"
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 10

            SettingsGlyph {
                source: "icons/folder-fill.svg"
                tint: Theme.accent
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                spacing: 2

                Text {
                    objectName: "outputTitle"
                    Layout.fillWidth: true
                    text: page.outputTitle
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: Theme.text
                    elide: Text.ElideMiddle
                }
                Text {
                    objectName: "outputSubtitle"
                    Layout.fillWidth: true
                    text: page.outputSubtitle
                    font.pixelSize: 11
                    color: Theme.muted
                    elide: Text.ElideMiddle
                    maximumLineCount: 1

                    HoverHandler { id: subtitleHover }
                    ToolTip.visible: subtitleHover.hovered
                    ToolTip.text: page.outputSubtitle
                    ToolTip.delay: 600
                }
            }
            SettingsSecondaryButton {
                text: qsTr("Change…")
                onClicked: Session.options.pickOutputFolder()
            }
        }
        SettingsDivider {}
        RowLayout {
            objectName: "toggleRow"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 10
            Layout.bottomMargin: 10

            Text {
                Layout.fillWidth: true
                text: qsTr("Open folder after convert")
                font.pixelSize: 13
                color: Theme.text
            }
            SmallSwitch {
                objectName: "openFolderSwitch"
                checked: Session.options.openOutputFolderAfterConvert
                onToggled: Session.options.openOutputFolderAfterConvert = checked
                Accessible.name: qsTr("Open folder after convert")
            }
        }
    }

    SettingsCard {
        title: qsTr("Engine")
        Layout.fillWidth: true

        RowLayout {
            objectName: "engineRow"
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 10

            SettingsGlyph {
                source: "icons/cpu.svg"
                tint: Theme.muted
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                spacing: 2

                Text {
                    objectName: "engineTitle"
                    Layout.fillWidth: true
                    text: page.engineTitle
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: Theme.text
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "engineDetail"
                    Layout.fillWidth: true
                    visible: page.engineDetail !== ""
                    text: page.engineDetail
                    font.pixelSize: 11
                    color: Theme.muted
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                }
            }
            Text {
                objectName: "engineStatus"
                text: page.engineReady ? qsTr("Ready") : qsTr("Unavailable")
                font.pixelSize: 11
                font.weight: Font.Medium
                color: page.engineReady ? Theme.success : Theme.danger
            }
        }
    }
}
