/*
 * Filters EXIF, XMP and IPTC blocks tag by tag. Each public function decodes its block with exiv2,
 * asks MetadataRules about the tags, builds a second container from those that stay, and encodes
 * that. The work runs inside attempt, which turns an exception into an empty result, so callers
 * take empty as nothing to store. If no tag changed, places may stay and any size limit is met,
 * the input bytes are returned instead, since encoding anew could alter them.
 */
#include "MetadataBlocks.h"

#include "Exiv2Library.h"

#include <QLoggingCategory>
#include <exception>
#include <exiv2/exiv2.hpp>
#include <string>

Q_LOGGING_CATEGORY(lcMetadata, "kestrava.metadata")

namespace MetadataBlocks {

namespace {

using MetadataRules::Action;
using MetadataRules::Change;

const Exiv2::byte *bytesOf(QByteArrayView block)
{
    return reinterpret_cast<const Exiv2::byte *>(block.data());
}

// Camera notes can appear as decoded maker groups, as exiv2's own MakerNote group, or as the raw
// tag; all three forms have to be matched for their space to be freed.
bool makerNote(const Exiv2::Exifdatum &datum)
{
    return Exiv2::ExifTags::isMakerGroup(datum.groupName()) || datum.groupName() == "MakerNote" ||
           datum.key() == "Exif.Photo.MakerNote";
}

QByteArray encoded(const Exiv2::ExifData &data, Exiv2::ByteOrder order)
{
    if (data.empty()) {
        return {};
    }
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, order, data);
    return QByteArray(reinterpret_cast<const char *>(blob.data()), qsizetype(blob.size()));
}

std::string encoded(const Exiv2::XmpData &data)
{
    if (data.empty()) {
        return {};
    }
    std::string packet;
    if (Exiv2::XmpParser::encode(packet, data) != 0) {
        throw std::runtime_error("the XMP packet could not be written");
    }
    return packet;
}

// The properties that only record how a file was edited, often the largest part of a packet.
bool editingHistory(const std::string &key)
{
    // Each test matches at position 0 only, so a key such as Xmp.xmpMM.History[1]/stEvt:action
    // counts along with its array.
    return key.rfind("Xmp.xmpMM.History", 0) == 0 || key.rfind("Xmp.xmpMM.Pantry", 0) == 0 ||
           key.rfind("Xmp.photoshop.DocumentAncestors", 0) == 0;
}

// Failures inside `fn` leave by exception: exiv2's errors derive from std::exception, as do the
// ones thrown here. The library is initialised outside the try, so an exception from that step
// would pass to the caller.
template<typename Fn>
QByteArray attempt(const char *what, Fn &&fn)
{
    Exiv2Library::initialise();
    try {
        return fn();
    } catch (const std::exception &error) {
        qCWarning(lcMetadata, "%s left out: %s", what, error.what());
        return {};
    }
}

} // namespace

QByteArray exif(QByteArrayView block, const Change &change, qsizetype limit)
{
    if (block.isEmpty()) {
        return {};
    }
    return attempt("EXIF", [&]() -> QByteArray {
        Exiv2::ExifData data;
        const Exiv2::ByteOrder order =
            Exiv2::ExifParser::decode(data, bytesOf(block), uint32_t(block.size()));
        Exiv2::ExifData kept;
        bool changed = false;
        for (const Exiv2::Exifdatum &datum : data) {
            const Action action = MetadataRules::exifAction(
                datum.groupName(), datum.tagName(), Exiv2::ExifTags::isMakerGroup(datum.groupName()), change);
            Exiv2::Exifdatum carried(datum);
            switch (action) {
            case Action::keep:
                break;
            case Action::drop:
                changed = true;
                continue;
            case Action::setUpright:
                carried = uint16_t(1);
                changed = true;
                break;
            case Action::setWidth:
                // The rules must ask for this only when the change has a width, since it is
                // dereferenced here and callers such as withoutLocation do not set one.
                carried = uint32_t(*change.width);
                changed = true;
                break;
            case Action::setHeight:
                carried = uint32_t(*change.height);
                changed = true;
                break;
            }
            kept.add(carried);
        }
        // What exiv2 could not read is not carried: with no tag read, nothing is; and where places
        // must go, the block is always written from what was read, so a part exiv2 skipped
        // cannot bring one along.
        if (data.empty()) {
            return {};
        }
        // An unchanged block that exceeds the limit is still encoded anew, so that the size checks
        // below can shrink it.
        if (!changed && !change.removeLocation && block.size() <= limit) {
            return block.toByteArray();
        }
        QByteArray out = encoded(kept, order);
        // With a limit of 1000, a result of 1400 bytes is encoded again without the notes,
        // returned if that gives 900, and given up if it is still above 1000.
        if (out.size() > limit) {
            Exiv2::ExifData withoutNotes;
            for (const Exiv2::Exifdatum &datum : kept) {
                if (!makerNote(datum)) {
                    withoutNotes.add(datum);
                }
            }
            out = encoded(withoutNotes, order);
        }
        if (out.size() > limit) {
            qCWarning(lcMetadata, "EXIF of %lld bytes left out: no room for it", qlonglong(out.size()));
            return {};
        }
        return out;
    });
}

