import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Kestrava

// A drop-down chooser with the bar's look: a trigger showing the selected option's title and a
// panel listing the options. Options are maps with "value" and "title" (and any extra fields the
// icons read); `selection` is the chosen value, empty for none.
//
// The panel always lies inside the window: it opens below the field when there is room, else
// above it, and scrolls when the window is too short for the whole list. The field works like a
// desktop combo box from the keyboard: Tab reaches it, Space, Return or Alt+Down opens the panel,
// the arrows move through it, Return chooses, Escape closes, and typing a title's first letters
// moves to it. Up and Down on the closed field step the selection.
FocusScope {
    id: field

    property var options: []
    property string placeholder
    property real fieldWidth: 120
    property real menuWidth: 152
    property bool isDisabled: false
    property string selection
    // Optional pictures before each title: in the trigger and in the menu rows. Each gets the
    // option as `option`.
    property Component icon: null
    property Component menuIcon: null
    readonly property bool isOpen: popup.opened
    // Whether the panel was placed above the field (there was no room below it).
    readonly property bool opensUpward: popup.upward
    // The row the arrows and the pointer are on while the panel is open.
    property int highlightedIndex: -1

    // The user picked an option from the menu.
    signal picked(string value)

    readonly property int selectedIndex: {
        for (let i = 0; i < options.length; ++i) {
            if (options[i].value === selection)
                return i;
        }
        return -1;
    }
    readonly property var selectedOption: selectedIndex >= 0 ? options[selectedIndex] : null

    // The window's layer for popups: the panel is placed and kept within it.
    readonly property Item windowOverlay: T.Overlay.overlay
    readonly property int rowHeight: 26
    readonly property int rowSpacing: 2
    // Distance kept between the panel and the window's edges, and between panel and field.
    readonly property int edgeMargin: 6
    readonly property int gap: 4

    function open() {
        if (!isDisabled && options.length > 0)
            popup.open();
    }

    function close() {
        popup.close();
    }

    function toggle() {
        if (popup.opened)
            popup.close();
        else
            open();
    }

    function choose(index) {
        if (index < 0 || index >= options.length)
            return;
        popup.close();
        if (options[index].value !== selection)
            picked(options[index].value);
    }

    // Moves the highlight to the next option whose title starts with the letters typed within
    // the last second; a repeated single letter cycles through the options starting with it.
    property string typedPrefix: ""
    function isTypedLetter(event) {
        const code = event.text.length === 1 ? event.text.charCodeAt(0) : 0;
        return code > 32 && code !== 127
                && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier));
    }
    function typeAhead(letter) {
        const repeated = typedPrefix.length === 1 && typedPrefix === letter.toLowerCase();
        typedPrefix = repeated ? typedPrefix : typedPrefix + letter.toLowerCase();
        typeAheadReset.restart();
        const count = options.length;
        const start = popup.opened ? highlightedIndex : selectedIndex;
        const from = repeated || typedPrefix.length === 1 ? start + 1 : Math.max(start, 0);
        for (let step = 0; step < count; ++step) {
            const index = (((from + step) % count) + count) % count;
            if (String(options[index].title).toLowerCase().startsWith(typedPrefix))
                return index;
        }
        return -1;
    }

    Timer {
        id: typeAheadReset
        interval: 1000
        onTriggered: field.typedPrefix = ""
    }

    implicitWidth: fieldWidth
    implicitHeight: 28
    opacity: isDisabled ? 0.45 : 1
    // A hidden or disabled field is passed over by Tab on its own.
    activeFocusOnTab: true
    enabled: !isDisabled

    Accessible.role: Accessible.ComboBox
    Accessible.name: placeholder
    Accessible.description: selectedOption ? selectedOption.title : ""
    Accessible.focusable: true
    Accessible.onPressAction: toggle()

    onIsDisabledChanged: if (isDisabled) popup.close()

    Keys.onPressed: event => {
        if (isDisabled)
            return;
        const alt = event.modifiers & Qt.AltModifier;
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                || (alt && event.key === Qt.Key_Down)) {
            open();
            event.accepted = true;
        } else if (event.key === Qt.Key_Down || event.key === Qt.Key_Up) {
            const step = event.key === Qt.Key_Down ? 1 : -1;
            const next = Math.max(0, Math.min(options.length - 1, selectedIndex + step));
            if (next !== selectedIndex)
                picked(options[next].value);
            event.accepted = true;
        } else if (isTypedLetter(event)) {
            const found = typeAhead(event.text);
            if (found >= 0 && found !== selectedIndex)
                picked(options[found].value);
            event.accepted = true;
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Theme.fill
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? Theme.faded(Theme.accent, 0.8) : Theme.faded(Theme.line, 0.7)
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 6

        Loader {
            anchors.verticalCenter: parent.verticalCenter
            active: field.icon !== null && field.selectedOption !== null
            sourceComponent: field.icon
            property var option: field.selectedOption
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - x - chevron.width - parent.spacing
            text: field.selectedOption ? field.selectedOption.title : field.placeholder
            color: field.selectedOption ? Theme.text : Theme.muted
            font.pixelSize: 13
            font.weight: Font.Medium
            elide: Text.ElideRight
            Accessible.ignored: true
        }
        SymbolIcon {
            id: chevron
            anchors.verticalCenter: parent.verticalCenter
            symbol: "chevron-down"
            size: 9
            color: Theme.muted
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: !field.isDisabled
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        // The press never reaches the panel's outside-press rule (the field is the panel's
        // parent), so a second click on the field closes the panel instead of reopening it.
        onClicked: field.toggle()
    }

    Popup {
        id: popup

        // Whether the panel sits above the field, decided each time it opens.
        property bool upward: false
        readonly property real contentFullHeight: field.options.length * field.rowHeight
                                                  + Math.max(0, field.options.length - 1) * field.rowSpacing

        // Places the panel inside the window: below the field when the whole list fits there,
        // else on the side with more room, as tall as that side allows (the list then scrolls),
        // and shifted sideways so that it never crosses the window's left or right edge.
        function place() {
            const overlay = field.windowOverlay;
            if (!overlay)
                return;
            const origin = field.mapToItem(overlay, 0, 0);
            const wanted = contentFullHeight + topPadding + bottomPadding;
            const below = overlay.height - (origin.y + field.height + field.gap) - field.edgeMargin;
            const above = origin.y - field.gap - field.edgeMargin;
            upward = wanted > below && above > below;
            const room = Math.max(0, upward ? above : below);
            height = Math.min(wanted, room);
            y = upward ? -field.gap - height : field.height + field.gap;
            const widest = Math.min(field.menuWidth, overlay.width - 2 * field.edgeMargin);
            width = widest;
            const left = Math.max(field.edgeMargin,
                                  Math.min(origin.x, overlay.width - field.edgeMargin - widest));
            x = left - origin.x;
        }

        padding: 10
        focus: true
        // A press outside both the panel and the field closes it and changes nothing; a press on
        // the field is left to the field, which toggles.
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        modal: false

        onAboutToShow: {
            place();
            field.typedPrefix = "";
            field.highlightedIndex = field.selectedIndex >= 0 ? field.selectedIndex : 0;
            list.positionViewAtIndex(Math.max(0, field.highlightedIndex), ListView.Contain);
        }
        onOpened: list.forceActiveFocus()
        onClosed: {
            if (field.visible && field.enabled)
                field.forceActiveFocus();
        }

        Connections {
            target: popup.opened ? field.windowOverlay : null
            function onHeightChanged() { popup.place() }
            function onWidthChanged() { popup.place() }
        }

        background: Rectangle {
            radius: 10
            color: Theme.fill
            border.width: 1
            border.color: Theme.line
        }

        contentItem: ListView {
            id: list
            objectName: "selectMenuList"
            clip: true
            spacing: field.rowSpacing
            model: field.options
            currentIndex: field.highlightedIndex
            boundsBehavior: Flickable.StopAtBounds
            highlightMoveDuration: 0
            keyNavigationEnabled: false
            Accessible.role: Accessible.List
            Accessible.name: field.placeholder
            ScrollBar.vertical: ScrollBar {
                policy: list.contentHeight > list.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            Keys.onPressed: event => {
                const count = field.options.length;
                switch (event.key) {
                case Qt.Key_Down:
                    field.highlightedIndex = Math.min(count - 1, field.highlightedIndex + 1);
                    break;
                case Qt.Key_Up:
                    field.highlightedIndex = Math.max(0, field.highlightedIndex - 1);
                    break;
                case Qt.Key_Home:
                case Qt.Key_PageUp:
                    field.highlightedIndex = 0;
                    break;
                case Qt.Key_End:
                case Qt.Key_PageDown:
                    field.highlightedIndex = count - 1;
                    break;
                case Qt.Key_Return:
                case Qt.Key_Enter:
                case Qt.Key_Space:
                    field.choose(field.highlightedIndex);
                    break;
                case Qt.Key_Tab:
                case Qt.Key_Backtab:
                    popup.close();
                    event.accepted = false;
                    return;
                default:
                    if (field.isTypedLetter(event)) {
                        const found = field.typeAhead(event.text);
                        if (found >= 0)
                            field.highlightedIndex = found;
                        break;
                    }
                    event.accepted = false;
                    return;
                }
                list.positionViewAtIndex(Math.max(0, field.highlightedIndex), ListView.Contain);
                event.accepted = true;
            }

            delegate: Rectangle {
                id: menuRow
                required property var modelData
                required property int index
                readonly property bool highlighted: field.highlightedIndex === index
                width: list.width - (list.ScrollBar.vertical.policy === ScrollBar.AlwaysOn
                                     ? list.ScrollBar.vertical.width + 2 : 0)
                height: field.rowHeight
                radius: 6
                color: highlighted ? Theme.accent : "transparent"

                Accessible.role: Accessible.ListItem
                Accessible.name: modelData.title
                Accessible.selected: modelData.value === field.selection
                Accessible.onPressAction: field.choose(index)

                Row {
                    anchors.fill: parent
                    anchors.leftMargin: 6
                    anchors.rightMargin: 6
                    spacing: 6
                    Loader {
                        anchors.verticalCenter: parent.verticalCenter
                        active: field.menuIcon !== null
                        sourceComponent: field.menuIcon
                        property var option: menuRow.modelData
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - x - check.width - parent.spacing
                        text: menuRow.modelData.title
                        color: menuRow.highlighted ? "white" : Theme.text
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                    SymbolIcon {
                        id: check
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "checkmark"
                        size: 11
                        color: menuRow.highlighted ? "white" : Theme.accent
                        opacity: menuRow.modelData.value === field.selection ? 1 : 0
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onEntered: field.highlightedIndex = menuRow.index
                    onClicked: field.choose(menuRow.index)
                }
            }
        }
    }
}
