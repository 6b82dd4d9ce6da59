import QtQuick
import QtQuick.Controls.Basic
import Kestrava

// The groups of similar photos, one card each: the photo that stays first, then the others side
// by side, each with its thumbnail, pixel size, file size, type, capture date and a badge that
// says how it matches. A photo is marked for the Trash with its box; "Keep" makes it the one that
// stays, and "Not similar" takes it out of the group for good. Only the cards in view exist, and
// within a card only the photos in view, so a library of any size scrolls as a short one does.
Item {
    id: view

    readonly property bool enabledForChoices: !Session.run.isConverting
    // The width of one photo on a card.
    readonly property int tileWidth: 176
    readonly property int tileHeight: 252

    // The model hands each badge in English, the words the assistant and the command line also
    // read; the window says them in its own language.
    function badgeWords(badge) {
        switch (badge) {
        case "kept": return qsTr("kept")
        case "same photo": return qsTr("same photo")
        case "resized": return qsTr("resized")
        case "other format": return qsTr("other format")
        case "turned": return qsTr("turned")
        case "mirrored": return qsTr("mirrored")
        case "cropped": return qsTr("cropped")
        case "edited": return qsTr("edited")
        case "series": return qsTr("series")
        }
        return badge
    }

    SimilarGroupModel {
        id: groupModel
        session: Session
    }

    ListView {
        id: cards
        objectName: "similarCards"
        anchors.fill: parent
        model: groupModel
        clip: true
        spacing: 12
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        Accessible.role: Accessible.List
        Accessible.name: qsTr("Similar photos")
        readonly property real cardWidth: width - (cardsScrollBar.policy === ScrollBar.AlwaysOn ? cardsScrollBar.width + 4 : 0)
        ScrollBar.vertical: ScrollBar {
            id: cardsScrollBar
            policy: cards.contentHeight > cards.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        delegate: QueueCard {
            id: card
            required property int index
            required property string groupId
            required property bool series
            required property var kept
            required property var members
            required property int markedCount

            objectName: "similarCard" + index
            width: cards.cardWidth
            height: header.height + photos.height + 20

            Text {
                id: header
                x: 12
                y: 8
                width: parent.width - 24
                height: 20
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                color: Theme.muted
                font.pixelSize: 12
                font.weight: Font.Medium
                // English says one photo apart; the other languages take the counted entry's plural forms.
                text: (card.series ? qsTr("Series") + " · " : "") + qsTr("%1 stays").arg(card.kept.name) + " · " +
                      (card.markedCount === 1 ? qsTr("1 photo marked")
                                              : qsTr("%n photos marked", "", card.markedCount))
            }

            ListView {
                id: photos
                objectName: "similarPhotos" + card.index
                x: 8
                y: header.y + header.height + 4
                width: parent.width - 16
                height: view.tileHeight
                orientation: ListView.Horizontal
                spacing: 8
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: [card.kept].concat(card.members)
                ScrollBar.horizontal: ScrollBar {
                    policy: photos.contentWidth > photos.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }

                delegate: Rectangle {
                    id: tile
                    required property var modelData
                    required property int index
                    readonly property bool isKept: index === 0

                    objectName: "similarTile-" + modelData.name
                    width: view.tileWidth
                    height: view.tileHeight - 12
                    radius: 8
                    color: tile.isKept ? Theme.faded(Theme.success, 0.08)
                                       : (modelData.marked ? Theme.faded(Theme.danger, 0.07) : Theme.hover)
                    border.width: 1
                    border.color: tile.isKept ? Theme.faded(Theme.success, 0.45)
                                              : (modelData.marked ? Theme.faded(Theme.danger, 0.4) : Theme.faded(Theme.line, 0.6))

                    Column {
                        x: 8
                        y: 8
                        width: parent.width - 16
                        spacing: 3

                        MediaThumbnailView {
                            path: tile.modelData.path
                            side: 96
                            anchors.horizontalCenter: parent.horizontalCenter
                        }
                        Rectangle {
                            objectName: "similarBadge"
                            height: 18
                            width: badgeText.implicitWidth + 12
                            radius: 9
                            // Solid, as the duplicate tag is, so the words read on light and dark cards.
                            color: tile.isKept ? Theme.success : Theme.duplicate
                            Text {
                                id: badgeText
                                anchors.centerIn: parent
                                text: view.badgeWords(tile.modelData.badge)
                                font.pixelSize: 11
                                font.weight: Font.DemiBold
                                color: "white"
                            }
                        }
                        Text {
                            width: parent.width
                            text: tile.modelData.name
                            elide: Text.ElideMiddle
                            font.pixelSize: 12
                            font.weight: Font.Medium
                            color: Theme.text
                        }
                        Text {
                            width: parent.width
                            text: tile.modelData.size + " · " + tile.modelData.bytes + " · " + tile.modelData.format
                            elide: Text.ElideRight
                            font.pixelSize: 11
                            color: Theme.muted
                        }
                        Text {
                            width: parent.width
                            text: tile.modelData.captured !== "" ? tile.modelData.captured : qsTr("No capture date")
                            elide: Text.ElideRight
                            font.pixelSize: 11
                            color: Theme.muted
                        }
                        Row {
                            spacing: 6
                            visible: !tile.isKept
                            CheckBox {
                                objectName: "similarMark"
                                text: qsTr("Trash")
                                padding: 0
                                font.pixelSize: 12
                                checked: tile.modelData.marked
                                enabled: view.enabledForChoices
                                Accessible.name: qsTr("Move %1 to the Trash").arg(tile.modelData.name)
                                onToggled: Session.similar.mark(tile.modelData.path, checked)
                            }
                        }
                        Row {
                            spacing: 10
                            visible: !tile.isKept
                            QuietTextButton {
                                objectName: "similarKeep"
                                text: qsTr("Keep")
                                enabled: view.enabledForChoices
                                Accessible.name: qsTr("Keep %1").arg(tile.modelData.name)
                                onClicked: Session.similar.keep(card.groupId, tile.modelData.path)
                            }
                            QuietTextButton {
                                objectName: "similarNotSimilar"
                                text: qsTr("Not similar")
                                enabled: view.enabledForChoices
                                Accessible.name: qsTr("%1 is not similar").arg(tile.modelData.name)
                                onClicked: Session.similar.notSimilar(card.groupId, tile.modelData.path)
                            }
                        }
                        Text {
                            visible: tile.isKept
                            text: qsTr("Stays")
                            font.pixelSize: 12
                            font.weight: Font.Medium
                            color: Theme.success
                        }
                    }
                }
            }
        }
    }
}
