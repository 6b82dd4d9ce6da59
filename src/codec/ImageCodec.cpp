#include "ImageCodec.h"

#include "Exiv2Library.h"
#include "HEIFEncoder.h"
#include "HEIFMetadata.h"
#include "JPEGSegments.h"
#include "MemoryBound.h"
#include "PNGEncoder.h"
#include "PhotoIntake.h"
#include "RegularFile.h"
#include "TIFFMetadata.h"
#include "WebPEncoder.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <utility>
#include <vips/vips8>

using vips::VError;
using vips::VImage;

// The image library's own words about a failure are for whoever reads the log; the user sees the
// product's sentence for the file.
Q_LOGGING_CATEGORY(lcImageCodec, "kestrava.codec")

struct ImageCodecAccess
{
    static ImageSource make(QString path, std::unique_ptr<VImage> header, PhotoIntake::Header intake,
                            qint64 decodedBytes, qint64 bound)
    {
        return ImageSource(std::move(path), std::move(header), intake, decodedBytes, bound);
    }
};

namespace {

// The stop of the innermost StopScope on this thread; none outside every scope.
thread_local std::stop_token tl_stop;

// Whether this thread has used the library since it last gave back what the library keeps for
// it. Only such a thread may give it back: the library's per-thread state does not exist on a
// thread that never used it, and releasing it there ends the process.
thread_local bool tl_usedLibrary = false;

// Marks `image` killed when this thread's stop is requested while the guard lives. The library
// checks the mark between tiles and strips, on the image it is writing and on every image a
// pipeline reads, so a long decode or encode fails at its next step instead of running to the end.
class KillOnStop
{
public:
    explicit KillOnStop(const VImage &image)
        : m_image(image)
        , m_callback(tl_stop, [this] { vips_image_set_kill(m_image.get_image(), TRUE); })
    {}
    KillOnStop(const KillOnStop &) = delete;
    KillOnStop &operator=(const KillOnStop &) = delete;

private:
    VImage m_image;
    std::stop_callback<std::function<void()>> m_callback;
};

// What a watched read has seen go wrong. The library's worker pool can lose a decoder's failure
// when the failing strip is among the last ones in flight: the write then reports success, and the
// rows that strip should have filled stay grey. So every picture read from a file passes through a
// watch that records a failed read itself, and whatever is computed from it is checked against
// that record once it has been written.
struct ReadWatch
{
    std::atomic<bool> failed = false;
};

// The metadata field that carries the watch downstream: every operation copies its inputs'
// fields to its output, so an encoder's input still names the read it came from.
constexpr const char *kReadWatchField = "kestrava-read-watch";

int forwardWatched(VipsRegion *out, void *sequence, void *, void *watch, gboolean *)
{
    auto *in = static_cast<VipsRegion *>(sequence);
    const VipsRect wanted = out->valid;
    if (vips_region_prepare(in, &wanted) != 0 ||
        vips_region_region(out, in, &wanted, wanted.left, wanted.top) != 0) {
        static_cast<ReadWatch *>(watch)->failed.store(true);
        return -1;
    }
    return 0;
}

int freeReadWatch(void *watch, void *)
{
    delete static_cast<ReadWatch *>(watch);
    return 0;
}

// The same picture as `loaded`, passed through a watch of its reads.
VImage watched(const VImage &loaded)
{
    VipsImage *in = loaded.get_image();
    VipsImage *out = vips_image_new();
    if (vips_image_pipelinev(out, VIPS_DEMAND_STYLE_THINSTRIP, in, nullptr) != 0) {
        g_object_unref(out);
        throw vips::VError();
    }
    auto *watch = new ReadWatch;
    vips_image_set_blob(out, kReadWatchField, freeReadWatch, watch, sizeof(ReadWatch));
    // The watched image keeps its source alive for as long as it can be read.
    g_object_ref(in);
    vips_object_local(out, in);
    if (vips_image_generate(out, vips_start_one, forwardWatched, vips_stop_one, in, watch) != 0) {
        g_object_unref(out);
        throw vips::VError();
    }
    return VImage(out);
}

// Whether a read that `image` was computed from has failed, whatever the write that followed said.
bool readFailed(const VImage &image)
{
    const void *data = nullptr;
    size_t length = 0;
    if (image.get_typeof(kReadWatchField) == 0 ||
        vips_image_get_blob(image.get_image(), kReadWatchField, &data, &length) != 0 ||
        length != sizeof(ReadWatch)) {
        vips_error_clear();
        return false;
    }
    return static_cast<const ReadWatch *>(data)->failed.load();
}

// Throws as the library does when a read behind `image` failed.
void checkRead(const VImage &image)
{
    if (readFailed(image)) {
        vips_error("kestrava", "a read failed while the picture was written");
        throw vips::VError();
    }
}

// The picture computed into memory, ending early on this thread's stop.
VImage inMemory(const VImage &image)
{
    const KillOnStop guard(image);
    VImage copy = image.copy_memory();
    checkRead(image);
    return copy;
}

// Every failure of the library ends as an absent result; its error text goes to the log.
template<typename Fn>
auto attempt(Fn &&fn) -> decltype(fn())
{
    try {
        return fn();
    } catch (const VError &error) {
        qCWarning(lcImageCodec, "%s", error.what());
        vips_error_clear();
        return std::nullopt;
    }
}

QByteArray localPath(const QString &path)
{
    return QFile::encodeName(path);
}

bool hasProfile(const VImage &image)
{
    return image.get_typeof(VIPS_META_ICC_NAME) != 0;
}

// The pixels as 8-bit sRGB. An embedded profile says what the numbers mean, so it is applied and
// then dropped: a picture without a profile is sRGB to every viewer.
VImage toSRGB(VImage image)
{
    if (hasProfile(image)) {
        try {
            image = image.icc_transform("srgb", VImage::option()->set("embedded", true)->set("depth", 8));
            image.remove(VIPS_META_ICC_NAME);
            return image;
        } catch (const VError &) {
            // A profile the colour engine cannot read is ignored, as viewers do.
            vips_error_clear();
            image = image.copy();
            image.remove(VIPS_META_ICC_NAME);
        }
    }
    if (image.interpretation() != VIPS_INTERPRETATION_sRGB || image.format() != VIPS_FORMAT_UCHAR) {
        image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    }
    return image;
}

// Converts to 8 bits per component in the requested space, leaving alpha where it was. In the
// image's own space the numbers keep their meaning, so an embedded profile stays with them.
VImage toEightBit(VImage image, BitmapColorSpace space)
{
    const VipsInterpretation interpretation = image.interpretation();
    if (space == BitmapColorSpace::sRGB) {
        image = toSRGB(image);
    } else if (interpretation == VIPS_INTERPRETATION_RGB16) {
        image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    } else if (interpretation == VIPS_INTERPRETATION_GREY16) {
        image = image.colourspace(VIPS_INTERPRETATION_B_W);
    }
    if (image.format() != VIPS_FORMAT_UCHAR) {
        image = image.cast(VIPS_FORMAT_UCHAR);
    }
    return image;
}

// Whether a written file of this type carries the picture's own profile. JPEG, PNG and TIFF hold
// RGB and grey profiles, HEIF files RGB ones; our WebP encoder writes no profile chunk, and GIF and
// BMP profiles are ignored by most viewers, so those get sRGB pixels instead.
bool keepsProfile(ImageType type, VipsInterpretation interpretation)
{
    const bool rgb =
        interpretation == VIPS_INTERPRETATION_sRGB || interpretation == VIPS_INTERPRETATION_RGB16;
    const bool grey =
        interpretation == VIPS_INTERPRETATION_B_W || interpretation == VIPS_INTERPRETATION_GREY16;
    switch (type) {
    case ImageType::jpeg:
    case ImageType::png:
    case ImageType::tiff:
        return rgb || grey;
    case ImageType::heic:
    case ImageType::avif:
        return rgb;
    case ImageType::webp:
    case ImageType::gif:
    case ImageType::bmp:
        return false;
    }
    return false;
}

// The picture with no metadata field but its profile: what the savers write of the source's
// metadata is only what the caller gives them.
VImage onlyProfile(VImage image)
{
    image = image.copy();
    char **fields = vips_image_get_fields(image.get_image());
    for (char **field = fields; field && *field; ++field) {
        if (std::strcmp(*field, VIPS_META_ICC_NAME) != 0) {
            image.remove(*field);
        }
    }
    g_strfreev(fields);
    return image;
}

// The picture as it is written: 8 bits per component, in RGB or grey. It stays in its own space
// with its profile where the type carries that profile; otherwise (CMYK, Lab, or a type without
// profiles) it becomes sRGB. The profile is the only metadata left on it.
VImage forOutput(const VImage &source, ImageType type)
{
    const VipsInterpretation interpretation = source.interpretation();
    const bool ownSpace =
        interpretation == VIPS_INTERPRETATION_sRGB || interpretation == VIPS_INTERPRETATION_RGB16 ||
        interpretation == VIPS_INTERPRETATION_B_W || interpretation == VIPS_INTERPRETATION_GREY16;
    if (!ownSpace || (hasProfile(source) && !keepsProfile(type, interpretation))) {
        return onlyProfile(toEightBit(source, BitmapColorSpace::sRGB));
    }
    return onlyProfile(toEightBit(source, BitmapColorSpace::own));
}

// The profile a written picture carries; empty when it has none.
QByteArrayView profileOf(const VImage &image)
{
    if (!hasProfile(image)) {
        return {};
    }
    size_t length = 0;
    const void *data = image.get_blob(VIPS_META_ICC_NAME, &length);
    return QByteArrayView(static_cast<const char *>(data), qsizetype(length));
}

VImage fitExactly(VImage image, int width, int height)
{
    if (image.width() == width && image.height() == height) {
        return image;
    }
    // Rounding in the resampler can leave a pixel too many or too few: trim or extend the edge.
    const int w = std::min(image.width(), width);
    const int h = std::min(image.height(), height);
    image = image.extract_area(0, 0, w, h);
    if (w != width || h != height) {
        image = image.embed(0, 0, width, height, VImage::option()->set("extend", VIPS_EXTEND_COPY));
    }
    return image;
}

const char *suffixFor(ImageType type)
{
    switch (type) {
    case ImageType::jpeg:
        return ".jpg";
    case ImageType::png:
        return ".png";
    case ImageType::heic:
        return ".heic";
    case ImageType::tiff:
        return ".tif";
    case ImageType::bmp:
        return ".bmp";
    case ImageType::gif:
        return ".gif";
    case ImageType::webp:
        return ".webp";
    case ImageType::avif:
        // AVIF goes through the HEIF saver, which registers only the HEIF suffixes for
        // memory targets; the probe encode below decides whether AV1 is really there.
        return ".heif";
    }
    return "";
}

int vipsQuality(double quality)
{
    const double clamped = std::isfinite(quality) ? quality : 1.0;
    return std::clamp(int(std::lround(clamped * 100.0)), 1, 100);
}

QByteArray takeBlob(VipsBlob *blob)
{
    if (!blob) {
        return {};
    }
    size_t length = 0;
    const void *data = vips_blob_get(blob, &length);
    QByteArray bytes(static_cast<const char *>(data), qsizetype(length));
    vips_area_unref(VIPS_AREA(blob));
    return bytes;
}

// The library's saver for a type with its options, less the target; the caller adds the buffer
// or the file name and runs it.
struct Saver
{
    std::string operation;
    VImage image;
    vips::VOption *options;
};

// The image keeps a copy of the bytes, so they may go once it is set.
void setBlob(VImage &image, const char *field, const QByteArray &bytes)
{
    if (!bytes.isEmpty()) {
        vips_image_set_blob_copy(image.get_image(), field, bytes.constData(), size_t(bytes.size()));
    }
}

Saver saverFor(const VImage &source, ImageType type, int q, const ImageMetadata &metadata = {})
{
    VImage image = forOutput(source, type);
    if (type == ImageType::jpeg && image.has_alpha()) {
        image = image.flatten(VImage::option()->set("background", std::vector<double>{255.0}))
                    .cast(VIPS_FORMAT_UCHAR);
    }
    // Stripping would drop the profile too; forOutput has already left nothing else behind. The
    // TIFF saver writes XMP just as it is given; EXIF and IPTC are added to its file afterwards
    // (see TIFFMetadata).
    bool strip = !hasProfile(image);
    if (type == ImageType::tiff && !metadata.xmp.isEmpty()) {
        image = image.copy();
        setBlob(image, VIPS_META_XMP_NAME, metadata.xmp);
        strip = false;
    }
    // A JPEG's profile and metadata are written around the picture (see JPEGSegments): the saver's
    // own writes nothing but the picture.
    if (type == ImageType::jpeg) {
        strip = true;
    }
    vips::VOption *options = VImage::option()->set("strip", strip);
    switch (type) {
    case ImageType::jpeg:
        return {"jpegsave", image, options->set("Q", q)};
    case ImageType::png:
        return {"pngsave", image, options};
    case ImageType::heic:
        return {"heifsave", image,
                options->set("Q", q)->set("compression", VIPS_FOREIGN_HEIF_COMPRESSION_HEVC)};
    case ImageType::avif:
        return {"heifsave", image,
                options->set("Q", q)->set("compression", VIPS_FOREIGN_HEIF_COMPRESSION_AV1)};
    case ImageType::tiff:
        return {"tiffsave", image, options};
    case ImageType::webp:
        return {"webpsave", image, options->set("Q", q)};
    case ImageType::gif:
        return {"gifsave", image, options};
    case ImageType::bmp:
        return {"magicksave", image, options->set("format", "bmp")};
    }
    return {"", image, options};
}

// HEIC and AVIF are written from 8-bit RGB: its own profile where the photo has one, else sRGB.
VImage forHEIF(const VImage &source, ImageType type)
{
    const VImage image = forOutput(source, type);
    return image.bands() < 3 ? toEightBit(image, BitmapColorSpace::sRGB) : image;
}

HEIFEncoder::Coding codingFor(ImageType type)
{
    return type == ImageType::avif ? HEIFEncoder::Coding::av1 : HEIFEncoder::Coding::hevc;
}

bool isHEIF(ImageType type)
{
    return type == ImageType::heic || type == ImageType::avif;
}

// A libvips target that hands what is written to it to `sink`, which answers false to fail it.
using TargetSink = std::function<bool(QByteArrayView)>;

gint64 writeToSink(VipsTargetCustom *, const void *data, gint64 length, void *sink)
{
    const QByteArrayView piece(static_cast<const char *>(data), qsizetype(length));
    return (*static_cast<TargetSink *>(sink))(piece) ? length : -1;
}

int endSink(VipsTargetCustom *, void *)
{
    return 0;
}

// Writes a TIFF through the saver into memory and hands it to `sink` with the EXIF and IPTC added;
// a TIFF the blocks cannot go into is handed over with its picture and XMP only.
bool saveTIFF(const Saver &saver, const ImageMetadata &metadata, const TargetSink &sink)
{
    VipsBlob *blob = nullptr;
    VImage::call("tiffsave_buffer", saver.options->set("in", saver.image)->set("buffer", &blob));
    if (!blob) {
        return false;
    }
    size_t length = 0;
    const void *data = vips_blob_get(blob, &length);
    const QByteArrayView tiff(static_cast<const char *>(data), qsizetype(length));
    bool written = false;
    bool refused = false;
    const auto counted = [&](QByteArrayView piece) {
        refused = !sink(piece);
        return !refused;
    };
    written = TIFFMetadata::write(tiff, metadata.exif, metadata.iptc, counted);
    if (!written && !refused) {
        written = sink(tiff);
    }
    vips_area_unref(VIPS_AREA(blob));
    return written && length > 0;
}

// Writes a JPEG through the saver, with the profile and the metadata blocks put into the stream
// right after its JFIF segment as the saver's bytes pass to `sink`.
bool saveJPEG(const Saver &saver, const ImageMetadata &metadata, const TargetSink &sink)
{
    JPEGSegments::Insertion insertion(JPEGSegments::metadataSegments(metadata, profileOf(saver.image)));
    TargetSink forward = [&](QByteArrayView piece) {
        const QByteArray out = insertion.feed(piece);
        return out.isEmpty() || sink(out);
    };
    VipsTargetCustom *custom = vips_target_custom_new();
    g_signal_connect(custom, "write", G_CALLBACK(writeToSink), &forward);
    g_signal_connect(custom, "end", G_CALLBACK(endSink), nullptr);
    const vips::VTarget target(VIPS_TARGET(custom));
    VImage::call("jpegsave_target", saver.options->set("in", saver.image)->set("target", target));
    const QByteArray rest = insertion.finish();
    return rest.isEmpty() || sink(rest);
}

// The metadata blocks as a type's writer may take them: none larger than kMaxMetadataBlock, and
// no IPTC where the type has no place for it.
ImageMetadata boundedFor(ImageType type, ImageMetadata metadata)
{
    constexpr qsizetype kMaxMetadataBlock = 16 * 1024 * 1024;
    for (QByteArray *block : {&metadata.exif, &metadata.xmp, &metadata.iptc}) {
        if (block->size() > kMaxMetadataBlock) {
            qCWarning(lcImageCodec, "a metadata block of %lld bytes was left out", qlonglong(block->size()));
            block->clear();
        }
    }
    if (type != ImageType::jpeg && type != ImageType::tiff) {
        metadata.iptc.clear();
    }
    if (type == ImageType::gif || type == ImageType::bmp) {
        metadata = {};
    }
    return metadata;
}

std::optional<QByteArray> encodeImageUnchecked(const VImage &source, ImageType type, int q,
                                               const ImageMetadata &metadata)
{
    if (isHEIF(type)) {
        return HEIFEncoder::encode(forHEIF(source, type), q, codingFor(type), metadata);
    }
    if (type == ImageType::webp) {
        return WebPEncoder::encode(toEightBit(source, BitmapColorSpace::sRGB), q, metadata);
    }
    if (type == ImageType::png) {
        if (const VImage picture = forOutput(source, type); PNGEncoder::encodable(picture)) {
            return PNGEncoder::encode(picture, metadata);
        }
    }
    Saver saver = saverFor(source, type, q, metadata);
    QByteArray bytes;
    if (type == ImageType::tiff && (!metadata.exif.isEmpty() || !metadata.iptc.isEmpty())) {
        saveTIFF(saver, metadata, [&](QByteArrayView piece) {
            bytes.append(piece);
            return true;
        });
        return bytes.isEmpty() ? std::nullopt : std::optional<QByteArray>(bytes);
    }
    if (type == ImageType::jpeg) {
        saveJPEG(saver, metadata, [&](QByteArrayView piece) {
            bytes.append(piece);
            return true;
        });
    } else {
        VipsBlob *blob = nullptr;
        VImage::call((saver.operation + "_buffer").c_str(),
                     saver.options->set("in", saver.image)->set("buffer", &blob));
        bytes = takeBlob(blob);
    }
    if (bytes.isEmpty()) {
        return std::nullopt;
    }
    if (type == ImageType::png) {
        return PNGEncoder::withMetadata(bytes, metadata);
    }
    return bytes;
}

std::optional<QByteArray> encodeImage(const VImage &source, ImageType type, double quality,
                                      const ImageMetadata &metadata = {})
{
    return attempt([&]() -> std::optional<QByteArray> {
        const KillOnStop guard(source);
        std::optional<QByteArray> bytes =
            encodeImageUnchecked(source, type, vipsQuality(quality), boundedFor(type, metadata));
        checkRead(source);
        return bytes;
    });
}

bool writeWhole(const QString &path, const std::optional<QByteArray> &bytes)
{
    QFile file(path);
    return bytes && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(*bytes) == bytes->size() && file.flush();
}

bool encodeImageToFileUnchecked(const VImage &source, ImageType type, int q, const QString &path,
                                const ImageMetadata &metadata)
{
    if (isHEIF(type)) {
        return writeWhole(path, HEIFEncoder::encode(forHEIF(source, type), q, codingFor(type), metadata));
    }
    if (type == ImageType::webp) {
        return WebPEncoder::encodeToFile(toEightBit(source, BitmapColorSpace::sRGB), q, path, metadata);
    }
    if (type == ImageType::png) {
        if (const VImage picture = forOutput(source, type); PNGEncoder::encodable(picture)) {
            return PNGEncoder::encodeToFile(picture, path, metadata);
        }
        // The saver's file gets its metadata chunks in memory.
        if (!metadata.isEmpty()) {
            return writeWhole(path, encodeImageUnchecked(source, type, q, metadata));
        }
    }
    if (type == ImageType::tiff && (!metadata.exif.isEmpty() || !metadata.iptc.isEmpty())) {
        // EXIF and IPTC go into a TIFF held in memory; a TIFF too large to hold goes without them.
        const qint64 bytes = qint64(VIPS_IMAGE_SIZEOF_LINE(source.get_image())) * source.height();
        if (bytes <= ImageCodec::kMemoryDecodeLimit) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                   saveTIFF(saverFor(source, type, q, metadata), metadata,
                            [&](QByteArrayView piece) {
                                return file.write(piece.data(), piece.size()) == piece.size();
                            }) &&
                   file.flush();
        }
        qCWarning(lcImageCodec, "%s: written without EXIF and IPTC, the TIFF is too large to rewrite",
                  qUtf8Printable(path));
    }
    Saver saver = saverFor(source, type, q, metadata);
    if (type == ImageType::jpeg) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return false;
        }
        const bool written = saveJPEG(saver, metadata, [&](QByteArrayView piece) {
            return file.write(piece.data(), piece.size()) == piece.size();
        });
        return written && file.flush();
    }
    const QByteArray name = localPath(path);
    VImage::call(saver.operation.c_str(),
                 saver.options->set("in", saver.image)->set("filename", name.constData()));
    return true;
}

