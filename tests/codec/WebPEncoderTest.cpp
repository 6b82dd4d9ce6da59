/*
 * Checks the WebP encoder at three levels: the planes built strip by strip, the compressed chunks
 * compared with those of the libvips saver, and whole files decoded back. Pictures are either
 * computed in memory or written to disk and reopened through one of three routes. initTestCase has
 * to run first, because it initialises the codec and makes the folder the file tests write to.
 */
#include "WebPEncoderTest.h"

#include "FixtureTree.h"
#include "ImageCodec.h"
#include "TestMedia.h"
#include "WebPEncoder.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <vips/vips8>

using vips::VImage;

// Lets a test table column hold this type, so that QFETCH can read it back.
Q_DECLARE_METATYPE(TestMedia::ImageOptions)

namespace {

// How a photo reaches the encoder.
enum class Route
{
    decoded,
    // Orientation is applied: a 30 by 20 photo with orientation 6 arrives as 20 by 30.
    upright,
    streamed,
};

// A busy picture, so that chroma averaged over 2×2 blocks really differs from pixel to pixel. With
// `alpha` the top rows are opaque and the rest fades, so some strips carry alpha and some do not.
VImage busyPicture(int width, int height, bool alpha)
{
    const VImage xy = VImage::xyz(width, height);
    const VImage x = xy.extract_band(0);
    const VImage y = xy.extract_band(1);
    // The remainders wrap, so neighbours jump: in row 1 the first band goes from 233 at x = 6 to
    // 14 at x = 7.
    VImage image =
        VImage::bandjoin({(x * 37 + y * 11) % 256, (x * x + y * 5) % 256, (x * 3 + y * y * 7) % 256});
    if (alpha) {
        // Rows 0 to 69 get 255, so a picture of at most 70 rows has an alpha band that is opaque
        // throughout. Tests that need real transparency must be taller.
        image = image.bandjoin((y < 70).ifthenelse(255, (x * 29 + y * 13) % 256));
    }
    return image.cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// The payload of the first RIFF chunk of a WebP file with the given four-letter tag; empty when
// there is none.
QByteArray chunk(const QByteArray &file, const QByteArray &tag)
{
    // The first chunk follows the twelve-byte file header: "RIFF", a four-byte size and "WEBP".
    qsizetype at = 12;
    while (at + 8 <= file.size()) {
        const auto *size = reinterpret_cast<const uchar *>(file.constData() + at + 4);
        // The length is little-endian: bytes 0A 01 00 00 give 10 + 256 = 266. The top byte is
        // widened to unsigned first, because shifting it as an int could reach the sign bit.
        const qsizetype length = qsizetype(size[0] | size[1] << 8 | size[2] << 16 | quint32(size[3]) << 24);
        if (file.mid(at, 4) == tag) {
            return file.mid(at + 8, length);
        }
        // Chunks are padded to an even length that the size field leaves out: a payload of 5 bytes
        // takes 8 + 5 + 1 = 14.
        at += 8 + length + (length & 1);
    }
    return {};
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so comparing it with encoded bytes fails
    // instead of crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens the file anew on each call, so two calls give independent pictures. An empty result means
// either that the file did not open or that the route gave no picture.
std::optional<DecodedImage> picture(const QString &path, Route route)
{
    const std::optional<ImageSource> source = ImageCodec::open(path);
    if (!source) {
        return std::nullopt;
    }
    switch (route) {
    case Route::decoded:
        return source->decode();
    case Route::upright:
        return source->decodeUpright();
    case Route::streamed:
        return source->stream();
    }
    return std::nullopt;
}

} // namespace

// Stands outside the unnamed namespace, because the macro specialises a Qt template and needs
// global scope, and ahead of the first table that has a Route column.
Q_DECLARE_METATYPE(Route)

void WebPEncoderTest::initTestCase()
{
    // If this fails, Qt Test runs none of the other slots.
    QVERIFY(ImageCodec::initialise());
    m_folder = FixtureTree::freshFolder(QStringLiteral("webp"));
}

void WebPEncoderTest::stripsGiveWholePlanes_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("alpha");
    QTest::addRow("odd size") << 37 << 53 << false;
    // At 153 rows the picture reaches past the opaque top rows, so later strips carry varying
    // alpha.
    QTest::addRow("odd size with alpha") << 37 << 153 << true;
    QTest::addRow("1x1") << 1 << 1 << false;
    QTest::addRow("1x1 with alpha") << 1 << 1 << true;
    QTest::addRow("tall, height no multiple of the strip") << 6 << 3 * WebPEncoder::kStripRows + 11 << false;
}

void WebPEncoderTest::stripsGiveWholePlanes()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, alpha);
    // Computes the pixels once into memory, so that each conversion below reads the same finished
    // picture.
    const VImage image = busyPicture(width, height, alpha).copy_memory();
    // One strip as tall as the picture (rounded up to even) converts it in a single import.
    const std::optional<WebPEncoder::Planes> whole = WebPEncoder::planes(image, height + height % 2);
    QVERIFY(whole);
    QCOMPARE(whole->y.size(), qsizetype(width) * height);
    // Chroma has half the resolution, rounded up so that an odd last column or row keeps its own
    // sample: 37 by 53 gives 19 * 27 = 513.
    QCOMPARE(whole->u.size(), qsizetype((width + 1) / 2) * ((height + 1) / 2));
    QCOMPARE(whole->a.size(), alpha ? qsizetype(width) * height : 0);
    // Two rows is the smallest strip that still holds whole 2×2 blocks.
    for (int stripRows : {2, 16, WebPEncoder::kStripRows}) {
        const std::optional<WebPEncoder::Planes> strips = WebPEncoder::planes(image, stripRows);
        QVERIFY(strips);
        QCOMPARE(strips->y, whole->y);
        QCOMPARE(strips->u, whole->u);
        QCOMPARE(strips->v, whole->v);
        QCOMPARE(strips->a, whole->a);
    }
    // Chroma is averaged over 2×2 blocks, so strips must start on even rows.
    QVERIFY(!WebPEncoder::planes(image, 15));
}

