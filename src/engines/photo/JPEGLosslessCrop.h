#pragma once

#include "PhotoCrop.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <stop_token>
#include <vector>

// Cuts a JPEG photo to a crop ratio without decoding and re-compressing its pictures: the
// compressed blocks inside the crop keep their coefficients and are only re-packed, so the
// cropped photo loses no quality. Baseline pictures are cropped here; progressive ones are
// handed to the jpegtran program. Every function that can fail throws
// ConversionError::encodeFailed("Could not crop the photo."); a stop request throws Cancelled.
namespace JPEGLosslessCrop {

// One marker segment before the scan. The payload starts with the segment's two length bytes,
// so that writing 0xFF, the marker and the payload reproduces the segment.
struct Segment
{
    quint8 marker = 0;
    QByteArray payload;
};

struct Component
{
    int id = 0;
    int horizontal = 1;
    int vertical = 1;
    int quantTable = 0;
};

struct ScanComponent
{
    int id = 0;
    int dcTable = 0;
    int acTable = 0;
    int horizontal = 1;
    int vertical = 1;
};

struct HuffmanKey
{
    // 0 for a DC table, 1 for an AC table.
    int ac = 0;
    int id = 0;

    friend auto operator<=>(const HuffmanKey &, const HuffmanKey &) = default;
};

// One canonical Huffman code. The decoding side is a table walk equivalent to following the
// code tree bit by bit: a short lookup for codes of up to kLookupBits bits and, for longer ones,
// the largest code of each length. The encoding side maps each symbol to its code.
struct HuffmanTable
{
    static constexpr int kLookupBits = 9;

    struct Code
    {
        quint16 code = 0;
        // 0 when the symbol has no code.
        quint8 length = 0;
    };
    std::array<Code, 256> codes{};

    // Indexed by the next kLookupBits bits: the code length (0 when the code is longer or leads
    // nowhere) in the high byte and the symbol in the low byte.
    std::array<quint16, 1 << kLookupBits> lookup{};
    // For each length 1…16: the largest code of that length (-1 when there is none), and the
    // offset that turns a code of that length into an index of `symbols`.
    std::array<qint32, 18> maxCode{};
    std::array<qint32, 17> valueOffset{};
    std::vector<quint8> symbols;
};

struct Image
{
    std::vector<Segment> segments;
    int sofIndex = -1;
    int precision = 0;
    int width = 0;
    int height = 0;
    std::vector<Component> components;
    int restartInterval = 0;
    std::vector<ScanComponent> scan;
    QByteArray sosPayload;
    std::map<HuffmanKey, HuffmanTable> tables;
    // The entropy-coded data of the first scan, up to (not including) the end-of-image marker.
    QByteArray entropy;
    int mcuWidth = 8;
    int mcuHeight = 8;
    int mcusAcross = 0;
    int mcuRows = 0;
    int blocksPerMCU = 0;
};

// What the first frame header says.
struct Inspection
{
    int width = 0;
    int height = 0;
    bool progressive = false;
    // The grid a lossless crop must start on: 8 × the largest sampling factor of the frame's
    // components, or 8 × 8 for a single component, whose scan is not interleaved.
    int mcuWidth = 8;
    int mcuHeight = 8;
};

// The places a jpegtran program is looked for, in order: the bundled copies, then the system's.
QStringList defaultJpegtranCandidates();

// The cropped file, at exactly the size of the crop's box; the input unchanged when no cut is
// needed; or nothing when the crop cannot be done losslessly here and the photo must be
// re-encoded.
// `jpegtranCandidates` are the places tried for the program that crops progressive pictures.
std::optional<QByteArray> cropped(const QByteArray &data, PhotoCrop crop, std::stop_token stop = {},
                                  const QStringList &jpegtranCandidates = defaultJpegtranCandidates());

// The size and kind of the first usable frame header, or none.
std::optional<Inspection> inspect(const QByteArray &data);

// The baseline picture with its first scan, or none when the file is no 8-bit baseline
// (sequential Huffman) JPEG with a single scan covering every component.
std::optional<Image> parseBaseline(const QByteArray &data);

// Adds every table of a Huffman-table segment payload (length bytes included) to `tables`.
void parseHuffmanTables(const QByteArray &payload, std::map<HuffmanKey, HuffmanTable> &tables);

// The box with its top-left corner moved up and left onto the MCU grid and its size kept, so
// the crop keeps its exact ratio. Only the start has to sit on the grid: the last block column
// and row of a JPEG may be partial, since the frame header's size tells a decoder where to trim
// them. Moving the start back never takes the box out of the picture; a box that was already
// out is limited to it.
PhotoCropBox aligned(const PhotoCropBox &box, qint64 width, qint64 height, qint64 mcuWidth, qint64 mcuHeight);

// A complete JPEG file of exactly `rect`'s size holding the MCUs of the picture that `rect`
// covers, their blocks re-packed unchanged. `rect` must start on the MCU grid; its last MCU
// column and row may reach past its edge, and the decoder trims them.
QByteArray rewrite(const Image &picture, const PhotoCropBox &rect, std::stop_token stop = {});

// The crop of a progressive picture made by jpegtran in a temporary folder. jpegtran moves a
// start that is off its grid back onto it and widens the crop to match, so a box that starts on
// the grid comes out at exactly its own size.
QByteArray cropProgressive(const QByteArray &data, const PhotoCropBox &box, std::stop_token stop = {},
                           const QStringList &jpegtranCandidates = defaultJpegtranCandidates());

// The first executable jpegtran among the candidates, or empty.
QString jpegtranURL(const QStringList &candidates = defaultJpegtranCandidates());

} // namespace JPEGLosslessCrop
