import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Kestrava

// The history of changes: one row per operation the application made in the person's folders
// (when, what, how many files, how much), newest first, each with its Undo. A sheet over the main
// window, shown while the session's `showHistory` is true; Escape or "Done" closes it. The list is
// one Tab stop: the arrows move between rows and Space or Return undoes the current one.
Popup {
    id: sheet

    objectName: "historySheet"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(560, parent ? parent.width - 12 : 560)
    height: Math.min(468, parent ? parent.height - 12 : 468)
    padding: 20
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape

    function follow() {
        if (Session.windowState.showHistory && !opened)
            open()
        else if (!Session.windowState.showHistory && (opened || visible))
            close()
    }

    function undoRow(row) {
        const item = list.itemAtIndex(row)
        if (item && item.canUndo && !Session.history.isUndoing && !Session.run.isConverting)
            Session.history.undo(item.entryID)
    }

    Connections {
        target: Session.windowState
        function onShowHistoryChanged() { sheet.follow() }
    }
    Component.onCompleted: follow()
    onOpened: {
        list.currentIndex = 0
        list.forceActiveFocus()
    }
    onClosed: Session.windowState.showHistory = false

    background: Rectangle {
        color: Theme.bg
        radius: 10
        border.width: 1
        border.color: Theme.line
    }

    HistoryListModel {
        id: rows
        history: Session.history
    }

    contentItem: ColumnLayout {
        spacing: 0

        Text {
            text: qsTr("History")
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: Theme.text
        }
        Text {
            Layout.fillWidth: true
            Layout.topMargin: 4
            text: qsTr("What this app saved or moved in your folders. Undo puts saved files in the Trash and brings moved files back.")
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: Theme.muted
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 12
            radius: 9
            color: Theme.fill
            border.width: 1
            border.color: Theme.line

            ListView {
                id: list
                objectName: "historyList"
                anchors.fill: parent
                anchors.margins: 1
                model: rows
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                keyNavigationEnabled: true
                activeFocusOnTab: true
                highlightMoveDuration: 0
                Accessible.role: Accessible.List
                Accessible.name: qsTr("History")
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                Keys.onSpacePressed: sheet.undoRow(currentIndex)
                Keys.onReturnPressed: sheet.undoRow(currentIndex)
                Keys.onEnterPressed: sheet.undoRow(currentIndex)

                delegate: Item {
                    id: row
                    required property int index
                    required property string entryID
                    required property string when
                    required property string what
                    required property string files
                    required property string size
                    required property string state
                    required property bool canUndo
                    readonly property bool current: ListView.isCurrentItem

                    width: ListView.view.width
                    implicitHeight: 54
                    Accessible.role: Accessible.ListItem
                    Accessible.name: what + ", " + when + ", " + files + ", " + size + (state ? ", " + state : "")

                    // The tint is inset and rounded, so it never meets the card's rounded edge.
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: 3
                        radius: 6
                        color: row.current && list.activeFocus ? Theme.faded(Theme.accent, 0.14)
                             : rowHover.hovered ? Theme.hover : "transparent"
                    }
                    Rectangle {
                        visible: row.index > 0
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.leftMargin: 12
                        height: 1
                        color: Theme.line
                    }
                    HoverHandler { id: rowHover }
                    TapHandler {
                        onTapped: {
                            list.currentIndex = row.index
                            list.forceActiveFocus()
                        }
                    }

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 12
                        anchors.rightMargin: 12
                        spacing: 12

                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                            spacing: 3
                            Text {
                                Layout.fillWidth: true
                                text: row.what
                                elide: Text.ElideRight
                                font.pixelSize: 13
                                font.weight: Font.Medium
                                color: Theme.text
                            }
                            Text {
                                Layout.fillWidth: true
                                text: row.when + "  \u00B7  " + row.files + "  \u00B7  " + row.size
                                elide: Text.ElideRight
                                font.pixelSize: 11
                                color: Theme.muted
                            }
                        }
                        Text {
                            visible: row.state !== ""
                            text: row.state
                            font.pixelSize: 12
                            color: Theme.muted
                        }
                        SettingsSecondaryButton {
                            objectName: "historyUndo-" + row.entryID
                            visible: row.canUndo
                            text: qsTr("Undo")
                            Accessible.name: qsTr("Undo \u201C%1\u201D").arg(row.what)
                            // The list is the Tab stop; the button answers the pointer.
                            focusPolicy: Qt.NoFocus
                            enabled: !Session.history.isUndoing && !Session.run.isConverting
                            onClicked: {
                                list.currentIndex = row.index
                                Session.history.undo(row.entryID)
                            }
                        }
                    }
                }

                Text {
                    anchors.centerIn: parent
                    visible: list.count === 0
                    text: qsTr("Nothing has been changed yet.")
                    font.pixelSize: 13
                    color: Theme.muted
                }
            }
            FocusRing {
                shown: list.activeFocus
                cornerRadius: 9
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 12
            Item { Layout.fillWidth: true }
            SettingsSecondaryButton {
                objectName: "historyDoneButton"
                text: qsTr("Done")
                onClicked: Session.windowState.showHistory = false
            }
        }
    }
}
