/*
 * Turns a decoded photo into a small fingerprint (perceptual hashes, a brightness thumbnail, a
 * coarse colour grid and camera facts) and moves it to and from bytes. A path goes through
 * readSignature to the codec, whose picture goes to fromPicture; that lets fromPixels do the pixel
 * work and then adds what the pixels can't tell: whole size, format, camera and time. The planes
 * are all shrunk by the same areaResize. serialise and deserialise must handle the fields in the
 * same order, because the bytes carry no field names.
 */
#include "PhotoSignature.h"

#include "ImageCodec.h"

#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QRegularExpression>
#include <QTime>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The longest side the signature decodes at: the 64-pixel grid averages at least four pixels a
// side, and shrink-on-load keeps the decode cheap.
constexpr int kDecodeSide = 512;

// Area-averages the part [x0, x0 + sw) × [y0, y0 + sh) of a w × h plane to dw × dh, each output
// value the mean of the source area it covers, with fractional edges weighted.
std::vector<float> areaResize(const std::vector<float> &plane, int w, int h, int dw, int dh, double x0 = 0,
                              double y0 = 0, double sw = 0, double sh = 0)
{
    if (sw <= 0 || sh <= 0) {
        sw = w;
        sh = h;
    }
    // Along x first, then y; each output cell covers [o + i·s/d, o + (i+1)·s/d).
    auto weights = [](int from, int to, double origin, double span) {
        // Each output cell gets a list of source indices with weights that add up to about 1.
        // Shrinking 10 values to 4 gives a step of 2.5, so cell 0 covers [0, 2.5) and takes
        // sources 0, 1 and 2 with weights 0.4, 0.4 and 0.2.
        std::vector<std::vector<std::pair<int, float>>> table(static_cast<size_t>(to));
        const double step = span / double(to);
        for (int i = 0; i < to; ++i) {
            const double start = origin + i * step;
            const double end = origin + (i + 1) * step;
            // A window's far edge can round to just past the plane, so s < from keeps the index
            // inside it.
            for (int s = int(start); s < int(std::ceil(end)) && s < from; ++s) {
                const double cover = std::min(end, double(s + 1)) - std::max(start, double(s));
                if (cover > 0) {
                    table[size_t(i)].push_back({s, float(cover / step)});
                }
            }
        }
        return table;
    };
    const auto wx = weights(w, dw, x0, sw);
    const auto wy = weights(h, dh, y0, sh);
    // Every source row is narrowed, also those outside the window; the second pass picks the rows
    // it needs through wy.
    std::vector<float> rows(size_t(dw) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const float *line = plane.data() + size_t(y) * size_t(w);
        for (int i = 0; i < dw; ++i) {
            float sum = 0;
            for (const auto &[s, weight] : wx[size_t(i)]) {
                sum += line[s] * weight;
            }
            rows[size_t(y) * size_t(dw) + size_t(i)] = sum;
        }
    }
    std::vector<float> out(size_t(dw) * size_t(dh), 0.0f);
    for (int j = 0; j < dh; ++j) {
        float *target = out.data() + size_t(j) * size_t(dw);
        for (const auto &[s, weight] : wy[size_t(j)]) {
            const float *line = rows.data() + size_t(s) * size_t(dw);
            for (int i = 0; i < dw; ++i) {
                target[i] += line[i] * weight;
            }
        }
    }
    return out;
}

std::uint8_t toByte(float value)
{
    // Rounds to nearest before clamping, so 254.6 becomes 255, and 255.5, which rounds to 256, is
    // held at 255.
    return std::uint8_t(std::clamp(std::lround(value), 0L, 255L));
}

PhotoFormat formatOf(PhotoIntake::Container container)
{
    switch (container) {
    case PhotoIntake::Container::jpeg:
        return PhotoFormat::jpeg;
    case PhotoIntake::Container::heif:
        return PhotoFormat::heic;
    case PhotoIntake::Container::png:
        return PhotoFormat::png;
    case PhotoIntake::Container::webp:
        return PhotoFormat::webp;
    case PhotoIntake::Container::gif:
        return PhotoFormat::gif;
    case PhotoIntake::Container::tiff:
        return PhotoFormat::tiff;
    case PhotoIntake::Container::bmp:
        return PhotoFormat::bmp;
    case PhotoIntake::Container::unknown:
        break;
    }
    return PhotoFormat::other;
}

} // namespace

QString formatName(PhotoFormat format)
{
    switch (format) {
    case PhotoFormat::jpeg:
        return QStringLiteral("JPEG");
    case PhotoFormat::heic:
        return QStringLiteral("HEIC");
    case PhotoFormat::png:
        return QStringLiteral("PNG");
    case PhotoFormat::webp:
        return QStringLiteral("WebP");
    case PhotoFormat::gif:
        return QStringLiteral("GIF");
    case PhotoFormat::tiff:
        return QStringLiteral("TIFF");
    case PhotoFormat::bmp:
        return QStringLiteral("BMP");
    case PhotoFormat::other:
        break;
    }
    return QStringLiteral("Image");
}