QByteArray xmp(QByteArrayView packet, const Change &change, QByteArrayView foldedIPTC, qsizetype limit)
{
    if (packet.isEmpty() && foldedIPTC.isEmpty()) {
        return {};
    }
    return attempt("XMP", [&]() -> QByteArray {
        Exiv2::XmpData data;
        // An empty packet is allowed when there is IPTC to fold in; the result is then built from
        // the counterparts alone.
        if (!packet.isEmpty() &&
            Exiv2::XmpParser::decode(data, std::string(packet.data(), size_t(packet.size()))) != 0) {
            throw std::runtime_error("the XMP packet could not be read");
        }
        bool changed = false;
        if (!foldedIPTC.isEmpty()) {
            Exiv2::IptcData iptc;
            // IPTC that cannot be decoded is passed over and the packet still goes on, unlike an
            // unreadable packet, which ends the call.
            if (Exiv2::IptcParser::decode(iptc, bytesOf(foldedIPTC), uint32_t(foldedIPTC.size())) == 0) {
                Exiv2::XmpData counterparts;
                Exiv2::copyIptcToXmp(iptc, counterparts);
                for (const Exiv2::Xmpdatum &datum : counterparts) {
                    // The packet's own value wins over its IPTC counterpart. Adding before the
                    // rules run means that the loop below judges the added properties as well.
                    if (data.findKey(Exiv2::XmpKey(datum.key())) == data.end()) {
                        data.add(datum);
                        changed = true;
                    }
                }
            }
        }
        Exiv2::XmpData kept;
        for (const Exiv2::Xmpdatum &datum : data) {
            const Action action = MetadataRules::xmpAction(datum.key(), change);
            Exiv2::Xmpdatum carried(datum);
            switch (action) {
            case Action::keep:
                break;
            case Action::drop:
                changed = true;
                continue;
            case Action::setUpright:
                carried.setValue("1");
                changed = true;
                break;
            case Action::setWidth:
                carried.setValue(std::to_string(*change.width));
                changed = true;
                break;
            case Action::setHeight:
                carried.setValue(std::to_string(*change.height));
                changed = true;
                break;
            }
            kept.add(carried);
        }
        if (!changed && !change.removeLocation && packet.size() <= limit) {
            return packet.toByteArray();
        }
        std::string out = encoded(kept);
        if (qsizetype(out.size()) > limit) {
            Exiv2::XmpData withoutHistory;
            for (const Exiv2::Xmpdatum &datum : kept) {
                if (!editingHistory(datum.key())) {
                    withoutHistory.add(datum);
                }
            }
            out = encoded(withoutHistory);
        }
        if (qsizetype(out.size()) > limit) {
            qCWarning(lcMetadata, "XMP of %lld bytes left out: no room for it", qlonglong(out.size()));
            return {};
        }
        return QByteArray::fromStdString(out);
    });
}

QByteArray iptc(QByteArrayView datasets, const Change &change)
{
    if (datasets.isEmpty()) {
        return {};
    }
    return attempt("IPTC", [&]() -> QByteArray {
        Exiv2::IptcData data;
        if (Exiv2::IptcParser::decode(data, bytesOf(datasets), uint32_t(datasets.size())) != 0) {
            throw std::runtime_error("the IPTC datasets could not be read");
        }
        Exiv2::IptcData kept;
        bool changed = false;
        for (const Exiv2::Iptcdatum &datum : data) {
            // Datasets are only dropped or kept: another action from the rules has no effect here.
            if (MetadataRules::iptcAction(datum.recordName(), datum.tagName(), change) == Action::drop) {
                changed = true;
                continue;
            }
            kept.add(datum);
        }
        // If decoding succeeded without yielding a dataset, the input is not passed through, since
        // the rules have judged nothing in it.
        if (!changed && !change.removeLocation && !data.empty()) {
            return datasets.toByteArray();
        }
        if (kept.empty()) {
            return {};
        }
        // `buffer` owns the encoded bytes and frees them at the end of this scope, so they are
        // copied into the result.
        const Exiv2::DataBuf buffer = Exiv2::IptcParser::encode(kept);
        return QByteArray(reinterpret_cast<const char *>(buffer.pData_), qsizetype(buffer.size_));
    });
}

} // namespace MetadataBlocks