bool encodeImageToFile(const VImage &source, ImageType type, double quality, const QString &path,
                       const ImageMetadata &metadata)
{
    const std::optional<bool> written = attempt([&]() -> std::optional<bool> {
        const KillOnStop guard(source);
        const bool done =
            encodeImageToFileUnchecked(source, type, vipsQuality(quality), path, boundedFor(type, metadata));
        checkRead(source);
        return done;
    });
    return written.value_or(false);
}

} // namespace

DecodedImage::DecodedImage(const VImage &image)
    : m_image(std::make_unique<VImage>(image))
{}

DecodedImage::~DecodedImage() = default;

DecodedImage::DecodedImage(const DecodedImage &other)
    : m_image(std::make_unique<VImage>(*other.m_image))
{}

DecodedImage &DecodedImage::operator=(const DecodedImage &other)
{
    if (this != &other) {
        m_image = std::make_unique<VImage>(*other.m_image);
    }
    return *this;
}

qint64 DecodedImage::width() const
{
    return m_image->width();
}

qint64 DecodedImage::height() const
{
    return m_image->height();
}

bool DecodedImage::hasAlpha() const
{
    return m_image->has_alpha();
}

const VImage &DecodedImage::image() const
{
    return *m_image;
}

std::optional<DecodedImage> DecodedImage::cut(qint64 x, qint64 y, qint64 width, qint64 height) const
{
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > this->width() ||
        y + height > this->height()) {
        return std::nullopt;
    }
    return attempt([&]() -> std::optional<DecodedImage> {
        return DecodedImage(m_image->extract_area(int(x), int(y), int(width), int(height)));
    });
}

