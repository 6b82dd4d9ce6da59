/*
 * Declares a Qt Test class whose _data slots fill the rows for the test slots of the same name;
 * init() runs before each row.
 */
#pragma once

#include <QObject>

class MediaThumbnailProviderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void imageSourceNamesThePath_data();
    void imageSourceNamesThePath();
    void pictureHasRequestedSize_data();
    void pictureHasRequestedSize();
    void brokenFileFinishesWithError_data();
    void brokenFileFinishesWithError();
    void cancelFinishesAndStopsTheGrab();
    void qmlImageShowsThePicture_data();
    void qmlImageShowsThePicture();

private:
    QString m_folder;
};
