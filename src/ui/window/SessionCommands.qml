import QtQuick
import QtQuick.Controls.Basic
import Kestrava

// The menu commands that act on the session, with their shortcuts and the states in which they
// cannot run. The window's menu shows them; the window's own commands (Close, Quit) stay with it.
QtObject {
    readonly property Action addFiles: Action {
        objectName: "addFilesAction"
        text: qsTr("Add Files…")
        shortcut: "Ctrl+O"
        enabled: !Session.queue.isPickingFiles && !Session.run.isConverting
        onTriggered: Session.addFiles()
    }

    // Desktop dialogs pick files or a folder, never both at once: folders have their own panel.
    readonly property Action addFolder: Action {
        objectName: "addFolderAction"
        text: qsTr("Add Folder…")
        shortcut: "Ctrl+Shift+O"
        enabled: !Session.queue.isPickingFiles && !Session.run.isConverting
        onTriggered: Session.addFolder()
    }

    readonly property Action convert: Action {
        objectName: "convertAction"
        text: qsTr("Convert")
        // Shown in the menu only: the controls bar owns Ctrl+S, so that it also stops a run.
        property string shortcutText: "Ctrl+S"
        enabled: !Session.run.isConverting && Session.rules.canPressConvert
        onTriggered: Session.startConversion()
    }

    readonly property Action stop: Action {
        objectName: "stopAction"
        text: qsTr("Stop")
        shortcut: "Ctrl+."
        enabled: Session.run.isConverting
        onTriggered: Session.cancelConversion()
    }

    readonly property Action clearList: Action {
        objectName: "clearListAction"
        text: qsTr("Clear List")
        enabled: !Session.run.isConverting && Session.queue.itemCount > 0
        onTriggered: Session.clearQueue()
    }

    // Undoes the newest change that can still be undone; a text field with the focus takes Ctrl+Z
    // for its own editing first.
    readonly property Action undo: Action {
        objectName: "undoAction"
        text: WindowLanguage.phrase(Session.history.undoText)
        shortcut: "Ctrl+Z"
        enabled: Session.history.canUndo && !Session.history.isUndoing && !Session.run.isConverting
        onTriggered: Session.history.undoLatest()
    }

    readonly property Action showHistory: Action {
        objectName: "historyAction"
        text: qsTr("History…")
        shortcut: "Ctrl+H"
        onTriggered: Session.windowState.showHistory = true
    }

    readonly property Action settings: Action {
        objectName: "settingsAction"
        text: qsTr("Settings…")
        shortcut: "Ctrl+,"
        onTriggered: {
            Session.windowState.settingsPage = "general"
            Session.windowState.showSettings = true
        }
    }
}
