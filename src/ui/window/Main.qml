import QtQuick
import QtQuick.Controls.Basic
import Kestrava

// The main window: its menu commands, the content, and what the window does for the session
// when it appears. Closing it only hides it; the session lives on in the process.
ApplicationWindow {
    id: window

    title: "Kestrava Media Converter"
    width: 920
    height: 640
    minimumWidth: 720
    minimumHeight: 480
    visible: true
    color: Theme.bg
    palette.highlight: Theme.accent

    // The commands, with their shortcuts and the states in which they cannot run.
    readonly property alias addFilesAction: addFilesAction
    readonly property alias addFolderAction: addFolderAction
    readonly property alias convertAction: convertAction
    readonly property alias stopAction: stopAction
    readonly property alias clearListAction: clearListAction
    readonly property alias closeAction: closeAction
    readonly property alias settingsAction: settingsAction
    readonly property alias showMainWindowAction: showMainWindowAction

    Action {
        id: addFilesAction
        text: "Add Files…"
        shortcut: "Ctrl+O"
        enabled: !Session.queue.isPickingFiles && !Session.run.isConverting
        onTriggered: Session.addFiles()
    }
    // Desktop dialogs pick files or a folder, never both at once: folders have their own panel.
    Action {
        id: addFolderAction
        text: "Add Folder…"
        shortcut: "Ctrl+Shift+O"
        enabled: !Session.queue.isPickingFiles && !Session.run.isConverting
        onTriggered: Session.addFolder()
    }
    Action {
        id: convertAction
        text: "Convert"
        // Shown in the menu only: the controls bar owns Ctrl+S, so that it also stops a run.
        property string shortcutText: "Ctrl+S"
        enabled: !Session.run.isConverting && Session.rules.canPressConvert
        onTriggered: Session.startConversion()
    }
    Action {
        id: stopAction
        text: "Stop"
        shortcut: "Ctrl+."
        enabled: Session.run.isConverting
        onTriggered: Session.cancelConversion()
    }
    Action {
        id: clearListAction
        text: "Clear List"
        enabled: !Session.run.isConverting && Session.queue.itemCount > 0
        onTriggered: Session.clearQueue()
    }
    Action {
        id: closeAction
        text: "Close"
        shortcut: "Ctrl+W"
        onTriggered: window.close()
    }
    Action {
        id: settingsAction
        text: "Settings…"
        shortcut: "Ctrl+,"
        onTriggered: {
            Session.windowState.settingsPage = "general"
            Session.windowState.showSettings = true
        }
    }
    Action {
        id: showMainWindowAction
        text: "Show Main Window"
        onTriggered: AppDelegate.showMainWindow()
    }
    Action {
        id: quitAction
        text: "Quit"
        shortcut: "Ctrl+Q"
        onTriggered: Qt.quit()
    }

    menuBar: MenuBar {
        // The menu titles name themselves for assistive technologies (see the row menu in
        // QueueView); the mnemonic's "&" is not read.
        delegate: MenuBarItem {
            Accessible.name: text.replace("&", "")
        }
        Menu {
            title: "&File"
            CommandMenuItem { action: addFilesAction }
            CommandMenuItem { action: addFolderAction }
            MenuSeparator {}
            CommandMenuItem { action: convertAction }
            CommandMenuItem { action: stopAction }
            CommandMenuItem { action: clearListAction }
            MenuSeparator {}
            CommandMenuItem { action: closeAction }
            MenuSeparator {}
            CommandMenuItem { action: settingsAction }
            MenuSeparator {}
            CommandMenuItem { action: quitAction }
        }
        Menu {
            title: "&Window"
            CommandMenuItem { action: showMainWindowAction }
        }
    }

    ContentView {
        anchors.fill: parent
    }

    // Each appearance searches for ffmpeg again; assistant control is attached only once.
    onVisibleChanged: {
        if (visible)
            Session.startBootstrap()
    }
    Component.onCompleted: {
        if (visible)
            Session.startBootstrap()
    }

    // This desktop has no rating prompt, so a requested review is completed at once.
    Connections {
        target: Session.run
        function onPendingReviewRequestChanged() {
            if (Session.run.pendingReviewRequest)
                Session.run.completeReviewRequest()
        }
    }
}
