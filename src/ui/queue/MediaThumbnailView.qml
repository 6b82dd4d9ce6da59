import QtQuick
import Kestrava

// A row's small picture of its file: the kind's symbol until the thumbnail has loaded in the
// background. Rows are created only while shown, so only shown rows ask for thumbnails.
Item {
    id: thumbnail

    property string path
    property string kind: "photo"
    property real side: 36

    implicitWidth: side
    implicitHeight: side

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Qt.rgba(Theme.text.r, Theme.text.g, Theme.text.b, 0.06)
    }

    SymbolIcon {
        anchors.centerIn: parent
        visible: image.status !== Image.Ready
        symbol: thumbnail.kind
        size: Math.round(thumbnail.side * 0.5)
        color: Theme.muted
    }

    Image {
        id: image
        anchors.fill: parent
        asynchronous: true
        cache: false
        smooth: true
        fillMode: Image.PreserveAspectCrop
        sourceSize: Qt.size(thumbnail.side * 2, thumbnail.side * 2)
        source: thumbnail.path === "" ? "" : "image://thumbnail/" + encodeURIComponent(thumbnail.path)
        visible: status === Image.Ready
    }
}