std::optional<DecodedImage> DecodedImage::draw(qint64 width, qint64 height, BitmapColorSpace space,
                                               bool whiteFill) const
{
    if (width <= 0 || height <= 0 || width > VIPS_MAX_COORD || height > VIPS_MAX_COORD) {
        return std::nullopt;
    }
    return attempt([&]() -> std::optional<DecodedImage> {
        VImage image = toEightBit(*m_image, space);
        const bool alpha = image.has_alpha();
        if (width != image.width() || height != image.height()) {
            const double hscale = double(width) / double(image.width());
            const double vscale = double(height) / double(image.height());
            // Resampling premultiplied pixels keeps transparent edges from bleeding dark.
            if (alpha) {
                image = image.premultiply();
            }
            image = image.resize(
                hscale, VImage::option()->set("vscale", vscale)->set("kernel", VIPS_KERNEL_LANCZOS3));
            if (alpha) {
                image = image.unpremultiply().cast(VIPS_FORMAT_UCHAR);
            }
            image = fitExactly(image, int(width), int(height));
        }
        if (whiteFill && image.has_alpha()) {
            image = image.flatten(VImage::option()->set("background", std::vector<double>{255.0}));
            image = image.cast(VIPS_FORMAT_UCHAR);
        }
        return DecodedImage(inMemory(image));
    });
}

