/*
 * Strips location data from an XMP packet while leaving the rest of its text as written.
 * withoutLocation decodes the bytes, walks the text with an XML stream reader and asks
 * isLocationProperty about the elements and attributes it reaches. Matches become edits, which are
 * applied only after the whole packet has parsed, so malformed XML yields nothing rather than a
 * half-cleaned packet. The reader serves only to locate tags; the output is cut from the decoded
 * text, not serialised again from XML.
 */
#include "XMPLocation.h"

#include <QList>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QXmlStreamReader>
#include <algorithm>

namespace XMPLocation {

namespace {

const QString kExif = QStringLiteral("http://ns.adobe.com/exif/1.0/");
const QString kPhotoshop = QStringLiteral("http://ns.adobe.com/photoshop/1.0/");
const QString kIptcCore = QStringLiteral("http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/");
const QString kIptcExtension = QStringLiteral("http://iptc.org/std/Iptc4xmpExt/2008-02-29/");

// One piece of the packet's text to replace.
struct Edit
{
    // Both are offsets into the decoded text, with `end` exclusive. An empty replacement deletes
    // the piece.
    qsizetype start = 0;
    qsizetype end = 0;
    QString replacement;
};

// The start tag `tag` without the attribute written as `qualifiedName`.
QString withoutAttribute(const QString &tag, const QString &qualifiedName)
{
    // The whitespace in front goes too, so `<a b="1" c="2">` without `b` becomes `<a c="2">`. The
    // name is escaped because XML names may contain a dot.
    const QRegularExpression attribute(
        QStringLiteral(R"(\s+%1\s*=\s*("[^"]*"|'[^']*'))").arg(QRegularExpression::escape(qualifiedName)));
    QString kept = tag;
    kept.remove(attribute);
    return kept;
}

} // namespace

bool isLocationProperty(const QString &namespaceUri, const QString &name)
{
    if (namespaceUri == kExif && name.startsWith(QStringLiteral("GPS"))) {
        return true;
    }
    if (namespaceUri == kPhotoshop && (name == u"City" || name == u"State" || name == u"Country")) {
        return true;
    }
    if (namespaceUri == kIptcCore && (name == u"Location" || name == u"CountryCode" || name == u"City" ||
                                      name == u"ProvinceState" || name == u"CountryName")) {
        return true;
    }
    if (namespaceUri == kIptcExtension && (name == u"LocationCreated" || name == u"LocationShown")) {
        return true;
    }
    // Cameras and drones add GPS properties in namespaces of their own.
    for (const QString &word : {QStringLiteral("gps"), QStringLiteral("location"), QStringLiteral("latitude"),
                                QStringLiteral("longitude")}) {
        // This test ignores both case and namespace, so `GpsLatitude` matches whichever maker's
        // prefix it carries.
        if (name.contains(word, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

std::optional<QByteArray> withoutLocation(const QByteArray &packet)
{
    // XMP is UTF-8 unless a byte-order mark says UTF-16 or UTF-32.
    const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(packet);
    // Stateless turns a sequence cut off at the end of the packet into an error instead of holding
    // it back for a later call.
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8), QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(packet);
    if (decoder.hasError()) {
        return std::nullopt;
    }

    QList<Edit> edits;
    QXmlStreamReader reader(text);
    qsizetype tokenStart = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (isLocationProperty(reader.namespaceUri().toString(), reader.name().toString())) {
                // Skipping the whole subtree keeps its children out of the loop, so no edit can
                // lie inside another.
                reader.skipCurrentElement();
                edits.append({tokenStart, reader.characterOffset(), {}});
                tokenStart = reader.characterOffset();
                continue;
            }
            const QString tag = text.mid(tokenStart, reader.characterOffset() - tokenStart);
            QString kept = tag;
            for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                if (isLocationProperty(attribute.namespaceUri().toString(), attribute.name().toString())) {
                    kept = withoutAttribute(kept, attribute.qualifiedName().toString());
                }
            }
            if (kept != tag) {
                edits.append({tokenStart, reader.characterOffset(), kept});
            }
        }
        // The reader's offset is the end of the token just read, which is where the next one
        // starts.
        tokenStart = reader.characterOffset();
    }
    if (reader.hasError()) {
        return std::nullopt;
    }

    QString result = text;
    // Edits run from the back of the text to the front: a replacement shifts only what follows it,
    // so the offsets still waiting stay valid.
    std::sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.start > b.start; });
    for (const Edit &edit : std::as_const(edits)) {
        result.replace(edit.start, edit.end - edit.start, edit.replacement);
    }
    const bool marked = encoding && *encoding != QStringConverter::Utf8;
    QStringEncoder encoder(encoding.value_or(QStringConverter::Utf8),
                           marked ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return QByteArray(encoder.encode(result));
}

} // namespace XMPLocation
