#pragma once

#include "Phrase.h"
#include "RawEnum.h"

#include <array>

// The kind of a file and of a whole session: a session holds one kind only.
class MediaKind
{
public:
    enum Value
    {
        photo,
        video,
        pdf
    };
    KESTRAVA_VALUE_ENUM(MediaKind)

    static const std::array<MediaKind, 3> &allCases();
    QString rawValue() const;
    // The kind's name as a heading over many files: "Photos", "Videos", "PDFs"; the English of
    // pluralPhrase().
    QString pluralTitle() const;
    Phrase pluralPhrase() const;
};

// Decides a file's kind from its lower-cased path extension alone; contents are never read.
namespace MediaClassifier {
const QStringList &photoExtensions();
const QStringList &videoExtensions();
const QStringList &pdfExtensions();
std::optional<MediaKind> kind(const QString &path);
} // namespace MediaClassifier

// Subtitle side files have no kind: intake passes over them, the subtitle actions take only them.
namespace SubtitleFile {
const QStringList &extensions();
bool hasSubtitleExtension(const QString &path);
} // namespace SubtitleFile

// The lower-cased text after the last "." of the file name, empty when there is none.
QString lowercasedExtension(const QString &path);