std::optional<DecodedImage> DecodedImage::oriented(int orientation) const
{
    if (orientation < 1 || orientation > 8) {
        return std::nullopt;
    }
    if (orientation == 1) {
        return *this;
    }
    return attempt([&]() -> std::optional<DecodedImage> {
        VImage tagged = m_image->copy();
        tagged.set(VIPS_META_ORIENTATION, orientation);
        return DecodedImage(tagged.autorot());
    });
}

std::optional<DecodedImage> DecodedImage::fromPixels(const uchar *pixels, qint64 width, qint64 height,
                                                     int bands, qint64 bytesPerLine)
{
    if (!pixels || width <= 0 || height <= 0 || width > VIPS_MAX_COORD || height > VIPS_MAX_COORD ||
        (bands != 3 && bands != 4) || bytesPerLine < width * bands || !ImageCodec::initialise()) {
        return std::nullopt;
    }
    return attempt([&]() -> std::optional<DecodedImage> {
        const qint64 rowBytes = width * bands;
        QByteArray packed(qsizetype(rowBytes * height), Qt::Uninitialized);
        for (qint64 row = 0; row < height; ++row) {
            std::memcpy(packed.data() + row * rowBytes, pixels + row * bytesPerLine, size_t(rowBytes));
        }
        const VImage wrapped = VImage::new_from_memory(packed.data(), size_t(packed.size()), int(width),
                                                       int(height), bands, VIPS_FORMAT_UCHAR);
        // The wrapper only borrows `packed`: copy before it goes.
        return DecodedImage(
            inMemory(wrapped.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))));
    });
}

