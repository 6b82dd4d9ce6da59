// Placeholder until the controls bar lands.
import QtQuick

Item {}
