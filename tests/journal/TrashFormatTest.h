#pragma once

#include <QObject>

// The pure rules of the Trash's records and the mount table.
class TrashFormatTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pathEscapesRoundTrip_data();
    void pathEscapesRoundTrip();
    void infoParsing_data();
    void infoParsing();
    void mountInfoParsing();
    void containingMountIsTheDeepest();
};
