import QtQuick

// The pointing-hand cursor over a click target while `handEnabled`; clicks pass through.
HoverHandler {
    property bool handEnabled: true

    cursorShape: handEnabled ? Qt.PointingHandCursor : Qt.ArrowCursor
}
