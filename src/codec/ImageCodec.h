#pragma once

#include "ImageMetadata.h"
#include "PhotoIntake.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <stop_token>

namespace vips {
class VImage;
}

// The image types the photo pipeline asks an encoder for.
enum class ImageType
{
    jpeg,
    png,
    heic,
    tiff,
    bmp,
    gif,
    webp,
    avif
};

// Colour space of a drawn bitmap.
enum class BitmapColorSpace
{
    sRGB,
    // The image's own interpretation (grey stays grey, CMYK stays CMYK).
    own,
};

// What the header of image 0 says, before anything is decoded.
struct ImageProperties
{
    // The stored pixel grid: the orientation tag is not applied.
    qint64 width = 0;
    qint64 height = 0;
    // EXIF orientation 1…8; 1 when the file has none.
    int orientation = 1;
    bool hasAlpha = false;
    // How many images (pages or frames) the file holds; 1 for a still image.
    int imageCount = 1;
};

// A photo as the similar-photo signature reads it: small, upright by its orientation tag, in 8-bit
// sRGB with any transparency composed over white, with the few facts the signature keeps beside it.
struct SignaturePicture
{
    // width × height × 3 bytes, row after row.
    QByteArray rgb;
    int width = 0;
    int height = 0;
    // The whole picture's size, upright.
    qint64 pixelWidth = 0;
    qint64 pixelHeight = 0;
    // The container the file's opening bytes name.
    PhotoIntake::Container container = PhotoIntake::Container::unknown;
    // What the camera wrote into the EXIF fields, each empty when absent: make, model, the time of
    // capture ("YYYY:MM:DD HH:MM:SS") and its fraction of a second.
    QString cameraMake;
    QString cameraModel;
    QString captureTime;
    QString captureSubSecond;
};

// An image held in memory, decoded or ready to decode. Copies share the pixels.
class DecodedImage
{
public:
    explicit DecodedImage(const vips::VImage &image);
    ~DecodedImage();
    DecodedImage(const DecodedImage &other);
    DecodedImage &operator=(const DecodedImage &other);

    qint64 width() const;
    qint64 height() const;
    bool hasAlpha() const;

    // The part inside an integer rectangle (origin top left), or none when the rectangle does
    // not lie wholly inside the image.
    std::optional<DecodedImage> cut(qint64 x, qint64 y, qint64 width, qint64 height) const;

    // Resampled with a high-quality kernel to exactly width × height, 8 bits per component, in
    // sRGB or the image's own colour space. With a white fill the result is opaque: any
    // transparency is composed over white.
    std::optional<DecodedImage> draw(qint64 width, qint64 height, BitmapColorSpace space,
                                     bool whiteFill) const;

    // Turned and mirrored as an EXIF orientation (1…8) says, so the picture stands upright;
    // none for any other value.
    std::optional<DecodedImage> oriented(int orientation) const;

    // A copy of 8-bit sRGB pixels held elsewhere, with 3 (RGB) or 4 (RGBA, not premultiplied)
    // bytes per pixel; rows are `bytesPerLine` apart. None for sizes that make no image.
    static std::optional<DecodedImage> fromPixels(const uchar *pixels, qint64 width, qint64 height, int bands,
                                                  qint64 bytesPerLine);

    const vips::VImage &image() const;

private:
    std::unique_ptr<vips::VImage> m_image;
};

// An image file opened for reading, with the library's operation cache off. Opening reads only the
// header, and every way of decoding checks first that the picture the header declares fits the
// memory bound the source was opened with (MemoryBound::photoBytes() unless a caller says
// otherwise), so a photo that would need more is refused before any pixel is allocated.
class ImageSource
{
public:
    ~ImageSource();
    ImageSource(ImageSource &&) noexcept;
    ImageSource &operator=(ImageSource &&) noexcept;

    const QString &path() const { return m_path; }
    std::optional<ImageProperties> properties() const;
    // The metadata blocks the file holds, as the library read them with the header: EXIF as a TIFF
    // structure, the XMP packet, and IPTC as the file keeps it (the datasets, or the Photoshop block
    // around them). A TIFF file's EXIF is not among them: the library makes up one of its own from
    // the file's tags, which is not the file's and is left out.
    ImageMetadata metadata() const;
    // Image 0 as stored (no orientation applied), decoded at once: into memory, or for a picture
    // larger than kMemoryDecodeLimit into a temporary file the library removes itself. None when the
    // decoded picture would be larger than the bound. A file that ends early counts as unreadable,
    // except a JPEG whose picture data is complete and only the end marker is missing: that decodes
    // as if intact.
    std::optional<DecodedImage> decode() const;
    // Whether decode() would refuse this picture for its size before reading any of it.
    bool fitsWhole() const;
    // Image 0 as stored, read from the file top to bottom only while it is encoded, so the whole
    // picture is never held in memory. It can be encoded once, and cut but not turned; a damaged
    // file shows only as a failed encode.
    std::optional<DecodedImage> stream() const;
    // Image 0 decoded as above and then turned upright by its orientation tag, so a converted
    // photo shows the way the camera meant it, with its own metadata left behind.
    std::optional<DecodedImage> decodeUpright() const;
    // Image 0 upright with its longer side at most maxSide: decoded whole as decodeUpright() does
    // when the bound allows, and otherwise read top to bottom and shrunk on the way, so a picture
    // too large to hold whole still makes a smaller one. Pictures within maxSide that do not fit the
    // bound are refused.
    std::optional<DecodedImage> decodeUprightFitting(qint64 maxSide) const;
    // Image 0 with its orientation applied, its larger side at most maxPixelSize.
    std::optional<DecodedImage> thumbnail(int maxPixelSize) const;
    // Image 0 upright, shrunk while it is read to a longer side of at most maxSide and no less than
    // half of it where the picture is that large: a JPEG through its DCT scaling, a WebP through
    // its decoder's scale, a HEIF through its embedded thumbnail when that is at least half of
    // maxSide, anything else read top to bottom and shrunk on the way. A picture cut short is
    // refused, never read as if whole.
    std::optional<SignaturePicture> signaturePicture(int maxSide) const;

