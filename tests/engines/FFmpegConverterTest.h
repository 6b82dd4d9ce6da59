/*
 * Declares the Qt Test cases that exercise FFmpegConverter. Qt Test runs initTestCase once, then
 * init and cleanup around each test, and a slot ending in _data fills the table of rows for the
 * test it is named after. The private members carry state from the set-up slots to the tests.
 */
#pragma once

#include "FFmpegConverter.h"

#include <QHash>
#include <QObject>
#include <optional>

// Real conversions through the system ffmpeg on tiny media made at the start of the test.
class FFmpegConverterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test calls this for each data row as well, so a test with three rows gets three set-ups.
    void init();
    void cleanup();

    void probeMedia_data();
    void probeMedia();

    void convertsVideo_data();
    void convertsVideo();
    void reducedVideoLandsWithinItsGoal_data();
    void reducedVideoLandsWithinItsGoal();

    void keepsOrWritesSubtitles_data();
    void keepsOrWritesSubtitles();
    void sidecarsOfOneLanguageGetDistinctNames();
    void sidecarNeverOverwritesAFile();

    void addsSubtitle_data();
    void addsSubtitle();
    void subtitleInAnyEncodingKeepsItsText_data();
    void subtitleInAnyEncodingKeepsItsText();
    void undecodableSubtitleIsRefused();
    void hdrVideoIsToneMappedWhereItCannotStay_data();
    void hdrVideoIsToneMappedWhereItCannotStay();

    void extractsMusic_data();
    void extractsMusic();
    void musicFailures_data();
    void musicFailures();

    void badInput_data();
    void badInput();

    void awkwardNames_data();
    void awkwardNames();
    void photoWithPercentDReadsThatFile();

    void convertsPhotos_data();
    void convertsPhotos();

    void stopReallyStops_data();
    void stopReallyStops();

private:
    QString media(const QString &name) const;
    MediaItem item(const QString &path) const;

    // Empty until it is given a converter, so the test object can be constructed before one
    // exists.
    std::optional<FFmpegConverter> m_converter;
    QString m_media;
    QString m_out;
};