ImageSource::ImageSource(QString path, std::unique_ptr<VImage> header, PhotoIntake::Header intake,
                         qint64 decodedBytes, qint64 bound)
    : m_path(std::move(path))
    , m_header(std::move(header))
    , m_intake(intake)
    , m_decodedBytes(decodedBytes)
    , m_bound(bound)
{}

ImageSource::~ImageSource() = default;
ImageSource::ImageSource(ImageSource &&) noexcept = default;
ImageSource &ImageSource::operator=(ImageSource &&) noexcept = default;

namespace {

// The largest XMP packet read from a HEIF file: a long editing history reaches a few megabytes.
constexpr qsizetype kMaxReadXMP = 8 * 1024 * 1024;

} // namespace

ImageMetadata ImageSource::metadata() const
{
    ImageMetadata metadata;
    const auto blob = [&](const char *field) {
        if (m_header->get_typeof(field) == 0) {
            return QByteArray();
        }
        size_t length = 0;
        const void *data = m_header->get_blob(field, &length);
        return QByteArray(static_cast<const char *>(data), qsizetype(length));
    };
    const std::optional<QByteArray> ignored = attempt([&]() -> std::optional<QByteArray> {
        const char *loader = nullptr;
        const bool tiff = m_header->get_typeof(VIPS_META_LOADER) != 0 &&
                          vips_image_get_string(m_header->get_image(), VIPS_META_LOADER, &loader) == 0 &&
                          std::string(loader).starts_with("tiffload");
        if (!tiff) {
            metadata.exif = blob(VIPS_META_EXIF_NAME);
            if (metadata.exif.startsWith(QByteArrayView("Exif\0\0", 6))) {
                metadata.exif.remove(0, 6);
            }
        }
        metadata.xmp = blob(VIPS_META_XMP_NAME);
        metadata.iptc = blob(VIPS_META_IPTC_NAME);
        if (metadata.xmp.isEmpty() && m_intake.container == PhotoIntake::Container::heif) {
            metadata.xmp = HEIFMetadata::xmp(m_path, kMaxReadXMP);
        }
        return QByteArray();
    });
    return metadata;
}

std::optional<ImageProperties> ImageSource::properties() const
{
    return attempt([&]() -> std::optional<ImageProperties> {
        ImageProperties properties;
        properties.width = m_header->width();
        properties.height = m_header->height();
        properties.hasAlpha = m_header->has_alpha();
        if (m_header->get_typeof(VIPS_META_ORIENTATION) != 0) {
            const int orientation = m_header->get_int(VIPS_META_ORIENTATION);
            properties.orientation = (orientation >= 1 && orientation <= 8) ? orientation : 1;
        }
        if (m_header->get_typeof(VIPS_META_N_PAGES) != 0) {
            properties.imageCount = std::max(1, m_header->get_int(VIPS_META_N_PAGES));
        }
        return properties;
    });
}

namespace {

// Decodes a lazily opened picture at once: into memory, or into a temporary file for a picture
// above the memory limit.
DecodedImage decodeAtOnce(const VImage &image)
{
    const qint64 bytes = qint64(VIPS_IMAGE_SIZEOF_LINE(image.get_image())) * image.height();
    if (bytes <= ImageCodec::kMemoryDecodeLimit) {
        return DecodedImage(inMemory(image));
    }
    VImage disc = VImage::new_temp_file("%s.v");
    image.write(disc);
    checkRead(image);
    return DecodedImage(disc);
}

// The bytes of a JPEG file that does not end in an end-of-image marker, with that marker added;
// empty for any other file. Interrupted copies and some cameras leave such files behind.
QByteArray withEndMarker(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QByteArray bytes = file.readAll();
    if (bytes.size() < 4 || !bytes.startsWith("\xFF\xD8") || bytes.endsWith("\xFF\xD9")) {
        return {};
    }
    bytes.append("\xFF\xD9", 2);
    return bytes;
}

// Whether the file is a JPEG that does not end in an end-of-image marker. Only its first and last
// two bytes are read.
bool lacksEndMarker(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 4 || file.read(2) != QByteArray("\xFF\xD8", 2)) {
        return false;
    }
    return file.seek(file.size() - 2) && file.read(2) != QByteArray("\xFF\xD9", 2);
}

} // namespace

