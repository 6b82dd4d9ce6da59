import QtQuick
import QtQuick.Controls.Basic
import Kestrava

// The session's list of files: one card of rows, or while duplicates were found, one card per set
// of identical files followed by a card of the other files, numbered on across the cards.
Item {
    id: view

    readonly property bool subtitleMode: Session.resolvedTask === "addSubtitle"
    readonly property bool subtitleEnabled: !Session.isConverting
    // The duplicate sets to draw as cards (maps with "id", "items" and "copyIDs", item ids as
    // text), and the items after them.
    property var groups: Session.duplicateListGroups ?? []
    property var ungroupedItems: Session.duplicateUngroupedItems ?? []
    readonly property bool grouped: groups.length > 0
    // Where a card's numbering starts: the total size of the cards before it. It reads the groups
    // itself, so a card made while the groups change never sees a stale table of offsets.
    function cardOffset(cardIndex) {
        let total = 0;
        for (let i = 0; i < Math.min(cardIndex, groups.length); ++i)
            total += groups[i].items.length;
        return total;
    }

    // Asks the desktop's file viewer to show these files selected; the session's viewer falls
    // back to opening their folder where the desktop cannot select files.
    function reveal(paths) {
        Session.revealFiles(paths);
    }

    function showRowMenu(row, x, y) {
        rowMenu.itemID = row.itemID;
        rowMenu.original = row.url;
        rowMenu.outputs = row.outputs;
        rowMenu.busy = row.busy;
        rowMenu.subtitleRow = row.rowSubtitleMode;
        rowMenu.hasSubtitle = row.subtitleName !== "";
        rowMenu.popup(row, x, y);
    }

    QueueListModel {
        id: allRows
        session: Session
    }

    QueueCard {
        id: plainCard
        anchors.fill: parent
        visible: !view.grouped
        isDropTargeted: Session.dropTargeted

        ListView {
            id: list
            objectName: "queueList"
            anchors.fill: parent
            model: view.grouped ? null : allRows
            reuseItems: true
            // One Tab stop for the whole list: the arrows move between rows, Delete removes the
            // current row, and the Menu key or Shift+F10 opens its menu.
            activeFocusOnTab: true
            keyNavigationEnabled: true
            highlightMoveDuration: 0
            currentIndex: -1
            Accessible.role: Accessible.List
            Accessible.name: "Files"
            onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0
            Keys.onPressed: event => {
                const row = currentItem;
                if (!row)
                    return;
                if (event.key === Qt.Key_Delete || event.key === Qt.Key_Backspace) {
                    if (!row.busy)
                        Session.removeItem(row.itemID);
                    event.accepted = true;
                } else if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
                    view.showRowMenu(row, 40, row.height / 2);
                    event.accepted = true;
                }
            }
            boundsBehavior: Flickable.StopAtBounds
            // Shown whenever there is more to scroll to; a list that fits has nothing to show.
            ScrollBar.vertical: ScrollBar {
                objectName: "queueScrollBar"
                policy: list.contentHeight > list.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }
            delegate: QueueRow {
                id: plainRow
                isKeyboardCurrent: list.activeFocus && ListView.isCurrentItem
                showsDivider: index < list.count - 1
                subtitleMode: view.subtitleMode
                subtitleEnabled: view.subtitleEnabled
                onContextMenuRequested: (x, y) => view.showRowMenu(plainRow, x, y)
            }
        }
    }

    Flickable {
        id: cards
        objectName: "duplicateCards"
        anchors.fill: parent
        visible: view.grouped
        contentWidth: width
        contentHeight: cardColumn.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            id: cardsScrollBar
            policy: cards.contentHeight > cards.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        Column {
            id: cardColumn
            // The cards stop short of the scroll bar, so it never lies over their edges.
            width: cards.width - (cardsScrollBar.policy === ScrollBar.AlwaysOn ? cardsScrollBar.width + 4 : 0)
            spacing: 12

            Repeater {
                model: view.grouped ? view.groups.length + (view.ungroupedItems.length > 0 ? 1 : 0) : 0
                delegate: QueueCard {
                    id: groupCard
                    required property int index
                    readonly property bool isUngrouped: index >= view.groups.length
                    width: cardColumn.width
                    height: cardRows.implicitHeight + 2

                    QueueListModel {
                        id: cardModel
                        session: Session
                        restrictedToIDs: true
                        itemIDs: groupCard.isUngrouped ? view.ungroupedItems : view.groups[groupCard.index].items
                        copyIDs: groupCard.isUngrouped ? [] : view.groups[groupCard.index].copyIDs
                    }

                    Column {
                        id: cardRows
                        width: parent.width - 2
                        Repeater {
                            model: cardModel
                            delegate: QueueRow {
                                id: cardRow
                                width: cardRows.width
                                positionOffset: view.cardOffset(groupCard.index)
                                showsDivider: index < cardModel.count - 1
                                subtitleMode: view.subtitleMode
                                subtitleEnabled: view.subtitleEnabled
                                onContextMenuRequested: (x, y) => view.showRowMenu(cardRow, x, y)
                            }
                        }
                    }
                }
            }
        }
    }

    // Over the whole scrolling area of the cards, the drop highlight, without catching clicks.
    Rectangle {
        anchors.fill: parent
        visible: view.grouped && Session.dropTargeted
        radius: 12
        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.06)
        border.width: 1
        border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.45)
    }

    Menu {
        id: rowMenu
        property string itemID
        property string original
        property var outputs: []
        property bool busy: false
        // On a video row while adding subtitles: the row's "+" and "×" for keyboard users.
        property bool subtitleRow: false
        property bool hasSubtitle: false

        MenuItem {
            objectName: "addSubtitleItem"
            text: rowMenu.hasSubtitle ? "Replace Subtitle…" : "Add Subtitle…"
            visible: rowMenu.subtitleRow
            height: visible ? implicitHeight : 0
            enabled: view.subtitleEnabled
            onTriggered: Session.pickSubtitle(rowMenu.itemID)
        }
        MenuItem {
            objectName: "removeSubtitleItem"
            text: "Remove Subtitle"
            visible: rowMenu.subtitleRow && rowMenu.hasSubtitle
            height: visible ? implicitHeight : 0
            enabled: view.subtitleEnabled
            onTriggered: Session.clearSubtitle(rowMenu.itemID)
        }
        MenuSeparator {
            visible: rowMenu.subtitleRow
            height: visible ? implicitHeight : 0
        }

        MenuItem {
            objectName: "revealOutputItem"
            text: "Reveal Output"
            visible: rowMenu.outputs.length > 0
            height: visible ? implicitHeight : 0
            onTriggered: view.reveal(rowMenu.outputs)
        }
        MenuItem {
            objectName: "revealOriginalItem"
            text: "Reveal Original"
            onTriggered: view.reveal([rowMenu.original])
        }
        MenuSeparator {}
        MenuItem {
            objectName: "removeItem"
            text: "Remove"
            enabled: !rowMenu.busy
            onTriggered: Session.removeItem(rowMenu.itemID)
        }
    }
}
