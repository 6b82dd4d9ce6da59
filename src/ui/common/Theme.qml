pragma Singleton
import QtQuick

// The window's named colours (its palette). Every role follows the desktop's palette as it
// changes, so a switch between light and dark recolours the window without a restart. The
// palette counts as dark when its window colour is darker than its text. Qt Quick's own
// `Palette` type takes that name inside this module, hence `Theme`.
QtObject {
    id: theme

    readonly property SystemPalette system: SystemPalette {
        colorGroup: SystemPalette.Active
    }

    readonly property bool isDark: system.window.hslLightness < system.windowText.hslLightness

    readonly property color accent: system.highlight
    readonly property color text: system.windowText
    readonly property color muted: Qt.rgba(text.r, text.g, text.b, 0.55)
    readonly property color bg: system.window
    readonly property color fill: system.base
    readonly property color line: Qt.rgba(text.r, text.g, text.b, isDark ? 0.18 : 0.13)
    readonly property color success: isDark ? "#30d158" : "#28a745"
    readonly property color danger: isDark ? "#ff453a" : "#e5372c"
    readonly property color duplicate: Qt.rgba(124 / 255, 58 / 255, 237 / 255, 1)
    readonly property color hover: Qt.rgba(text.r, text.g, text.b, 0.06)
    readonly property color menuShadow: Qt.rgba(0, 0, 0, isDark ? 0.55 : 0.14)

    // A role at a given opacity, for borders and tints the views draw.
    function faded(color, opacity) {
        return Qt.rgba(color.r, color.g, color.b, color.a * opacity)
    }
}
