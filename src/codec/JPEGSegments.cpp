/*
 * Wraps metadata blocks and a colour profile as JPEG marker segments, and splices ready-made
 * segments into a JPEG stream that arrives in pieces. metadataSegments() puts each block behind
 * its identifying name and has segment() add the marker and length. An Insertion holds such bytes:
 * feed() takes the pieces in file order, and finish() must follow the last one, or bytes still
 * held back are lost.
 */
#include "JPEGSegments.h"

#include <algorithm>
#include <utility>

namespace JPEGSegments {

namespace {

// Photoshop's resource number for IPTC-IIM data.
constexpr quint16 kIPTCResource = 0x0404;

// A profile chunk's payload: the name, its sequence number and the count, then the data.
constexpr qsizetype kICCChunkData = kMaxPayload - kICCName.size() - 2;

void appendBig16(QByteArray &out, quint32 value)
{
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
}

void appendBig32(QByteArray &out, quint32 value)
{
    appendBig16(out, value >> 16);
    appendBig16(out, value & 0xFFFF);
}

quint32 big16(QByteArrayView bytes, qsizetype at)
{
    return (quint32(quint8(bytes[at])) << 8) | quint8(bytes[at + 1]);
}

QByteArray named(QByteArrayView name, QByteArrayView block)
{
    QByteArray payload;
    payload.reserve(name.size() + block.size());
    payload.append(name);
    payload.append(block);
    return payload;
}

} // namespace

QByteArray segment(quint8 marker, QByteArrayView payload)
{
    // The empty result adds nothing when metadataSegments() appends it, so an oversized block
    // drops out whole and the others still go in.
    if (payload.size() > kMaxPayload) {
        return {};
    }
    QByteArray out;
    out.reserve(payload.size() + 4);
    out.append(char(0xFF));
    out.append(char(marker));
    // The length counts its own two bytes but not the marker, so a full payload of 65,533 gives
    // 65,535, the most 16 bits hold.
    appendBig16(out, quint32(payload.size() + 2));
    out.append(payload);
    return out;
}

QByteArray photoshopIPTC(QByteArrayView iptc)
{
    QByteArray block;
    block.reserve(iptc.size() + 13);
    block.append("8BIM");
    appendBig16(block, kIPTCResource);
    // An empty name, padded to an even length.
    block.append('\0');
    block.append('\0');
    appendBig32(block, quint32(iptc.size()));
    block.append(iptc);
    // The pad byte is not counted in the length written above: 5 bytes of datasets are stored as
    // length 5 followed by 6 bytes.
    if (iptc.size() % 2 != 0) {
        block.append('\0');
    }
    return block;
}

QByteArray metadataSegments(const ImageMetadata &metadata, QByteArrayView iccProfile)
{
    QByteArray out;
    if (!metadata.exif.isEmpty()) {
        out += segment(kAPP1, named(kExifName, metadata.exif));
    }
    if (!metadata.xmp.isEmpty()) {
        out += segment(kAPP1, named(kXMPName, metadata.xmp));
    }
    // Rounds up: a chunk holds 65,519 profile bytes, so 65,520 need two chunks and an empty
    // profile none.
    const qsizetype chunks = (iccProfile.size() + kICCChunkData - 1) / kICCChunkData;
    // Sequence number and count take one byte each, so a profile needing over 255 chunks is left
    // out entirely.
    if (chunks > 0 && chunks <= 255) {
        for (qsizetype chunk = 0; chunk < chunks; ++chunk) {
            QByteArray payload(kICCName.data(), kICCName.size());
            payload.append(char(chunk + 1));
            payload.append(char(chunks));
            payload.append(iccProfile.sliced(
                chunk * kICCChunkData, std::min(kICCChunkData, iccProfile.size() - chunk * kICCChunkData)));
            out += segment(kAPP2, payload);
        }
    }
    if (!metadata.iptc.isEmpty()) {
        out += segment(kAPP13, named(kPhotoshopName, photoshopIPTC(metadata.iptc)));
    }
    return out;
}

Insertion::Insertion(QByteArray segments)
    : m_segments(std::move(segments))
    , m_placed(m_segments.isEmpty())
{}

QByteArray Insertion::feed(QByteArrayView piece)
{
    if (m_placed) {
        return piece.toByteArray();
    }
    m_held.append(piece);
    if (m_held.size() < 2) {
        return {};
    }
    if (quint8(m_held[0]) != 0xFF || quint8(m_held[1]) != 0xD8) {
        m_placed = true;
        return std::exchange(m_held, {});
    }
    // Past the start marker and every APP0 (JFIF) segment that follows it.
    qsizetype at = 2;
    while (true) {
        // The next step reads a marker and its length, four bytes. Until they arrive everything
        // stays held, and the next call scans again from the start.
        if (m_held.size() < at + 4) {
            return {};
        }
        if (quint8(m_held[at]) != 0xFF || quint8(m_held[at + 1]) != 0xE0) {
            break;
        }
        // A JFIF segment of length 16 moves the position from 2 to 20. It may pass the held bytes;
        // the size check above then waits for more.
        at += 2 + qsizetype(big16(m_held, at + 2));
    }
    m_placed = true;
    QByteArray out;
    out.reserve(m_held.size() + m_segments.size());
    out.append(QByteArrayView(m_held).first(at));
    out.append(m_segments);
    out.append(QByteArrayView(m_held).sliced(at));
    m_held.clear();
    return out;
}

QByteArray Insertion::finish()
{
    m_placed = true;
    return std::exchange(m_held, {});
}

} // namespace JPEGSegments
