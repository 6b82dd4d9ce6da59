#pragma once

#include "FFmpegConverter.h"

#include <QObject>
#include <optional>

// What a converted video still says about itself, read back with exiftool and ffprobe from real
// conversions of a phone-style MOV made at the start: when it was filmed, the camera, the title,
// where it was filmed (or nothing of that when asked), and that it is shown upright.
class VideoMetadataTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void probeReadsTagsAndTurn();

    void keepsDetails_data();
    void keepsDetails();
    void removesLocation_data();
    void removesLocation();

    void musicCarriesTitleAndYear();
    void hostileTagsStayValues_data();
    void hostileTagsStayValues();

    void exportKeepsDetails_data();
    void exportKeepsDetails();

private:
    QString media(const QString &name) const;

    std::optional<FFmpegConverter> m_converter;
    QString m_media;
    QString m_out;
};
