import QtQuick
import QtQuick.Controls.Basic
import Kestrava

// The main window: its menu commands, the content, and what the window does for the session
// when it appears. Closing it only hides it; the session lives on in the process.
ApplicationWindow {
    id: window

    title: qsTr("Kestrava Media Converter")
    width: 920
    height: 640
    minimumWidth: 720
    minimumHeight: 480
    visible: true
    color: Theme.bg
    palette.highlight: Theme.accent

    // The style's own colours are light whatever the desktop's palette, and the menu bar, the
    // menus, the tooltips and the scroll bars draw with them. Under a dark palette the window
    // hands them its theme colours instead, so every surface follows the desktop. Under a light
    // one each role stays unset (`undefined` resets it), which keeps the style's light look.
    palette.window: Theme.isDark ? Theme.fill : undefined
    palette.windowText: Theme.isDark ? Theme.text : undefined
    palette.base: Theme.isDark ? Theme.fill : undefined
    palette.alternateBase: Theme.isDark ? Theme.bg : undefined
    palette.text: Theme.isDark ? Theme.text : undefined
    palette.placeholderText: Theme.isDark ? Theme.muted : undefined
    palette.button: Theme.isDark ? Theme.fill : undefined
    palette.buttonText: Theme.isDark ? Theme.text : undefined
    palette.highlightedText: Theme.isDark ? Theme.text : undefined
    palette.toolTipBase: Theme.isDark ? Theme.fill : undefined
    palette.toolTipText: Theme.isDark ? Theme.text : undefined
    // The tints of a hovered (light), pressed (midlight) and open (mid) entry, and the menus'
    // separators (mid) and edges (dark): the text colour at a low opacity, as rows are tinted.
    palette.light: Theme.isDark ? Theme.faded(Theme.text, 0.10) : undefined
    palette.midlight: Theme.isDark ? Theme.faded(Theme.text, 0.16) : undefined
    palette.mid: Theme.isDark ? Theme.line : undefined
    palette.dark: Theme.isDark ? Theme.line : undefined

    // The commands, with their shortcuts and the states in which they cannot run.
    readonly property alias addFilesAction: commands.addFiles
    readonly property alias addFolderAction: commands.addFolder
    readonly property alias convertAction: commands.convert
    readonly property alias stopAction: commands.stop
    readonly property alias clearListAction: commands.clearList
    readonly property alias closeAction: closeAction
    readonly property alias settingsAction: commands.settings
    readonly property alias undoAction: commands.undo
    readonly property alias historyAction: commands.showHistory
    readonly property alias showMainWindowAction: showMainWindowAction

    SessionCommands {
        id: commands
    }

    Action {
        id: closeAction
        text: qsTr("Close")
        shortcut: "Ctrl+W"
        onTriggered: window.close()
    }
    Action {
        id: showMainWindowAction
        text: qsTr("Show Main Window")
        onTriggered: AppDelegate.showMainWindow()
    }
    Action {
        id: quitAction
        text: qsTr("Quit")
        shortcut: "Ctrl+Q"
        onTriggered: Qt.quit()
    }

    menuBar: MenuBar {
        // The menu titles name themselves for assistive technologies (see the row menu in
        // QueueView); the mnemonic's "&" is not read.
        delegate: MenuBarItem {
            Accessible.name: text.replace("&", "")
        }
        FittedMenu {
            title: qsTr("&File")
            CommandMenuItem { action: commands.addFiles }
            CommandMenuItem { action: commands.addFolder }
            MenuSeparator {}
            CommandMenuItem { action: commands.convert }
            CommandMenuItem { action: commands.stop }
            CommandMenuItem { action: commands.clearList }
            MenuSeparator {}
            CommandMenuItem { action: closeAction }
            MenuSeparator {}
            CommandMenuItem { action: commands.settings }
            MenuSeparator {}
            CommandMenuItem { action: quitAction }
        }
        FittedMenu {
            title: qsTr("&Edit")
            CommandMenuItem { action: commands.undo }
            MenuSeparator {}
            CommandMenuItem { action: commands.showHistory }
        }
        FittedMenu {
            title: qsTr("&Window")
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
