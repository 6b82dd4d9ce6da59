#include "SubtitleText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>
#include <memory>
#include <uchardet/uchardet.h>

namespace SubtitleText {

namespace {

// The bytes decoded as one of the Unicode encodings, a leading byte-order mark dropped.
std::optional<QByteArray> fromUnicode(QStringConverter::Encoding encoding, const QByteArray &bytes)
{
    QStringDecoder decoder(encoding);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text.toUtf8();
}

// The encoding name the detector gives for legacy text; empty when it cannot tell.
QByteArray detectedEncoding(const QByteArray &bytes)
{
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, decltype(&uchardet_delete)> detector(
        uchardet_new(), uchardet_delete);
    if (!detector || uchardet_handle_data(detector.get(), bytes.constData(), size_t(bytes.size())) != 0) {
        return {};
    }
    uchardet_data_end(detector.get());
    const char *name = uchardet_get_charset(detector.get());
    return name ? QByteArray(name) : QByteArray();
}

// The bytes converted from a named 8-bit encoding; none when a byte has no meaning in it.
std::optional<QByteArray> fromLegacy(const QByteArray &encoding, const QByteArray &bytes)
{
    const iconv_t converter = iconv_open("UTF-8", encoding.constData());
    if (converter == iconv_t(-1)) {
        return std::nullopt;
    }
    // An 8-bit character becomes at most four UTF-8 bytes.
    QByteArray out(bytes.size() * 4 + 4, Qt::Uninitialized);
    QByteArray in = bytes;
    char *inPointer = in.data();
    size_t inLeft = size_t(in.size());
    char *outPointer = out.data();
    size_t outLeft = size_t(out.size());
    const size_t converted = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
    iconv_close(converter);
    if (converted == size_t(-1) || inLeft != 0) {
        return std::nullopt;
    }
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

} // namespace

std::optional<QByteArray> toUtf8(const QByteArray &bytes)
{
    // UTF-32 first: its little-endian mark begins like UTF-16's.
    if (bytes.startsWith(QByteArrayLiteral("\xFF\xFE\x00\x00"))) {
        return fromUnicode(QStringConverter::Utf32LE, bytes);
    }
    if (bytes.startsWith(QByteArrayLiteral("\x00\x00\xFE\xFF"))) {
        return fromUnicode(QStringConverter::Utf32BE, bytes);
    }
    if (bytes.startsWith("\xFF\xFE")) {
        return fromUnicode(QStringConverter::Utf16LE, bytes);
    }
    if (bytes.startsWith("\xFE\xFF")) {
        return fromUnicode(QStringConverter::Utf16BE, bytes);
    }
    if (std::optional<QByteArray> utf8 = fromUnicode(QStringConverter::Utf8, bytes)) {
        return utf8;
    }
    // Text holds no NUL bytes; a file that does is no 8-bit text.
    if (bytes.contains('\0')) {
        return std::nullopt;
    }
    const QByteArray encoding = detectedEncoding(bytes);
    if (encoding.isEmpty()) {
        return std::nullopt;
    }
    return fromLegacy(encoding, bytes);
}

std::optional<QString> utf8Copy(const QString &path, const QString &folder)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    const std::optional<QByteArray> text = toUtf8(bytes);
    if (!text) {
        return std::nullopt;
    }
    // The copy keeps the file's name, so ffmpeg still tells the subtitle format by its suffix.
    const QString copyPath = QDir(folder).filePath(QFileInfo(path).fileName());
    QFile copy(copyPath);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate) || copy.write(*text) != text->size() ||
        !copy.flush()) {
        return std::nullopt;
    }
    return copyPath;
}

} // namespace SubtitleText