    // What the first look at the file found, and the decoded size its header declares.
    const PhotoIntake::Header &intake() const { return m_intake; }
    qint64 decodedBytes() const { return m_decodedBytes; }

private:
    friend struct ImageCodecAccess;
    ImageSource(QString path, std::unique_ptr<vips::VImage> header, PhotoIntake::Header intake,
                qint64 decodedBytes, qint64 bound);

    QString m_path;
    std::unique_ptr<vips::VImage> m_header;
    PhotoIntake::Header m_intake;
    qint64 m_decodedBytes = 0;
    qint64 m_bound = 0;
};

// The one facade over the image library that the photo, PDF and thumbnail code use. Every
// operation reports failure as an absent result.
namespace ImageCodec {

// While one is alive, decoding and encoding on this thread end within moments of `stop` being
// requested, however large the picture: the operation in progress fails as it would for a damaged
// file, and the caller's own check of `stop` makes that a stop rather than a failure. Scopes nest;
// the innermost token applies.
class StopScope
{
public:
    explicit StopScope(std::stop_token stop);
    ~StopScope();
    StopScope(const StopScope &) = delete;
    StopScope &operator=(const StopScope &) = delete;

private:
    std::stop_token m_outer;
};

// The stop of this thread's innermost StopScope; one that is never requested outside every scope.
std::stop_token currentStop();

// Decoded pictures up to this many bytes are held in memory; larger ones go to disc.
inline constexpr qint64 kMemoryDecodeLimit = 256LL * 1024 * 1024;

// Starts the library once; safe to call from any thread and any number of times. The application
// calls it on the main thread before anything else can reach the library, so no worker thread is
// ever the first.
bool initialise();
// A reader for the file, or none when the file is no image the library can read, when it is
// shorter than the picture its header declares, or when its decoder would hold more than `bound`
// bytes even while the picture is only streamed. A refusal is written to the log with its reason.
std::optional<ImageSource> open(const QString &path);
std::optional<ImageSource> open(const QString &path, qint64 bound);
// Whether the library can read the file's header but refuses to decode it, as open() does: the
// file is shorter than its picture, or its decoder would hold more than the bound.
bool refuses(const QString &path);
// What decoding the file's image 0 would take by its header alone, whatever the bound: the decoded
// picture (width × height × bands × bytes per band) or, when larger, what its decoder holds for a
// frame. None when the library cannot read the header. Reads only the opening bytes.
std::optional<qint64> declaredBytes(const QString &path);
// Frees what the library keeps for the calling thread. A thread that is about to end calls it
// after its last use of the library, or that memory is lost with the thread. On a thread that has
// not used the codec since its last release it does nothing.
void releaseThread();
// The file bytes of one image encoded as `type`, with a lossy quality from 0 to 1; none when
// the type cannot be written or encoding fails. Of the source's metadata only the colour profile
// the picture carries is written, and the blocks given: EXIF and XMP into every type but GIF and BMP,
// IPTC into JPEG and TIFF only. A TIFF too large to rewrite in memory (see kMemoryDecodeLimit) goes
// without its EXIF and IPTC.
std::optional<QByteArray> encode(const DecodedImage &image, ImageType type, double quality,
                                 const ImageMetadata &metadata = {});
// Encodes as `encode` does, straight into the file at `path` (named with the type's suffix), so
// the encoded bytes are not held in memory as well; false when encoding fails. A failed WebP leaves
// no file behind; other types may leave a partial file for the caller to remove.
bool encodeToFile(const DecodedImage &image, ImageType type, double quality, const QString &path,
                  const ImageMetadata &metadata = {});
// A PNG meant to be read back at once: stored without compression, so writing it costs little more
// than copying its pixels. None when encoding fails.
std::optional<QByteArray> encodeScratchPNG(const DecodedImage &image);
// Whether an encoder exists for the type, learnt once per type by creating one.
bool canEncode(ImageType type);
} // namespace ImageCodec
