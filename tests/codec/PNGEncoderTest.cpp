/*
 * Checks the PNG encoder by round trips: synthetic pictures are encoded, decoded again by libvips
 * and compared pixel for pixel. It also checks which pictures the encoder refuses, that its file
 * for a noisy picture is no larger than the one libvips writes, and that a failed write leaves
 * nothing behind.
 */
#include "PNGEncoderTest.h"

#include "FixtureTree.h"
#include "PNGEncoder.h"

#include <QFile>
#include <QTest>
#include <vips/vips8>

using vips::VImage;

namespace {

// A picture whose bytes differ from row to row and band to band, so a wrong filter or a row out of
// place shows in the decoded pixels.
VImage pattern(int width, int height, int bands)
{
    // Each pixel of this image holds its own coordinates, x in band 0 and y in band 1.
    const VImage xy = VImage::xyz(width, height);
    const VImage x = xy.extract_band(0);
    const VImage y = xy.extract_band(1);
    std::vector<VImage> planes;
    for (int band = 0; band < bands; ++band) {
        // The remainder keeps values within 0 to 255, so the later cast to bytes loses nothing.
        // For example, band 1 at x = 2, y = 3 gives 2 * 10 + 9 * 6 + 41 = 115.
        planes.push_back((x * (3 + band * 7) + y * y * (5 + band) + band * 41) % 256);
    }
    // With one or two colour bands tagged as grey, a second band counts as alpha; with sRGB the
    // fourth does.
    const VipsInterpretation space = bands <= 2 ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB;
    return VImage::bandjoin(planes)
        .cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", space));
}

VImage decoded(const QByteArray &png)
{
    // libvips refers to these bytes without copying them, so the array must outlive the returned
    // image.
    return VImage::new_from_buffer(png.constData(), size_t(png.size()), "");
}

bool samePixels(const VImage &a, const VImage &b)
{
    // The shapes are compared first, because libvips would enlarge the smaller image or repeat a
    // single band to make the subtraction fit.
    return a.width() == b.width() && a.height() == b.height() && a.bands() == b.bands() &&
           a.format() == b.format() && (a - b).abs().max() == 0.0;
}

} // namespace

void PNGEncoderTest::decodesBackExactly_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bands");
    QTest::addRow("grey") << 33 << 20 << 1;
    QTest::addRow("grey with alpha") << 33 << 20 << 2;
    // Two full strips and a remainder of three rows, so the last strip is a short one.
    QTest::addRow("colour over several strips") << 97 << PNGEncoder::kStripRows * 2 + 3 << 3;
    QTest::addRow("colour with alpha") << 50 << 70 << 4;
    QTest::addRow("one pixel") << 1 << 1 << 3;
}

void PNGEncoderTest::decodesBackExactly()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bands);
    const VImage picture = pattern(width, height, bands);
    QVERIFY(PNGEncoder::encodable(picture));
    const std::optional<QByteArray> png = PNGEncoder::encode(picture);
    QVERIFY(png);
    QVERIFY(png->startsWith("\x89PNG\r\n\x1a\n"));
    QVERIFY(samePixels(decoded(*png), picture));
}

void PNGEncoderTest::otherPicturesGoToTheLibrary()
{
    const VImage sixteen = pattern(8, 8, 3)
                               .cast(VIPS_FORMAT_USHORT)
                               .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16));
    const VImage cmyk =
        pattern(8, 8, 4).copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_CMYK));
    for (const VImage &image : {sixteen, cmyk}) {
        // The two calls must agree: a picture that encodable refuses gets no bytes from encode
        // either.
        QVERIFY(!PNGEncoder::encodable(image));
        QVERIFY(!PNGEncoder::encode(image));
    }
}

void PNGEncoderTest::photoIsNoLargerThanTheLibrarysFile()
{
    // Smooth colour with fine noise, as a photo has.
    const VImage noise = VImage::gaussnoise(640, 480, VImage::option()->set("sigma", 40.0));
    // Turning and mirroring one noise image gives three bands that differ but have the same
    // statistics; the blur then ties neighbouring pixels together.
    const VImage photo = VImage::bandjoin({noise, noise.rot180(), noise.fliphor()})
                             .gaussblur(1.2)
                             .cast(VIPS_FORMAT_UCHAR)
                             .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    const std::optional<QByteArray> ours = PNGEncoder::encode(photo);
    QVERIFY(ours);
    VipsBlob *blob = photo.pngsave_buffer(VImage::option()->set("strip", true));
    size_t theirs = 0;
    // The length has to be read before the blob is released on the next line.
    vips_blob_get(blob, &theirs);
    vips_area_unref(VIPS_AREA(blob));
    QVERIFY2(size_t(ours->size()) <= theirs,
             qPrintable(QStringLiteral("%1 > %2").arg(ours->size()).arg(theirs)));
    QVERIFY(samePixels(decoded(*ours), photo));
}

void PNGEncoderTest::failureLeavesNoFile()
{
    const QString folder = FixtureTree::freshFolder(QStringLiteral("png"));
    // The parent folder does not exist, so the file cannot be created.
    const QString path = folder + QStringLiteral("/missing folder/out.png");
    QVERIFY(!PNGEncoder::encodeToFile(pattern(8, 8, 3), path));
    QVERIFY(!QFile::exists(path));
    const QString good = folder + QStringLiteral("/out.png");
    QVERIFY(PNGEncoder::encodeToFile(pattern(8, 8, 3), good));
    QVERIFY(samePixels(VImage::new_from_file(QFile::encodeName(good).constData()), pattern(8, 8, 3)));
}