void WebPEncoderTest::matchesLibrarySaver_data()
{
    QTest::addColumn<bool>("alpha");
    QTest::addColumn<double>("quality");
    QTest::addRow("colour") << false << 0.92;
    QTest::addRow("alpha") << true << 0.92;
    QTest::addRow("low quality") << false << 0.3;
}

void WebPEncoderTest::matchesLibrarySaver()
{
    QFETCH(bool, alpha);
    QFETCH(double, quality);
    // The same settings as the image library's own saver give the same compressed picture, byte for
    // byte; the saver alone wraps it with metadata chunks.
    const VImage image = busyPicture(131, 97, alpha).copy_memory();
    const std::optional<QByteArray> ours = ImageCodec::encode(DecodedImage(image), ImageType::webp, quality);
    QVERIFY(ours);
    VipsBlob *blob = nullptr;
    // The library takes quality out of 100 while the codec takes a fraction, so 0.3 here becomes
    // 30.
    image.webpsave_buffer(
        VImage::option()->set("buffer", &blob)->set("Q", int(quality * 100))->set("strip", true));
    size_t length = 0;
    const void *data = vips_blob_get(blob, &length);
    // Copies the bytes, so the blob can be released on the next line.
    const QByteArray theirs(static_cast<const char *>(data), qsizetype(length));
    vips_area_unref(VIPS_AREA(blob));
    // The trailing space belongs to the tag. Without this check, two files that both lack the
    // chunk would compare as equal.
    QVERIFY(!chunk(*ours, "VP8 ").isEmpty());
    QCOMPARE(chunk(*ours, "VP8 "), chunk(theirs, "VP8 "));
    QCOMPARE(chunk(*ours, "ALPH"), chunk(theirs, "ALPH"));
    // The alpha chunk must be there exactly when the picture has an alpha band.
    QCOMPARE(chunk(*ours, "ALPH").isEmpty(), !alpha);
    QVERIFY(chunk(*ours, "EXIF").isEmpty());
}

