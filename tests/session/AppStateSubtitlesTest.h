#pragma once

#include <QObject>

// Subtitle files attached to videos for the add-subtitle task, and the two panels the session
// shows itself (subtitle and output folder).
class AppStateSubtitlesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void attachSubtitle();
    void attachOnlyWhileAddingSubtitles();
    void attachRefusesOtherFiles();
    void attachDroppedSubtitles_data();
    void attachDroppedSubtitles();
    void subtitleMissedVideo();
    void clearSubtitle();
    void browseSubtitle();
    void browseSubtitleCancelled();
    void chooseOutputFolder();
};
