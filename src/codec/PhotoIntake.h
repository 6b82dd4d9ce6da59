#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <optional>

// The first look at a photo, taken from its opening bytes before any pixel is decoded: what kind
// of file it is, what size it declares, how its decoder will hold it, and whether the file is long
// enough to hold the picture it declares. From that look, and the bound of MemoryBound, it decides
// whether the photo may be decoded at all. Pure functions of bytes, so a fuzzer can drive them.
namespace PhotoIntake {

// How many opening bytes readHeader wants: enough for a JPEG's metadata segments before its first
// scan in all but unusual files.
inline constexpr qint64 kHeadBytes = 1024 * 1024;

enum class Container
{
    jpeg,
    png,
    webp,
    gif,
    heif,
    tiff,
    bmp,
    unknown,
};

struct Header
{
    Container container = Container::unknown;
    // The declared picture size; 0 when this reader does not read the container's size.
    qint64 width = 0;
    qint64 height = 0;
    // True when the decoder produces the picture a few rows at a time, so only those rows are held
    // while it is read top to bottom. False when the decoder holds the whole frame whatever the
    // caller asks for (interlaced PNG, progressive or multi-scan JPEG, WebP, GIF, HEIF, TIFF, BMP).
    bool rowByRow = false;
    // What the decoder itself holds for a frame-at-once format, where this reader can tell from the
    // header (a progressive JPEG's coefficients); 0 when the decoded size is the measure.
    qint64 decoderBytes = 0;
    // The file ends before the smallest data that could encode the declared picture: its header
    // lies, or the file was cut short. Decoding it would only invent rows.
    bool tooShortForPicture = false;
};

// What a caller is about to do with the photo.
enum class Use
{
    // Read once from top to bottom while it is encoded or shrunk.
    stream,
    // Held whole, for turning, cropping or a size search.
    whole,
};

enum class Verdict
{
    decode,
    // The file is shorter than the picture it declares.
    refuseTooShort,
    // Decoding it would need more memory than the bound.
    refuseTooLarge,
};

// Reads the container and its declared picture from the opening bytes of a file that is
// `fileSize` bytes long. Never fails: an unknown or damaged header gives Container::unknown or a
// header with no size, and the decoder has the last word.
Header readHeader(QByteArrayView head, qint64 fileSize);

// Whether the photo may be decoded for `use`. `decodedBytes` is width × height × bands × bytes
// per band of the decoded picture as the image library reports it from the header; `bound` is the
// most memory one file may take.
Verdict decide(const Header &header, qint64 decodedBytes, Use use, qint64 bound);

// The memory the decoding needs by this header's measure: what the decoder holds, or for a
// frame-at-once format at least the decoded picture; 0 for a row-by-row decoder.
qint64 frameBytes(const Header &header, qint64 decodedBytes);

// A short name of the verdict for the log.
QString describe(Verdict verdict);

} // namespace PhotoIntake
