import QtQuick
import Kestrava

// Takes file drops anywhere in the work area. A drag made only of subtitle files is meant for a
// video row, so it never lights the window up; dropped media go to the session, and subtitles
// that missed every row are reported while subtitles are being added.
DropArea {
    id: dropArea

    keys: ["text/uri-list"]

    function urlTexts(urls) {
        const texts = []
        for (let i = 0; i < urls.length; ++i)
            texts.push(urls[i].toString())
        return texts
    }

    function isSubtitleOnly(urls) {
        if (urls.length === 0)
            return false
        for (let i = 0; i < urls.length; ++i) {
            if (!Session.windowState.isSubtitleFile(urls[i]))
                return false
        }
        return true
    }

    // What a drop of these file URLs (as text) does once it has been accepted.
    function perform(urls) {
        Session.windowState.dropTargeted = false
        if (urls.length === 0)
            return
        Session.windowState.focusWindow()
        const media = urls.filter(url => !Session.windowState.isSubtitleFile(url))
        if (media.length > 0) {
            Session.addPaths(media)
        } else if (Session.rules.resolvedTask === "addSubtitle") {
            Session.queue.noteSubtitleMissedVideo()
        }
    }

    onEntered: drag => {
        if (!drag.hasUrls) {
            drag.accepted = false
            return
        }
        Session.windowState.dropTargeted = !isSubtitleOnly(urlTexts(drag.urls))
        drag.accept(Qt.CopyAction)
    }
    onPositionChanged: drag => {
        if (isSubtitleOnly(urlTexts(drag.urls)))
            Session.windowState.dropTargeted = false
        drag.accept(Qt.CopyAction)
    }
    onExited: Session.windowState.dropTargeted = false
    onDropped: drop => {
        const urls = urlTexts(drop.urls)
        drop.accept(Qt.CopyAction)
        // The session changes after the drop has been answered.
        Qt.callLater(dropArea.perform, urls)
    }
}
