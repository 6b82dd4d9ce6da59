import QtQuick
import QtQuick.Controls.Basic
import Kestrava

// A drop-down chooser with the bar's look: a trigger showing the selected option's title and a
// panel listing the options. Options are maps with "value" and "title" (and any extra fields the
// icons read); `selection` is the chosen value, empty for none.
Item {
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

    // The user picked an option from the menu.
    signal picked(string value)

    readonly property var selectedOption: {
        for (let i = 0; i < options.length; ++i) {
            if (options[i].value === selection)
                return options[i];
        }
        return null;
    }

    function open() {
        if (!isDisabled)
            popup.open();
    }

    implicitWidth: fieldWidth
    implicitHeight: 28
    opacity: isDisabled ? 0.45 : 1

    onIsDisabledChanged: if (isDisabled) popup.close()

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Theme.fill
        border.width: 1
        border.color: Theme.faded(Theme.line, 0.7)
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
        onClicked: popup.opened ? popup.close() : popup.open()
    }

    Popup {
        id: popup
        y: field.height + 4
        width: field.menuWidth
        padding: 10
        // A click anywhere outside the panel closes it and changes nothing.
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        modal: false

        background: Rectangle {
            radius: 10
            color: Theme.fill
            border.width: 1
            border.color: Theme.line
        }

        contentItem: Column {
            spacing: 2
            Repeater {
                model: field.options
                delegate: Rectangle {
                    id: menuRow
                    required property var modelData
                    readonly property bool hovered: rowMouse.containsMouse
                    width: popup.availableWidth
                    height: 26
                    radius: 6
                    color: hovered ? Theme.accent : "transparent"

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
                            color: menuRow.hovered ? "white" : Theme.text
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            elide: Text.ElideRight
                        }
                        SymbolIcon {
                            id: check
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "checkmark"
                            size: 11
                            color: menuRow.hovered ? "white" : Theme.accent
                            opacity: menuRow.modelData.value === field.selection ? 1 : 0
                        }
                    }
                    MouseArea {
                        id: rowMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: {
                            field.picked(menuRow.modelData.value);
                            popup.close();
                        }
                    }
                }
            }
        }
    }
}