std::optional<PhotoSignature> PhotoSignature::fromPixels(const std::uint8_t *rgb, int width, int height)
{
    if (!rgb || width < 4 || height < 4) {
        return std::nullopt;
    }
    const size_t count = size_t(width) * size_t(height);
    std::vector<float> luma(count);
    std::vector<float> cb(count);
    std::vector<float> cr(count);
    for (size_t i = 0; i < count; ++i) {
        const float r = rgb[3 * i];
        const float g = rgb[3 * i + 1];
        const float b = rgb[3 * i + 2];
        // These are the full-range JPEG weights: the luma weights add up to 1 and each chroma row
        // to 0, so a grey pixel has chroma 0. For (200, 100, 50) they give luma 124.2, Cb about
        // -41.9 and Cr about 54.1.
        luma[i] = 0.299f * r + 0.587f * g + 0.114f * b;
        cb[i] = -0.168736f * r - 0.331264f * g + 0.5f * b;
        cr[i] = 0.5f * r - 0.418688f * g - 0.081312f * b;
    }
    PhotoSignature signature;
    const std::vector<float> grid =
        areaResize(luma, width, height, PhotoHash::kGridSide, PhotoHash::kGridSide);
    signature.hashes = PhotoHash::compute(grid);
    const std::vector<float> thumb =
        areaResize(grid, PhotoHash::kGridSide, PhotoHash::kGridSide, kThumbSide, kThumbSide);
    std::transform(thumb.begin(), thumb.end(), signature.thumb.begin(), toByte);
    const std::vector<float> cbGrid = areaResize(cb, width, height, kColourSide, kColourSide);
    const std::vector<float> crGrid = areaResize(cr, width, height, kColourSide, kColourSide);
    for (size_t i = 0; i < cbGrid.size(); ++i) {
        // Chroma runs from -127.5 to 127.5, so 128 is added to fit a byte: Cb -41.9 is kept as 86
        // and Cr 54.1 as 182. Cell i sits at 2i and 2i + 1.
        signature.colour[2 * i] = toByte(cbGrid[i] + 128.0f);
        signature.colour[2 * i + 1] = toByte(crGrid[i] + 128.0f);
    }
    for (int k = 0; k < kWindowCount; ++k) {
        const CropWindow window = cropWindow(k);
        // Cut from the full brightness plane, not from the grid. At width 512 the middle window
        // starts at 12.8 and spans 486.4 pixels, and areaResize weights the part pixels at its
        // edges.
        const std::vector<float> cut =
            areaResize(luma, width, height, PhotoHash::kGridSide, PhotoHash::kGridSide, window.left * width,
                       window.top * height, window.width * width, window.height * height);
        signature.windows[size_t(k)] = PhotoHash::compute(cut).forms[0];
    }
    signature.pixelWidth = width;
    signature.pixelHeight = height;
    return signature;
}

// Maps 0 to 8 to windows cut on both sides, row by row, 9 to 11 to those cut in width alone, and
// 12 upwards to those cut in height alone, with anything past 14 held at the last. The three
// offsets are 0, 0.025 and 0.05, so index 5 gives left 0.05 and top 0.025. The index must not be
// negative. Stored window hashes are told apart only by this order, so a change to it calls for a
// new kVersion.
CropWindow cropWindow(int index)
{
    constexpr double side = PhotoSignature::kWindowSide;
    constexpr double places[3] = {0.0, (1.0 - side) / 2, 1.0 - side};
    if (index < 9) {
        return {places[index % 3], places[index / 3], side, side};
    }
    if (index < 12) {
        return {places[index - 9], 0.0, side, 1.0};
    }
    return {0.0, places[std::clamp(index - 12, 0, 2)], 1.0, side};
}

std::optional<PhotoSignature> PhotoSignature::fromPicture(const SignaturePicture &picture)
{
    // fromPixels reads width × height × 3 bytes with no length to check against, so the sizes must
    // agree first. The product is widened before multiplying, as an int could overflow.
    if (picture.rgb.size() != qsizetype(picture.width) * picture.height * 3) {
        return std::nullopt;
    }
    std::optional<PhotoSignature> signature = fromPixels(
        reinterpret_cast<const std::uint8_t *>(picture.rgb.constData()), picture.width, picture.height);
    if (!signature) {
        return std::nullopt;
    }
    signature->pixelWidth = picture.pixelWidth;
    signature->pixelHeight = picture.pixelHeight;
    signature->format = formatOf(picture.container);
    signature->cameraMake = picture.cameraMake;
    signature->cameraModel = picture.cameraModel;
    signature->capturedMs = exifTimeMs(picture.captureTime, picture.captureSubSecond);
    return signature;
}

