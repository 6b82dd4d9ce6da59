#pragma once

#include "SimilarScan.h"

#include <QList>
#include <QMap>
#include <QString>

// A labelled set of photos for measuring the similar-photo check, generated on the spot: base
// photos (natural-looking fields of shapes and textures, procedural patterns, and wallpapers from
// an installed package when there are any), each with its known copies, bursts from one camera,
// and unrelated distractors, among them flat and nearly flat pictures and pairs of one layout with
// other content. Every file is labelled with the family it belongs to and the kind of copy it is.
namespace LabelledSet {

enum class Kind
{
    original,
    reencoded,
    resized,
    otherFormat,
    exifTurned,
    pixelTurned,
    mirrored,
    cropped,
    photometric,
    burst,
    distractor,
};

QString kindName(Kind kind);

struct Photo
{
    QString path;
    // Photos of one family show one picture (or one burst); every distractor is a family alone.
    int family = 0;
    Kind kind = Kind::original;
};

struct Options
{
    int bases = 12;
    int bursts = 4;
    int distractors = 60;
    // The longer side of a base photo.
    int side = 640;
    // Where to take wallpapers from; empty for none.
    QString packageFolder;
    unsigned seed = 1;
    int threads = 4;
};

// Writes the set into `folder` and lists it, originals before their copies.
QList<Photo> generate(const QString &folder, const Options &options);

// What a check of the set found, against its labels.
struct Score
{
    // Per kind of copy: copies in the group of their original, and copies in all.
    QMap<Kind, QPair<int, int>> recall;
    // Pairs of photos that share a group: of one family, and in all.
    qint64 truePairs = 0;
    qint64 pairs = 0;
    // Groups holding photos of more than one family.
    int falseGroups = 0;
    // Groups that hold an original, and those that keep it.
    int groupsWithOriginal = 0;
    int keptOriginal = 0;
    // Burst photos in a series group with another photo of their burst; burst photos marked.
    int burstsGrouped = 0;
    int burstPhotos = 0;
    int seriesMarked = 0;

    double recallOf(Kind kind) const;
    double precision() const;
    // One line per figure, for a benchmark's table or a failed test's message.
    QString table() const;
};

Score score(const QList<Photo> &photos, const SimilarScan &scan);

} // namespace LabelledSet