void WebPEncoderTest::decodesBackWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<TestMedia::ImageOptions>("options");
    QTest::addColumn<Route>("route");
    QTest::addColumn<int>("backWidth");
    QTest::addColumn<int>("backHeight");
    QTest::addRow("odd size") << "odd.png" << 33 << 17 << TestMedia::ImageOptions{} << Route::decoded << 33
                              << 17;
    QTest::addRow("alpha") << "alpha.png" << 40 << 24 << TestMedia::ImageOptions{.alpha = true}
                           << Route::decoded << 40 << 24;
    QTest::addRow("grey") << "grey.png" << 24 << 40 << TestMedia::ImageOptions{.grey = true} << Route::decoded
                          << 24 << 40;
    QTest::addRow("16-bit") << "deep.png" << 20 << 20 << TestMedia::ImageOptions{.sixteenBit = true}
                            << Route::decoded << 20 << 20;
    QTest::addRow("1x1") << "dot.png" << 1 << 1 << TestMedia::ImageOptions{} << Route::decoded << 1 << 1;
    // Two full strips and three more rows, so a streamed photo has to cross strip boundaries.
    QTest::addRow("tall, streamed") << "tall.jpg" << 9 << 2 * WebPEncoder::kStripRows + 3
                                    << TestMedia::ImageOptions{} << Route::streamed << 9
                                    << 2 * WebPEncoder::kStripRows + 3;
    QTest::addRow("turned upright") << "turned.jpg" << 30 << 20 << TestMedia::ImageOptions{.orientation = 6}
                                    << Route::upright << 20 << 30;
}

void WebPEncoderTest::decodesBackWhole()
{
    QFETCH(QString, name);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(TestMedia::ImageOptions, options);
    QFETCH(Route, route);
    QFETCH(int, backWidth);
    QFETCH(int, backHeight);
    const QString path = TestMedia::writeImage(QDir(m_folder).filePath(name), width, height, options);
    // A streamed photo can be encoded once only: each encode gets its own.
    const std::optional<DecodedImage> forMemory = picture(path, route);
    const std::optional<DecodedImage> forFile = picture(path, route);
    QVERIFY(forMemory && forFile);
    const std::optional<QByteArray> bytes = ImageCodec::encode(*forMemory, ImageType::webp, 0.92);
    QVERIFY(bytes);
    const QString written = QDir(m_folder).filePath(name + QStringLiteral(".webp"));
    QVERIFY(ImageCodec::encodeToFile(*forFile, ImageType::webp, 0.92, written));
    // Encoding to memory and encoding to a file must give identical bytes.
    QCOMPARE(readAll(written), *bytes);

    const VImage back = VImage::new_from_file(QFile::encodeName(written).constData());
    // libvips picks the loader from the content, so this shows that the file really is WebP
    // whatever its name says.
    QCOMPARE(QString::fromLatin1(back.get_string("vips-loader")), QStringLiteral("webpload"));
    QCOMPARE(back.width(), backWidth);
    QCOMPARE(back.height(), backHeight);
    QCOMPARE(back.has_alpha(), options.alpha);
    // No metadata of the source travels along.
    QCOMPARE(back.get_typeof(VIPS_META_EXIF_NAME), GType(0));
}

void WebPEncoderTest::failureLeavesNoFile_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<QString>("target");
    QTest::addRow("unwritable destination") << 300 << false << "missing/folder/out.webp";
    QTest::addRow("photo ends early") << 300 << true << "cut.webp";
    // WebP stores at most 16383 pixels a side, so this is one too many.
    QTest::addRow("wider than WebP allows") << 16384 << false << "wide.webp";
}

void WebPEncoderTest::failureLeavesNoFile()
{
    QFETCH(int, width);
    QFETCH(bool, damaged);
    QFETCH(QString, target);
    const QString whole =
        TestMedia::writeImage(QDir(m_folder).filePath(QStringLiteral("whole%1.jpg").arg(width)), width, 200);
    QString source = whole;
    if (damaged) {
        // Half of the bytes keeps the start of the JPEG and loses its end marker.
        const QByteArray bytes = readAll(whole);
        source = FixtureTree::writeFile(m_folder, "cut.jpg", bytes.left(bytes.size() / 2));
    }
    const std::optional<DecodedImage> image = picture(source, Route::streamed);
    const QString path = QDir(m_folder).filePath(target);
    if (!image) {
        // A JPEG that stops before its end marker is not streamed at all, so nothing is written.
        QVERIFY(damaged);
    } else {
        QVERIFY(!ImageCodec::encodeToFile(*image, ImageType::webp, 0.92, path));
    }
    // Checked on both branches, so neither a refused source nor a failed encode may leave a file
    // behind.
    QVERIFY(!QFile::exists(path));
}
