#pragma once

#include "FFmpegProbe.h"
#include "OutputFormat.h"

#include <QString>
#include <QStringList>
#include <optional>

// What a video says about itself (when and where it was filmed, on which camera, its title and
// which way up it is shown) and the output options that carry it into the converted file.
//
// Every value comes from the file and is hostile: none is ever an option name, each goes to
// ffmpeg as one argument of its own, and only names that ffmpeg's "-metadata KEY=VALUE" can
// say unambiguously are named there; the rest is dropped wholesale when it might hold a
// location.
namespace VideoMetadata {

// Whether a tag's name says it holds where the video was filmed: QuickTime's "location" and its
// language variants, Apple's ISO 6709 keys, Matroska's LOCATION, GPS tags of any kind.
bool isLocationTag(const QString &name);
// Whether a tag's value is a place in ISO 6709's form ("+48.8577+002.2950/"), whatever its name.
bool isLocationValue(const QString &value);

// A creation time as ffmpeg's muxers read it, "YYYY-MM-DDTHH:MM:SS.ffffffZ" in UTC, from an ISO
// 8601 text with or without a fraction and an offset (no offset is UTC); none for any other
// text and for times before 1904, where QuickTime's clock begins.
std::optional<QString> normalizedCreationTime(const QString &text);

// When the video was filmed: the file's creation time, else its first video stream's, else
// Apple's own creation date.
std::optional<QString> creationTime(const FFmpegProbe::Result &probe);

// The video's title, at most kMostTitleLength characters.
inline constexpr qsizetype kMostTitleLength = 1024;
std::optional<QString> title(const FFmpegProbe::Result &probe);

// The year the video was filmed, from its creation time or its date tag.
std::optional<int> year(const FFmpegProbe::Result &probe);

// The QuickTime family's muxer flags: the index at the front, and the file's tags written as
// QuickTime metadata keys, so Apple's own keys (make, model, location, creation date) and any
// other tag survive as they were.
QString quickTimeFlags();

// Output options for a video conversion into `format`: the source's tags copied whole, its
// creation time named again (ffmpeg would otherwise leave it out of the file's header), the
// source container's brand tags left behind, Apple's camera and title keys also said in plain
// names outside the QuickTime family, and for AVI the day in the RIFF date. With
// `removeLocation`, every location tag of the file and of its streams (named for a place, or
// holding an ISO 6709 place under any name) is removed; when one cannot be named on the command
// line, or the probe did not keep every tag, the tags of that scope are dropped altogether.
QStringList arguments(OutputFormat format, const FFmpegProbe::Result &probe, bool removeLocation);

// Whether copying the video stream into `format` still shows it the right way up. ffmpeg 5.1
// writes no display matrix into Matroska or WebM, so a turned video is encoded there instead
// (which turns the pictures themselves).
bool copyShowsUpright(OutputFormat format, int rotation);

// ID3 tags for an MP3 of the video's sound: its title and year and nothing else, since a song
// has no use for a camera or a place.
QStringList musicArguments(const FFmpegProbe::Result &probe);

} // namespace VideoMetadata
