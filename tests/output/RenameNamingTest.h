/*
 * Declares the rename test slots; a _data slot supplies rows to its namesake.
 */
#pragma once

#include <QObject>

class RenameNamingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sanitizedBase_data();
    void sanitizedBase();
    void previewsNumberItemsInListOrder();
    void previews_data();
    void previews();
    void fieldText_data();
    void fieldText();
};
