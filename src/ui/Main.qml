import QtQuick
import QtQuick.Controls.Basic
import Kestrava

ApplicationWindow {
    id: window
    title: "Kestrava Media Converter"
    width: 920
    height: 640
    visible: true
}
