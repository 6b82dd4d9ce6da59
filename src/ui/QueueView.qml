// Placeholder until the queue list lands.
import QtQuick

Item {}
