import QtQuick
import Kestrava

// The list's heading: its title and, when the task writes somewhere else, "→" and where.
Row {
    id: listTitle

    readonly property string title: WindowLanguage.phrase(Session.rules.listHeader.title)
    readonly property string destination: WindowLanguage.phrase(Session.rules.listHeader.destination)

    spacing: 6
    clip: true

    Accessible.role: Accessible.Heading
    Accessible.name: destination ? title + " → " + destination : title

    Text {
        text: listTitle.title
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: Theme.text
        Accessible.ignored: true
    }
    Text {
        visible: listTitle.destination !== ""
        text: "→"
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: Theme.muted
        Accessible.ignored: true
    }
    Text {
        visible: listTitle.destination !== ""
        text: listTitle.destination
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: Theme.text
        Accessible.ignored: true
    }
}
