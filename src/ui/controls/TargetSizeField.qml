import QtQuick
import Kestrava

// The borderless number field of a target size. Every keystroke is cleaned to the digits and the
// one decimal point a size may have; letters never appear. Focusing it, by keyboard or click,
// selects the whole text so typing replaces it; Return or Escape ends editing.
TextInput {
    id: input

    // Cleared by the parent to end editing, as when a run starts.
    property bool isFocused: false
    // The size the field shows, bound by the parent. Cleaning a keystroke assigns the text, which
    // would cut a binding on `text` itself; the field therefore copies this value in whenever it
    // changes, so it keeps following its source after any edit.
    property string value

    onValueChanged: if (text !== value) text = value
    Component.onCompleted: text = value

    // The sanitized text after each keystroke; the parent writes it back into the session.
    signal edited(string text)
    signal focusChange(bool focused)

    horizontalAlignment: TextInput.AlignHCenter
    verticalAlignment: TextInput.AlignVCenter
    clip: true
    color: Theme.text
    selectionColor: Theme.accent
    selectedTextColor: "white"
    font.pixelSize: 13
    font.weight: Font.Medium
    selectByMouse: true
    activeFocusOnTab: true
    Accessible.role: Accessible.EditableText
    Accessible.name: qsTr("Target size")

    onTextEdited: {
        const clean = TaskControls.sanitizedTargetSize(text);
        if (clean !== text) {
            text = clean;
            cursorPosition = text.length;
        }
        edited(clean);
    }

    onActiveFocusChanged: {
        if (activeFocus) {
            selectAll();
            focusChange(true);
        } else {
            deselect();
            Qt.callLater(input.focusChange, false);
        }
    }

    onIsFocusedChanged: if (!isFocused && activeFocus) focus = false

    Keys.onReturnPressed: focus = false
    Keys.onEnterPressed: focus = false
    Keys.onEscapePressed: focus = false

    // A click selects all of the text, also once the click itself has placed the caret.
    TapHandler {
        onTapped: {
            input.forceActiveFocus(Qt.MouseFocusReason);
            input.selectAll();
            Qt.callLater(input.selectAll);
        }
    }
}