std::optional<qint64> exifTimeMs(const QString &time, const QString &subSecond)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4}):(\\d{2}):(\\d{2})[ T](\\d{2}):(\\d{2}):(\\d{2})"));
    const QRegularExpressionMatch match = pattern.match(time);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime clock(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    // The pattern accepts any digits; this refuses a blank "0000:00:00 00:00:00" or a month 13.
    if (!date.isValid() || !clock.isValid()) {
        return std::nullopt;
    }
    // With no zone to go by, UTC keeps the result the same on every machine and free of clock
    // changes.
    qint64 ms = QDateTime(date, clock, QTimeZone::utc()).toMSecsSinceEpoch();
    // "5" is half a second and "123" is 0.123 s: the digits are a decimal fraction.
    QString digits;
    for (const QChar c : subSecond.trimmed()) {
        if (!c.isDigit()) {
            break;
        }
        digits.append(c);
    }
    if (!digits.isEmpty()) {
        // Padded or cut to three digits, the fraction reads as milliseconds: "5" becomes 500, "07"
        // becomes 70 and "123456" becomes 123.
        digits = digits.left(3).leftJustified(3, QLatin1Char('0'));
        ms += digits.toInt();
    }
    return ms;
}

QByteArray PhotoSignature::serialise() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The stream format is pinned so that strings are encoded alike whichever Qt writes or reads
    // the cache.
    out.setVersion(QDataStream::Qt_6_4);
    out << qint32(kVersion);
    for (const PhotoHash::Hash256 &hash : hashes.forms) {
        for (const std::uint64_t word : hash.words) {
            out << quint64(word);
        }
    }
    for (const PhotoHash::Hash256 &hash : windows) {
        for (const std::uint64_t word : hash.words) {
            out << quint64(word);
        }
    }
    out << qint32(hashes.quality);
    // Raw bytes carry no length; the reader takes it from the array sizes, so changing kThumbSide
    // or kColourSide needs a new kVersion.
    out.writeRawData(reinterpret_cast<const char *>(thumb.data()), int(thumb.size()));
    out.writeRawData(reinterpret_cast<const char *>(colour.data()), int(colour.size()));
    // The flag keeps a missing time apart from a real 0, which is the start of 1970; the number is
    // written either way, so both cases have the same layout.
    out << qint64(pixelWidth) << qint64(pixelHeight) << quint8(format) << cameraMake << cameraModel
        << bool(capturedMs) << qint64(capturedMs.value_or(0));
    return bytes;
}

std::optional<PhotoSignature> PhotoSignature::deserialise(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    qint32 version = 0;
    in >> version;
    // Checked before anything else, as the rest of the layout depends on it. Empty input leaves 0
    // here and is refused too.
    if (version != kVersion) {
        return std::nullopt;
    }
    PhotoSignature signature;
    for (PhotoHash::Hash256 &hash : signature.hashes.forms) {
        for (std::uint64_t &word : hash.words) {
            quint64 value = 0;
            in >> value;
            word = value;
        }
    }
    for (PhotoHash::Hash256 &hash : signature.windows) {
        for (std::uint64_t &word : hash.words) {
            quint64 value = 0;
            in >> value;
            word = value;
        }
    }
    qint32 quality = 0;
    in >> quality;
    signature.hashes.quality = quality;
    if (in.readRawData(reinterpret_cast<char *>(signature.thumb.data()), int(signature.thumb.size())) !=
            int(signature.thumb.size()) ||
        in.readRawData(reinterpret_cast<char *>(signature.colour.data()), int(signature.colour.size())) !=
            int(signature.colour.size())) {
        return std::nullopt;
    }
    qint64 width = 0;
    qint64 height = 0;
    quint8 format = 0;
    bool hasTime = false;
    qint64 time = 0;
    in >> width >> height >> format >> signature.cameraMake >> signature.cameraModel >> hasTime >> time;
    // A failed stream keeps its status, so one check covers the extractions above. Bytes left
    // over, a size of 0 or less, or a number past the last enumerator also mean damage; other must
    // therefore stay the last PhotoFormat.
    if (in.status() != QDataStream::Ok || !in.atEnd() || width <= 0 || height <= 0 ||
        format > quint8(PhotoFormat::other)) {
        return std::nullopt;
    }
    signature.pixelWidth = width;
    signature.pixelHeight = height;
    signature.format = PhotoFormat(format);
    if (hasTime) {
        signature.capturedMs = time;
    }
    return signature;
}

std::optional<PhotoSignature> readSignature(const QString &path)
{
    const std::optional<ImageSource> source = ImageCodec::open(path);
    if (!source) {
        return std::nullopt;
    }
    const std::optional<SignaturePicture> picture = source->signaturePicture(kDecodeSide);
    if (!picture) {
        return std::nullopt;
    }
    return PhotoSignature::fromPicture(*picture);
}