bool ImageSource::fitsWhole() const
{
    return PhotoIntake::decide(m_intake, m_decodedBytes, PhotoIntake::Use::whole, m_bound) ==
           PhotoIntake::Verdict::decode;
}

std::optional<DecodedImage> ImageSource::decode() const
{
    if (!fitsWhole()) {
        qCWarning(lcImageCodec, "%s: not decoded whole: %lld bytes decoded, %lld allowed",
                  qUtf8Printable(m_path), m_decodedBytes, m_bound);
        return std::nullopt;
    }
    // A JPEG whose picture data is all there and only the end marker is missing decodes exactly
    // like the intact file once the marker is restored. Read as it is, the decoder sometimes
    // notices the missing marker only after it has filled the last rows with grey and reports
    // success, so such a file is always completed first. A file cut inside its picture data makes
    // the decoder run into the restored marker early and warn, so failing on any warning still
    // refuses it instead of filling the rest of the picture with grey.
    if (lacksEndMarker(m_path)) {
        const QByteArray completed = withEndMarker(m_path);
        if (completed.isEmpty()) {
            return std::nullopt;
        }
        return attempt([&]() -> std::optional<DecodedImage> {
            return decodeAtOnce(
                watched(VImage::new_from_buffer(completed.constData(), size_t(completed.size()), "",
                                                VImage::option()
                                                    ->set("access", VIPS_ACCESS_SEQUENTIAL)
                                                    ->set("fail_on", VIPS_FAIL_ON_WARNING))));
        });
    }
    return attempt([&]() -> std::optional<DecodedImage> {
        // Read top to bottom straight into the destination, so the pixels exist once only.
        return decodeAtOnce(watched(VImage::new_from_file(localPath(m_path).constData(),
                                                          VImage::option()
                                                              ->set("access", VIPS_ACCESS_SEQUENTIAL)
                                                              ->set("fail_on", VIPS_FAIL_ON_TRUNCATED))));
    });
}

std::optional<DecodedImage> ImageSource::stream() const
{
    // Whether the decoder notices a missing end marker before or after the last row depends on how
    // far ahead it has read, so such a file is never streamed: the whole decode restores the marker
    // first and gives the same pixels every time.
    if (lacksEndMarker(m_path)) {
        return std::nullopt;
    }
    return attempt([&]() -> std::optional<DecodedImage> {
        return DecodedImage(watched(VImage::new_from_file(localPath(m_path).constData(),
                                                          VImage::option()
                                                              ->set("access", VIPS_ACCESS_SEQUENTIAL)
                                                              ->set("fail_on", VIPS_FAIL_ON_TRUNCATED))));
    });
}

std::optional<DecodedImage> ImageSource::decodeUpright() const
{
    const std::optional<ImageProperties> header = properties();
    const std::optional<DecodedImage> image = decode();
    if (!header || !image) {
        return std::nullopt;
    }
    return image->oriented(header->orientation);
}

