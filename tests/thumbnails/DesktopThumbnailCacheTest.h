/*
 * Declares the slots that Qt Test runs; fileURI() runs once per row of fileURI_data().
 */
#pragma once

#include <QObject>

class DesktopThumbnailCacheTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileURI_data();
    void fileURI();
    void candidatePathsAreNamedAfterTheURI();
    void ffmpegGrabArguments();
};
