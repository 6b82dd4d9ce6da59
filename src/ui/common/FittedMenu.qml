import QtQuick
import QtQuick.Controls.Basic

// A menu as wide as its widest entry, and never narrower than the style's menu, so that a longer
// language's words and the shortcuts beside them never run into each other. The width is taken
// again each time the menu opens, when entries that change their words have their new ones.
Menu {
    id: menu

    width: {
        menu.visible;
        let widest = 0;
        for (let i = 0; i < menu.count; ++i) {
            const entry = menu.itemAt(i);
            if (entry)
                widest = Math.max(widest, entry.implicitWidth);
        }
        return Math.max(menu.implicitWidth, widest + menu.leftPadding + menu.rightPadding);
    }
}
