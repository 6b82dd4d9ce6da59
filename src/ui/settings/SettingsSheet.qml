import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Kestrava

// The settings window: a fixed-size sheet over the main window, shown while the session's
// `showSettings` is true, on the page the session names. Escape closes it like "Done", and
// closing it in any way clears `showSettings`.
Popup {
    id: sheet

    objectName: "settingsSheet"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    // Fixed size, but never larger than the window less a small margin, so that it lies whole
    // inside a window at its minimum size; the pages scroll.
    width: Math.min(520, parent ? parent.width - 12 : 520)
    height: Math.min(468, parent ? parent.height - 12 : 468)
    padding: 20
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape

    readonly property string privacyPolicyAddress: "https://kestrava.app/privacy"
    readonly property var pages: [
        { page: "general", title: qsTr("General") },
        { page: "connection", title: qsTr("AI connection") }
    ]

    function follow() {
        if (Session.windowState.showSettings && !opened)
            open()
        else if (!Session.windowState.showSettings && (opened || visible))
            close()
    }

    Connections {
        target: Session.windowState
        function onShowSettingsChanged() { sheet.follow() }
    }
    Component.onCompleted: follow()
    onClosed: Session.windowState.showSettings = false

    background: Rectangle {
        color: Theme.bg
        radius: 10
        border.width: 1
        border.color: Theme.line
    }

    contentItem: Item {
        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            Text {
                text: qsTr("Settings")
                font.pixelSize: 18
                font.weight: Font.DemiBold
                color: Theme.text
            }

            // The tabs, one per page, as wide as each other.
            Rectangle {
                objectName: "settingsTabs"
                Layout.fillWidth: true
                Layout.topMargin: 12
                implicitHeight: tabs.implicitHeight + 6
                radius: 9
                color: Theme.fill
                border.width: 1
                border.color: Theme.line

                Row {
                    id: tabs
                    anchors.fill: parent
                    anchors.margins: 3

                    Repeater {
                        model: sheet.pages
                        delegate: AbstractButton {
                            id: tab
                            required property var modelData
                            readonly property bool current: Session.windowState.settingsPage === modelData.page
                                                            || (modelData.page === "general"
                                                                && Session.windowState.settingsPage !== "connection")

                            objectName: "tab-" + modelData.page
                            width: tabs.width / sheet.pages.length
                            implicitHeight: 26
                            text: modelData.title
                            onClicked: {
                                if (Session.windowState.settingsPage !== modelData.page)
                                    Session.windowState.settingsPage = modelData.page
                            }

                            background: Item {
                                // A faint shadow a point around the raised tab, a little
                                // lower, drawn as a plain shape for every scene renderer.
                                Rectangle {
                                    anchors.fill: raised
                                    anchors.leftMargin: -1
                                    anchors.rightMargin: -1
                                    anchors.topMargin: -0.5
                                    anchors.bottomMargin: -1.5
                                    visible: tab.current
                                    radius: raised.radius + 1
                                    color: Theme.faded(Theme.menuShadow, 0.6)
                                }
                                Rectangle {
                                    id: raised
                                    anchors.fill: parent
                                    visible: tab.current
                                    radius: 7
                                    color: Theme.bg
                                    border.width: 1
                                    border.color: Theme.faded(Theme.text, 0.18)
                                }
                            }
                            contentItem: Text {
                                text: tab.text
                                font.pixelSize: 12
                                font.weight: tab.current ? Font.DemiBold : Font.Medium
                                color: tab.current ? Theme.text : Theme.muted
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }

                            PointingHand {}
                        }
                    }
                }
            }

            ScrollView {
                id: pageArea
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.topMargin: 12
                contentWidth: availableWidth
                ScrollBar.vertical.policy: ScrollBar.AsNeeded
                clip: true

                ColumnLayout {
                    width: pageArea.availableWidth
                    spacing: 0

                    Item { implicitHeight: 14 }
                    SettingsGeneralPage {
                        objectName: "generalPage"
                        visible: Session.windowState.settingsPage !== "connection"
                        Layout.fillWidth: true
                    }
                    // Made afresh each time the sheet opens, so its guide sections start
                    // closed and no copy button still says "Copied".
                    Loader {
                        visible: Session.windowState.settingsPage === "connection"
                        active: sheet.visible
                        Layout.fillWidth: true
                        sourceComponent: SettingsConnectionPage {
                            objectName: "connectionPage"
                        }
                    }
                    Item { implicitHeight: 8 }
                }
            }

            RowLayout {
                objectName: "settingsFooter"
                Layout.fillWidth: true
                Layout.topMargin: 12
                spacing: 12

                Text {
                    text: AppDelegate.versionLabel
                    font.pixelSize: 11
                    color: Theme.muted
                }
                AbstractButton {
                    id: privacy
                    text: qsTr("Privacy Policy")
                    font.pixelSize: 11
                    onClicked: Qt.openUrlExternally(sheet.privacyPolicyAddress)
                    contentItem: Text {
                        text: privacy.text
                        font: privacy.font
                        color: Theme.accent
                    }
                    background: null

                    PointingHand {}
                }
                Item { Layout.fillWidth: true }
                SettingsSecondaryButton {
                    objectName: "doneButton"
                    text: qsTr("Done")
                    onClicked: Session.windowState.showSettings = false
                }
            }
        }

    }
}
