import QtQuick
import QtQuick.Controls.Basic
import Kestrava

// A menu entry that shows its command's shortcut ("Ctrl+S") at its trailing edge. A command whose
// keys another control owns names them in `shortcutText` instead of binding them.
MenuItem {
    id: item

    // Named here, not only from the text: see the row menu in QueueView.
    Accessible.name: text.replace("&", "")

    readonly property string shortcutLabel: {
        if (!action)
            return "";
        if (action.shortcutText !== undefined)
            return WindowLanguage.shortcut(action.shortcutText);
        return action.shortcut ? WindowLanguage.shortcut(String(action.shortcut)) : "";
    }

    contentItem: Item {
        implicitWidth: title.implicitWidth + (item.shortcutLabel ? keys.implicitWidth + 32 : 0)
        implicitHeight: title.implicitHeight
        opacity: item.enabled ? 1 : 0.4

        Text {
            id: title
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: item.text.replace("&", "")
            font: item.font
            color: item.highlighted ? item.palette.highlightedText : Theme.text
        }
        Text {
            id: keys
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: item.shortcutLabel
            font: item.font
            color: item.highlighted ? item.palette.highlightedText : Theme.muted
        }
    }
}