std::optional<DecodedImage> ImageSource::decodeUprightFitting(qint64 maxSide) const
{
    if (fitsWhole() || maxSide <= 0 || std::max(m_header->width(), m_header->height()) <= maxSide ||
        maxSide > VIPS_MAX_COORD) {
        return decodeUpright();
    }
    // The thumbnailer reads the file once, top to bottom, shrinking as the rows arrive, and turns
    // the small result upright.
    return attempt([&]() -> std::optional<DecodedImage> {
        const QByteArray path = localPath(m_path);
        const VImage image = VImage::thumbnail(path.constData(), int(maxSide),
                                               VImage::option()
                                                   ->set("height", int(maxSide))
                                                   ->set("size", VIPS_SIZE_DOWN)
                                                   ->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
        return DecodedImage(inMemory(image));
    });
}

namespace {

// A CMYK photo's thumbnail. libvips's own thumbnailer, once it has shrunk a CMYK JPEG while
// loading it, takes the embedded profile for one that does not fit and uses its stock CMYK
// profile instead, so the colours come out close but not the photo's. Here the JPEG is shrunk
// on load by the largest power of two that keeps it above the size, turned into sRGB through its
// own profile, and only then reduced.
VImage cmykThumbnail(const QByteArray &path, const VImage &header, int maxPixelSize)
{
    int shrink = 1;
    const char *loader = vips_foreign_find_load(path.constData());
    if (loader && std::string(loader).starts_with("VipsForeignLoadJpeg")) {
        const int longer = std::max(header.width(), header.height());
        while (shrink < 8 && longer / (shrink * 2) >= maxPixelSize) {
            shrink *= 2;
        }
    }
    VImage image = shrink > 1
                       ? VImage::new_from_file(path.constData(), VImage::option()->set("shrink", shrink))
                       : header;
    image = toEightBit(image, BitmapColorSpace::sRGB);
    return image.thumbnail_image(maxPixelSize,
                                 VImage::option()->set("height", maxPixelSize)->set("size", VIPS_SIZE_DOWN));
}

} // namespace

std::optional<DecodedImage> ImageSource::thumbnail(int maxPixelSize) const
{
    if (maxPixelSize <= 0) {
        return std::nullopt;
    }
    return attempt([&]() -> std::optional<DecodedImage> {
        const QByteArray path = localPath(m_path);
        if (m_header->interpretation() == VIPS_INTERPRETATION_CMYK) {
            return DecodedImage(inMemory(cmykThumbnail(path, *m_header, maxPixelSize)));
        }
        const VImage image =
            VImage::thumbnail(path.constData(), maxPixelSize,
                              VImage::option()->set("height", maxPixelSize)->set("size", VIPS_SIZE_DOWN));
        return DecodedImage(inMemory(toEightBit(image, BitmapColorSpace::sRGB)));
    });
}

namespace {

// An EXIF text field as the library keeps it ("value (value, ASCII, n components, n bytes)"): the
// value alone, trimmed; empty when the field is absent.
QString exifText(const VImage &header, const char *field)
{
    if (header.get_typeof(field) == 0) {
        return {};
    }
    const char *raw = nullptr;
    if (vips_image_get_string(header.get_image(), field, &raw) != 0 || !raw) {
        vips_error_clear();
        return {};
    }
    QString text = QString::fromUtf8(raw);
    const qsizetype details = text.indexOf(QStringLiteral(" ("));
    if (details >= 0) {
        text.truncate(details);
    }
    return text.trimmed();
}

// The largest JPEG shrink-on-load factor (1, 2, 4 or 8) that keeps the longer side at least half
// of maxSide.
int jpegShrink(int longer, int maxSide)
{
    int shrink = 1;
    while (shrink < 8 && longer / (shrink * 2) >= maxSide / 2) {
        shrink *= 2;
    }
    return shrink;
}

// The picture a signature is read from, opened to shrink while it loads where its format can.
VImage signatureLoad(const QByteArray &path, const VImage &header, PhotoIntake::Container container,
                     int maxSide, const QByteArray &completedJPEG)
{
    const int longer = std::max(header.width(), header.height());
    vips::VOption *options = VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL);
    switch (container) {
    case PhotoIntake::Container::jpeg:
        options->set("shrink", jpegShrink(longer, maxSide));
        break;
    case PhotoIntake::Container::webp:
        if (longer > maxSide) {
            options->set("scale", double(maxSide) / double(longer));
        }
        break;
    case PhotoIntake::Container::heif: {
        // The embedded thumbnail is used only when it shows the whole picture at a useful size.
        const VImage thumbnail =
            VImage::new_from_file(path.constData(), VImage::option()->set("thumbnail", true));
        const int thumbnailLonger = std::max(thumbnail.width(), thumbnail.height());
        const double headerAspect = double(header.width()) / double(header.height());
        const double thumbnailAspect = double(thumbnail.width()) / double(thumbnail.height());
        if (thumbnailLonger < longer && thumbnailLonger >= maxSide / 2 &&
            std::abs(headerAspect - thumbnailAspect) < 0.02 * headerAspect) {
            options->set("thumbnail", true);
        }
        // Looking for a thumbnail that is not there leaves the decoder's words behind.
        vips_error_clear();
        break;
    }
    default:
        break;
    }
    if (!completedJPEG.isEmpty()) {
        return VImage::new_from_buffer(completedJPEG.constData(), size_t(completedJPEG.size()), "",
                                       options->set("fail_on", VIPS_FAIL_ON_WARNING));
    }
    return VImage::new_from_file(path.constData(), options->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
}

} // namespace

std::optional<SignaturePicture> ImageSource::signaturePicture(int maxSide) const
{
    if (maxSide < 8 || maxSide > VIPS_MAX_COORD) {
        return std::nullopt;
    }
    const std::optional<ImageProperties> header = properties();
    if (!header) {
        return std::nullopt;
    }
    // As for a whole decode, a JPEG missing only its end marker is read with the marker restored,
    // and one cut inside its picture data is refused by its decoder's warning.
    QByteArray completed;
    if (lacksEndMarker(m_path)) {
        completed = withEndMarker(m_path);
        if (completed.isEmpty()) {
            return std::nullopt;
        }
    }
    return attempt([&]() -> std::optional<SignaturePicture> {
        const QByteArray path = localPath(m_path);
        VImage image = watched(signatureLoad(path, *m_header, m_intake.container, maxSide, completed));
        const int longer = std::max(image.width(), image.height());
        if (longer > maxSide) {
            image = image.resize(double(maxSide) / double(longer),
                                 VImage::option()->set("kernel", VIPS_KERNEL_LINEAR));
        }
        image = toEightBit(image, BitmapColorSpace::sRGB);
        if (image.has_alpha()) {
            image = image.flatten(VImage::option()->set("background", std::vector<double>{255.0}))
                        .cast(VIPS_FORMAT_UCHAR);
        }
        if (image.bands() == 1) {
            image = VImage::bandjoin(std::vector<VImage>{image, image, image});
        }
        VImage small = inMemory(image);
        if (header->orientation != 1) {
            small = small.copy();
            small.set(VIPS_META_ORIENTATION, header->orientation);
            small = small.autorot().copy_memory();
        }
        if (small.bands() != 3 || small.format() != VIPS_FORMAT_UCHAR) {
            return std::nullopt;
        }
        SignaturePicture picture;
        picture.width = small.width();
        picture.height = small.height();
        const void *pixels = small.data();
        const size_t length = size_t(picture.width) * size_t(picture.height) * 3;
        if (!pixels) {
            return std::nullopt;
        }
        picture.rgb = QByteArray(static_cast<const char *>(pixels), qsizetype(length));
        const bool sideways = header->orientation >= 5;
        picture.pixelWidth = sideways ? header->height : header->width;
        picture.pixelHeight = sideways ? header->width : header->height;
        picture.container = m_intake.container;
        picture.cameraMake = exifText(*m_header, "exif-ifd0-Make");
        picture.cameraModel = exifText(*m_header, "exif-ifd0-Model");
        picture.captureTime = exifText(*m_header, "exif-ifd2-DateTimeOriginal");
        picture.captureSubSecond = exifText(*m_header, "exif-ifd2-SubSecTimeOriginal");
        // A decoder may leave words behind on success (libheif's seeks); they belong to no failure.
        vips_error_clear();
        return picture;
    });
}

namespace {

// The most worker threads the image library runs for one picture.
constexpr int kMaxThreads = 4;

} // namespace

namespace ImageCodec {

bool initialise()
{
    // Every entry into the codec passes here first, so this marks the threads that use it.
    tl_usedLibrary = true;
    static const bool ready = [] {
        if (VIPS_INIT("kestrava-media-converter") != 0) {
            vips_error_clear();
            return false;
        }
        // Files are read once per job; cached operations would only hold on to memory and to
        // stale pixels of files that change between jobs.
        vips_cache_set_max(0);
        vips_cache_set_max_mem(0);
        vips_cache_set_max_files(0);
        Exiv2Library::initialise();
        // Each worker holds its own strip of a picture that is streamed; a few of them keep a
        // wide picture's working set small on machines with many cores. A count the person set
        // for the library itself is theirs to choose.
        if (qEnvironmentVariableIsEmpty("VIPS_CONCURRENCY")) {
            vips_concurrency_set(std::clamp(vips_concurrency_get(), 1, kMaxThreads));
        }
        return true;
    }();
    return ready;
}

StopScope::StopScope(std::stop_token stop)
    : m_outer(std::exchange(tl_stop, std::move(stop)))
{}

StopScope::~StopScope()
{
    tl_stop = std::move(m_outer);
}

std::stop_token currentStop()
{
    return tl_stop;
}

std::optional<ImageSource> open(const QString &path)
{
    return open(path, MemoryBound::photoBytes());
}

namespace {

// A file's header as the library reads it, with the first look of PhotoIntake and its verdict.
struct Inspection
{
    std::unique_ptr<VImage> header;
    PhotoIntake::Header intake;
    qint64 decodedBytes = 0;
    PhotoIntake::Verdict verdict = PhotoIntake::Verdict::decode;
};

std::optional<Inspection> inspect(const QString &path, qint64 bound)
{
    if (!initialise() || path.isEmpty()) {
        return std::nullopt;
    }
    // The head is read through the regular-file check, and before the library sniffs the file,
    // so a FIFO or device is never opened by either.
    QByteArray head;
    qint64 fileSize = 0;
    {
        FileDescriptor descriptor = RegularFile::openForReading(path);
        QFile file;
        if (!descriptor.isOpen() || !file.open(descriptor.get(), QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        head = file.read(PhotoIntake::kHeadBytes);
        fileSize = file.size();
    }
    const QByteArray name = localPath(path);
    if (!vips_foreign_find_load(name.constData())) {
        vips_error_clear();
        return std::nullopt;
    }
    return attempt([&]() -> std::optional<Inspection> {
        Inspection inspection;
        inspection.header = std::make_unique<VImage>(VImage::new_from_file(name.constData()));
        inspection.intake = PhotoIntake::readHeader(head, fileSize);
        const VImage &header = *inspection.header;
        inspection.decodedBytes = qint64(VIPS_IMAGE_SIZEOF_PEL(header.get_image())) * qint64(header.width()) *
                                  qint64(header.height());
        inspection.verdict =
            PhotoIntake::decide(inspection.intake, inspection.decodedBytes, PhotoIntake::Use::stream, bound);
        if (inspection.verdict != PhotoIntake::Verdict::decode) {
            qCWarning(lcImageCodec, "%s: refused (%dx%d): %s", qUtf8Printable(path), header.width(),
                      header.height(), qUtf8Printable(PhotoIntake::describe(inspection.verdict)));
        }
        return inspection;
    });
}

} // namespace

std::optional<ImageSource> open(const QString &path, qint64 bound)
{
    std::optional<Inspection> inspection = inspect(path, bound);
    if (!inspection || inspection->verdict != PhotoIntake::Verdict::decode) {
        return std::nullopt;
    }
    return ImageCodecAccess::make(path, std::move(inspection->header), inspection->intake,
                                  inspection->decodedBytes, bound);
}

bool refuses(const QString &path)
{
    const std::optional<Inspection> inspection = inspect(path, MemoryBound::photoBytes());
    return inspection && inspection->verdict != PhotoIntake::Verdict::decode;
}

std::optional<qint64> declaredBytes(const QString &path)
{
    const std::optional<Inspection> inspection = inspect(path, std::numeric_limits<qint64>::max());
    if (!inspection) {
        return std::nullopt;
    }
    return std::max(inspection->decodedBytes,
                    PhotoIntake::frameBytes(inspection->intake, inspection->decodedBytes));
}

void releaseThread()
{
    if (std::exchange(tl_usedLibrary, false)) {
        vips_thread_shutdown();
    }
}

std::optional<QByteArray> encode(const DecodedImage &image, ImageType type, double quality,
                                 const ImageMetadata &metadata)
{
    if (!initialise()) {
        return std::nullopt;
    }
    return encodeImage(image.image(), type, quality, metadata);
}

bool encodeToFile(const DecodedImage &image, ImageType type, double quality, const QString &path,
                  const ImageMetadata &metadata)
{
    return initialise() && encodeImageToFile(image.image(), type, quality, path, metadata);
}

std::optional<QByteArray> encodeScratchPNG(const DecodedImage &image)
{
    if (!initialise()) {
        return std::nullopt;
    }
    return attempt([&]() -> std::optional<QByteArray> {
        VipsBlob *blob = nullptr;
        image.image().pngsave_buffer(VImage::option()
                                         ->set("buffer", &blob)
                                         ->set("compression", 0)
                                         ->set("filter", VIPS_FOREIGN_PNG_FILTER_NONE)
                                         ->set("strip", true));
        QByteArray bytes = takeBlob(blob);
        if (bytes.isEmpty()) {
            return std::nullopt;
        }
        return bytes;
    });
}

bool canEncode(ImageType type)
{
    if (!initialise()) {
        return false;
    }
    static QMutex mutex;
    static std::array<std::optional<bool>, 8> known;
    const auto index = size_t(type);
    {
        QMutexLocker lock(&mutex);
        if (known[index]) {
            return *known[index];
        }
    }
    // An encoder counts only when it really writes: a saver can be present while the codec
    // library behind it has no encoder for the type.
    // HEIC, AVIF and WebP are written through libheif and libwebp themselves, so the library's own
    // saver does not matter for them.
    bool available =
        isHEIF(type) || type == ImageType::webp || vips_foreign_find_save_buffer(suffixFor(type)) != nullptr;
    vips_error_clear();
    if (available) {
        const std::optional<QByteArray> sample = attempt([&]() -> std::optional<QByteArray> {
            const VImage probe =
                VImage::black(16, 16, VImage::option()->set("bands", 3)).cast(VIPS_FORMAT_UCHAR);
            return encodeImage(probe, type, 0.8);
        });
        available = sample.has_value();
    }
    QMutexLocker lock(&mutex);
    known[index] = available;
    return available;
}

} // namespace ImageCodec
