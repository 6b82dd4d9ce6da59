import QtQuick
import QtQuick.Controls.Basic
import Kestrava

// The session's list of files: one card of rows, or while duplicates were found, one card per set
// of identical files followed by a card of the other files, numbered on across the cards.
Item {
    id: view

    readonly property bool subtitleMode: Session.rules.resolvedTask === "addSubtitle"
    readonly property bool subtitleEnabled: !Session.run.isConverting
    // The duplicate sets to draw as cards (maps with "id", "items" and "copyIDs", item ids as
    // text), and the items after them.
    property var groups: Session.duplicates.listGroups ?? []
    property var ungroupedItems: Session.duplicates.ungroupedItems ?? []
    readonly property bool grouped: groups.length > 0
    // While similar photos were found, their cards take the list's place.
    readonly property bool similarShown: Session.rules.resolvedTask === "findSimilar" && Session.similar.groupCount > 0
    // The gap between two cards.
    readonly property int cardSpacing: 12

    // Asks the desktop's file viewer to show these files selected; the session's viewer falls
    // back to opening their folder where the desktop cannot select files.
    function reveal(paths) {
        Session.run.revealFiles(paths);
    }

    // A menu opened from the keyboard starts on its first entry, as desktop menus do, so Return
    // at once runs it; one opened by a right click starts with none.
    function showRowMenu(row, x, y, fromKeyboard) {
        rowMenu.itemID = row.itemID;
        rowMenu.original = row.url;
        rowMenu.outputs = row.outputs;
        rowMenu.busy = row.busy;
        rowMenu.subtitleRow = row.rowSubtitleMode;
        rowMenu.hasSubtitle = row.subtitleName !== "";
        rowMenu.popup(row, x, y);
        if (fromKeyboard)
            rowMenu.currentIndex = rowMenu.firstEntry();
    }

    // The keys of the current row of either list: Delete removes it, and the Menu key or
    // Shift+F10 opens its menu.
    function rowKeyPressed(row, event) {
        if (!row)
            return;
        if (event.key === Qt.Key_Delete || event.key === Qt.Key_Backspace) {
            if (!row.busy)
                Session.removeItem(row.itemID);
            event.accepted = true;
        } else if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            view.showRowMenu(row, 40, row.height / 2, true);
            event.accepted = true;
        }
    }

    QueueListModel {
        id: allRows
        session: Session
    }

    QueueCard {
        id: plainCard
        anchors.fill: parent
        visible: !view.grouped && !view.similarShown
        isDropTargeted: Session.windowState.dropTargeted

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
            Accessible.name: qsTr("Files")
            onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0
            Keys.onPressed: event => view.rowKeyPressed(currentItem, event)
            boundsBehavior: Flickable.StopAtBounds
            // Shown whenever there is more to scroll to; a list that fits has nothing to show.
            // The bar's ends keep clear of the card's rounded corners, which do not clip it.
            ScrollBar.vertical: ScrollBar {
                objectName: "queueScrollBar"
                policy: list.contentHeight > list.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                topPadding: 5
                bottomPadding: 5
            }
            delegate: QueueRow {
                id: plainRow
                isKeyboardCurrent: list.activeFocus && ListView.isCurrentItem
                // The card's rounded inner edge is the visible part of the list, however far it
                // is scrolled: a row cut by the card's top or bottom rounds its tint there.
                shapeTop: list.contentY - y
                shapeBottom: list.contentY + list.height - y
                shapeRadius: plainCard.innerRadius
                showsDivider: index < list.count - 1
                subtitleMode: view.subtitleMode
                subtitleEnabled: view.subtitleEnabled
                onContextMenuRequested: (x, y) => view.showRowMenu(plainRow, x, y)
            }
        }
    }

    // The cards as one list of rows, card after card, so that only the rows in view exist however
    // many sets were found. Each row draws its own piece of its card behind it; the gap before a
    // card and the card's top and bottom edges are the sections' and the footer's space.
    QueueListModel {
        id: cardRows
        session: Session
        restrictedToIDs: true
        groups: view.grouped ? view.groups : []
        ungroupedIDs: view.grouped ? view.ungroupedItems : []
    }

    ListView {
        id: cards
        objectName: "duplicateCards"
        anchors.fill: parent
        visible: view.grouped
        model: view.grouped ? cardRows : null
        reuseItems: true
        clip: true
        // The cards' rows are worked from the keyboard as the plain list's are.
        activeFocusOnTab: true
        keyNavigationEnabled: true
        highlightMoveDuration: 0
        currentIndex: -1
        Accessible.role: Accessible.List
        Accessible.name: qsTr("Files")
        onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0
        Keys.onPressed: event => view.rowKeyPressed(currentItem, event)
        boundsBehavior: Flickable.StopAtBounds
        // The cards stop short of the scroll bar, so it never lies over their edges.
        readonly property real cardWidth: width - (cardsScrollBar.policy === ScrollBar.AlwaysOn ? cardsScrollBar.width + 4 : 0)
        ScrollBar.vertical: ScrollBar {
            id: cardsScrollBar
            policy: cards.contentHeight > cards.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
        section.property: "cardIndex"
        section.delegate: Item {
            required property string section
            // The previous card's bottom edge, the gap, and this card's top edge.
            width: cards.cardWidth
            height: section === "0" ? 1 : 2 + view.cardSpacing
        }
        footer: Item {
            width: cards.cardWidth
            height: 1
        }
        delegate: QueueRow {
            id: cardRow
            required property bool cardStart
            required property bool cardEnd
            x: 1
            width: cards.cardWidth - 2
            isKeyboardCurrent: cards.activeFocus && ListView.isCurrentItem
            showsDivider: !cardEnd
            // The card's first and last rows meet its rounded inner edge.
            shapeTop: cardStart ? 0 : -Infinity
            shapeBottom: cardEnd ? height : Infinity
            shapeRadius: 11
            subtitleMode: view.subtitleMode
            subtitleEnabled: view.subtitleEnabled
            onContextMenuRequested: (x, y) => view.showRowMenu(cardRow, x, y)

            // This row's piece of the card: the panel reaches one point past the row on each side
            // (the card's edge), and past the cut far enough that only a card's first and last
            // rows show its rounded corners.
            Item {
                z: -1
                x: -1
                y: cardRow.cardStart ? -1 : 0
                width: cardRow.width + 2
                height: cardRow.height + (cardRow.cardStart ? 1 : 0) + (cardRow.cardEnd ? 1 : 0)
                clip: true
                Rectangle {
                    readonly property real overhang: 2 * radius
                    y: cardRow.cardStart ? 0 : -overhang
                    width: parent.width
                    height: parent.height + (cardRow.cardStart ? 0 : overhang) + (cardRow.cardEnd ? 0 : overhang)
                    radius: 12
                    color: Theme.fill
                    border.width: 1
                    border.color: Theme.faded(Theme.line, 0.5)
                }
            }
        }
    }

    SimilarCards {
        anchors.fill: parent
        visible: view.similarShown
    }

    // Over the whole scrolling area of the cards, the drop highlight, without catching clicks.
    Rectangle {
        anchors.fill: parent
        visible: (view.grouped || view.similarShown) && Session.windowState.dropTargeted
        radius: 12
        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.06)
        border.width: 1
        border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.45)
    }

    // The menu's entries name themselves for assistive technologies: a control names itself
    // from its text only when accessibility was already on as it was made, and a screen reader
    // (or the walk-through's control list) may switch it on later.
    FittedMenu {
        id: rowMenu
        objectName: "rowMenu"
        property string itemID
        property string original
        property var outputs: []
        property bool busy: false
        // On a video row while adding subtitles: the row's "+" and "×" for keyboard users.
        property bool subtitleRow: false
        property bool hasSubtitle: false

        // The index of the first entry shown that can be chosen (separators cannot).
        function firstEntry() {
            for (let i = 0; i < count; ++i) {
                const entry = itemAt(i);
                if (entry && entry.visible && entry.enabled && "highlighted" in entry)
                    return i;
            }
            return -1;
        }

        MenuItem {
            objectName: "addSubtitleItem"
            text: rowMenu.hasSubtitle ? qsTr("Replace Subtitle…") : qsTr("Add Subtitle…")
            Accessible.name: text
            visible: rowMenu.subtitleRow
            height: visible ? implicitHeight : 0
            enabled: view.subtitleEnabled
            onTriggered: Session.queue.pickSubtitle(rowMenu.itemID)
        }
        MenuItem {
            objectName: "removeSubtitleItem"
            text: qsTr("Remove Subtitle")
            Accessible.name: text
            visible: rowMenu.subtitleRow && rowMenu.hasSubtitle
            height: visible ? implicitHeight : 0
            enabled: view.subtitleEnabled
            onTriggered: Session.queue.clearSubtitle(rowMenu.itemID)
        }
        MenuSeparator {
            visible: rowMenu.subtitleRow
            height: visible ? implicitHeight : 0
        }

        MenuItem {
            objectName: "revealOutputItem"
            text: qsTr("Reveal Output")
            Accessible.name: text
            visible: rowMenu.outputs.length > 0
            height: visible ? implicitHeight : 0
            onTriggered: view.reveal(rowMenu.outputs)
        }
        MenuItem {
            objectName: "revealOriginalItem"
            text: qsTr("Reveal Original")
            Accessible.name: text
            onTriggered: view.reveal([rowMenu.original])
        }
        MenuSeparator {}
        MenuItem {
            objectName: "removeItem"
            text: qsTr("Remove")
            Accessible.name: text
            enabled: !rowMenu.busy
            onTriggered: Session.removeItem(rowMenu.itemID)
        }
    }
}
