/*
 * Exercises the image codec against real files: opening, reading properties, decoding, cutting,
 * drawing to a size, turning upright and encoding. Most tests write a small fixture into the
 * shared folder m_folder, open it as an ImageSource, decode that into a DecodedImage and check its
 * size, bands or pixels. initTestCase must succeed first, since it starts the codec and creates
 * the folder. Refusals are part of the contract: bad input gives an empty optional, which the
 * tests check beside the successful cases.
 */
#include "ImageCodecTest.h"

#include "FixtureTree.h"
#include "ImageCodec.h"
#include "TestMedia.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <vips/vips8>

// Qt Test stores column values in QVariant, so these types must be known to the meta-type system
// before addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(ImageType)
Q_DECLARE_METATYPE(BitmapColorSpace)
Q_DECLARE_METATYPE(TestMedia::ImageOptions)

namespace {

// Shortcut for tests whose subject comes after decoding. The file must be decodable, because the
// result is dereferenced directly. A fixture that does not open ends the program through qFatal,
// as QVERIFY returns without a value and cannot be used in a function that returns one.
DecodedImage decoded(const QString &path)
{
    const std::optional<ImageSource> source = ImageCodec::open(path);
    if (!source) {
        qFatal("fixture %s does not open", qPrintable(path));
    }
    return *source->decode();
}

// Decodes encoded bytes again, to prove an encoder wrote a real file of its type.
std::optional<QString> loaderOf(const QByteArray &bytes)
{
    // libvips looks at the bytes themselves, not at a file name, and gives back the name of the
    // loader that recognises them, or null when none does.
    const char *loader = vips_foreign_find_load_buffer(bytes.constData(), size_t(bytes.size()));
    if (!loader) {
        return std::nullopt;
    }
    return QString::fromLatin1(loader);
}

} // namespace

void ImageCodecTest::initTestCase()
{
    // A failure here makes Qt Test skip all the test functions, so none of them runs against a
    // codec that did not start.
    QVERIFY(ImageCodec::initialise());
    m_folder = FixtureTree::freshFolder(QStringLiteral("codec"));
}

void ImageCodecTest::opensOnlyImages_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("opens");
    // The extension promises an image in each row, but the contents are not one. Opening has to
    // judge by the bytes, including when there are none.
    QTest::addRow("text named .png") << "text.png" << QByteArray("hello\n") << false;
    QTest::addRow("empty .jpg") << "empty.jpg" << QByteArray() << false;
    QTest::addRow("random bytes .gif") << "noise.gif" << QByteArray(64, '\x5a') << false;
}

void ImageCodecTest::opensOnlyImages()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QFETCH(bool, opens);
    const QString path = FixtureTree::writeFile(m_folder, name, contents);
    QCOMPARE(ImageCodec::open(path).has_value(), opens);
    // A missing file and an empty path must also give no source instead of failing harder. Both
    // are checked again with each row.
    QVERIFY(!ImageCodec::open(QDir(m_folder).filePath("missing.jpg")));
    QVERIFY(!ImageCodec::open(QString()));
}

void ImageCodecTest::propertiesKeepStoredGrid()
{
    // Orientation 8 is a quarter turn. If reading applied it, the size would come back as 48x64,
    // so 64x48 proves that the tag is reported and not acted on.
    const QString path =
        TestMedia::writeImage(QDir(m_folder).filePath("tagged.jpg"), 64, 48, {.orientation = 8});
    const std::optional<ImageSource> source = ImageCodec::open(path);
    QVERIFY(source);
    const std::optional<ImageProperties> properties = source->properties();
    QVERIFY(properties);
    QCOMPARE(properties->width, 64);
    QCOMPARE(properties->height, 48);
    QCOMPARE(properties->orientation, 8);
    QVERIFY(!properties->hasAlpha);
    // Decoding keeps the stored grid too.
    const std::optional<DecodedImage> image = source->decode();
    QVERIFY(image);
    QCOMPARE(image->width(), 64);
    QCOMPARE(image->height(), 48);
}

void ImageCodecTest::animatedGifGivesFirstFrame()
{
    using vips::VImage;
    // Three 20x10 frames stacked vertically, the way the library stores animations.
    const VImage frames = VImage::black(20, 30).cast(VIPS_FORMAT_UCHAR) + 0;
    // Metadata is set on a copy, which leaves the original image's header alone.
    VImage strip = frames.copy();
    // This is what divides the strip into frames: 30 rows at 10 a page make 3 frames. Without it
    // the file would hold a single 20x30 picture.
    strip.set("page-height", 10);
    // One delay in milliseconds for each of the three frames.
    strip.set("delay", std::vector<int>{100, 100, 100});
    const QString path = QDir(m_folder).filePath("animated.gif");
    strip.gifsave(QFile::encodeName(path).constData());
    const std::optional<ImageSource> source = ImageCodec::open(path);
    QVERIFY(source);
    // All three frames are counted, although the decode below gives only the first, 10 rows high
    // and not 30.
    QCOMPARE(source->properties()->imageCount, 3);
    const std::optional<DecodedImage> first = source->decode();
    QVERIFY(first);
    QCOMPARE(first->width(), 20);
    QCOMPARE(first->height(), 10);
}

void ImageCodecTest::cutsInsideBoundsOnly_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("cuts");
    QTest::addRow("inside") << 10 << 5 << 20 << 10 << true;
    QTest::addRow("whole") << 0 << 0 << 40 << 30 << true;
    // One column too many: 30 + 11 = 41 in a picture 40 wide. The "whole" row above is the largest
    // cut that still fits.
    QTest::addRow("past the right edge") << 30 << 0 << 11 << 10 << false;
    QTest::addRow("negative origin") << -1 << 0 << 5 << 5 << false;
    // A cut without any width is refused even though its origin lies inside the picture.
    QTest::addRow("empty") << 0 << 0 << 0 << 5 << false;
}

void ImageCodecTest::cutsInsideBoundsOnly()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, cuts);
    const DecodedImage image = decoded(TestMedia::writeImage(QDir(m_folder).filePath("cut.png"), 40, 30));
    const std::optional<DecodedImage> part = image.cut(x, y, width, height);
    QCOMPARE(part.has_value(), cuts);
    // A refused cut has no size to compare, so the size is checked only where a part came back.
    if (part) {
        QCOMPARE(part->width(), width);
        QCOMPARE(part->height(), height);
    }
}

void ImageCodecTest::drawsExactSizeInEightBits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("sixteenBit");
    QTest::addColumn<bool>("grey");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bands");
    // 1000 to 333 is a factor of about 3.003, not a whole number, so a scaler that rounds
    // carelessly would end a pixel off. The height goes from 3 to 1 at the same time.
    QTest::addRow("shrink by an odd factor") << "odd.png" << false << false << 333 << 1 << 3;
    // Width grows by 1.5 and height by about 2.33, so the two axes have to be scaled
    // independently.
    QTest::addRow("enlarge") << "small.png" << false << false << 1500 << 7 << 3;
    QTest::addRow("16-bit colour") << "deep.png" << true << false << 500 << 2 << 3;
    // The source has a single grey band, and drawing in sRGB must spread it over three.
    QTest::addRow("16-bit grey to sRGB") << "deepgrey.png" << true << true << 100 << 1 << 3;
}

void ImageCodecTest::drawsExactSizeInEightBits()
{
    QFETCH(QString, name);
    QFETCH(bool, sixteenBit);
    QFETCH(bool, grey);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bands);
    const DecodedImage image = decoded(TestMedia::writeImage(QDir(m_folder).filePath(name), 1000, 3,
                                                             {.grey = grey, .sixteenBit = sixteenBit}));
    const std::optional<DecodedImage> drawn = image.draw(width, height, BitmapColorSpace::sRGB, false);
    QVERIFY(drawn);
    QCOMPARE(drawn->width(), width);
    QCOMPARE(drawn->height(), height);
    QCOMPARE(drawn->image().bands(), bands);
    // Holds for the 16-bit sources as well: whatever the input depth, the drawn picture has 8 bits
    // a band.
    QCOMPARE(drawn->image().format(), VIPS_FORMAT_UCHAR);
    // A width of zero is refused, not raised to one pixel.
    QVERIFY(!image.draw(0, 5, BitmapColorSpace::sRGB, false));
}

void ImageCodecTest::whiteFillMakesTransparencyWhite()
{
    using vips::VImage;
    // Fully transparent black: only the fill decides what shows.
    const VImage clear = VImage::black(8, 8, VImage::option()->set("bands", 4)).cast(VIPS_FORMAT_UCHAR);
    const QString path = QDir(m_folder).filePath("clear.png");
    // Marking the pixels as sRGB makes the fourth band count as alpha, which the hasAlpha check
    // below relies on.
    clear.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
        .pngsave(QFile::encodeName(path).constData());
    const DecodedImage image = decoded(path);
    QVERIFY(image.hasAlpha());
    const std::optional<DecodedImage> filled = image.draw(4, 4, BitmapColorSpace::sRGB, true);
    QVERIFY(filled);
    QVERIFY(!filled->hasAlpha());
    QCOMPARE(filled->image().bands(), 3);
    // The minimum is taken over all pixels and bands, so 255 means the whole picture is white.
    // Merely dropping the alpha band would leave the black underneath and give 0.
    QCOMPARE(filled->image().min(), 255.0);
    // The same picture drawn without the fill must keep its transparency, which shows that the
    // last argument alone decides.
    const std::optional<DecodedImage> kept = image.draw(4, 4, BitmapColorSpace::sRGB, false);
    QVERIFY(kept && kept->hasAlpha());
}

void ImageCodecTest::ownColourSpaceKeepsCmyk()
{
    using vips::VImage;
    // Adding 64 turns the pixels into floating point, so they are cast back to 8 bits. The CMYK
    // mark then makes the four bands count as inks, not as colour with alpha.
    const VImage cmyk = (VImage::black(16, 16, VImage::option()->set("bands", 4)) + 64)
                            .cast(VIPS_FORMAT_UCHAR)
                            .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_CMYK));
    const QString path = QDir(m_folder).filePath("cmyk.jpg");
    cmyk.jpegsave(QFile::encodeName(path).constData());
    const DecodedImage image = decoded(path);
    QCOMPARE(image.image().bands(), 4);
    // Drawing in the picture's own space must keep the four ink bands, while the sRGB drawing
    // below has to convert them to three.
    const std::optional<DecodedImage> own = image.draw(8, 8, BitmapColorSpace::own, false);
    QVERIFY(own);
    QCOMPARE(own->image().bands(), 4);
    const std::optional<DecodedImage> rgb = image.draw(8, 8, BitmapColorSpace::sRGB, true);
    QVERIFY(rgb);
    QCOMPARE(rgb->image().bands(), 3);
    QCOMPARE(rgb->image().interpretation(), VIPS_INTERPRETATION_sRGB);
}

void ImageCodecTest::encodesEveryWritableType_data()
{
    QTest::addColumn<ImageType>("type");
    QTest::addColumn<QString>("loaderName");
    // Says whether a missing encoder fails the test or only skips the row.
    QTest::addColumn<bool>("required");
    // The baseline machine, with the packages the installer brings, writes all of these.
    QTest::addRow("jpeg") << ImageType::jpeg << "jpeg" << true;
    QTest::addRow("png") << ImageType::png << "png" << true;
    QTest::addRow("webp") << ImageType::webp << "webp" << true;
    QTest::addRow("gif") << ImageType::gif << "gif" << true;
    QTest::addRow("tiff") << ImageType::tiff << "tiff" << true;
    // BMP is expected to be recognised by libvips's ImageMagick loader, hence the different name.
    QTest::addRow("bmp") << ImageType::bmp << "magick" << true;
    // HEIC and AVIF share the HEIF container and so the same loader. These two rows prove the
    // container, not which compression is inside it.
    QTest::addRow("heic") << ImageType::heic << "heif" << true;
    QTest::addRow("avif") << ImageType::avif << "heif" << true;
}

void ImageCodecTest::encodesEveryWritableType()
{
    QFETCH(ImageType, type);
    QFETCH(QString, loaderName);
    QFETCH(bool, required);
    if (!ImageCodec::canEncode(type)) {
        // A missing encoder that a row requires stops the test here, so the skip is reached only
        // by rows that do not require one.
        QVERIFY2(!required, "an encoder the baseline machine has is missing");
        QSKIP("no encoder for this type on this machine");
    }
    const DecodedImage image =
        decoded(TestMedia::writeImage(QDir(m_folder).filePath("source.png"), 48, 32, {.alpha = true}));
    // JPEG cannot store transparency and the source has an alpha band, so only that type is drawn
    // on white.
    const std::optional<DecodedImage> drawn =
        image.draw(48, 32, BitmapColorSpace::sRGB, type == ImageType::jpeg);
    QVERIFY(drawn);
    const std::optional<QByteArray> bytes = ImageCodec::encode(*drawn, type, 0.8);
    QVERIFY(bytes);
    const std::optional<QString> loader = loaderOf(*bytes);
    QVERIFY(loader);
    // Loader names are class names such as VipsForeignLoadJpegBuffer, so the expected word is
    // looked for inside them without regard to case.
    QVERIFY2(loader->contains(loaderName, Qt::CaseInsensitive), qPrintable(*loader));
}

void ImageCodecTest::heicDecodesBackWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("quality");
    QTest::addColumn<TestMedia::ImageOptions>("options");
    // Odd sizes matter where chroma is halved; 0.92 keeps it whole, 0.5 halves it.
    QTest::addRow("odd size, full chroma") << "odd.png" << 33 << 17 << 0.92 << TestMedia::ImageOptions{};
    // 33x17 does not halve evenly: the chroma planes need 17x9 samples. Rounding down to 16x8
    // would leave the last column and row without colour.
    QTest::addRow("odd size, halved chroma") << "odd2.png" << 33 << 17 << 0.5 << TestMedia::ImageOptions{};
    QTest::addRow("alpha") << "alpha.png" << 40 << 24 << 0.8 << TestMedia::ImageOptions{.alpha = true};
    QTest::addRow("grey") << "grey.png" << 24 << 40 << 0.8 << TestMedia::ImageOptions{.grey = true};
    QTest::addRow("16-bit") << "deep.png" << 20 << 20 << 0.8 << TestMedia::ImageOptions{.sixteenBit = true};
    // The smallest possible picture, where width and height are both odd and there is no
    // neighbouring pixel to share chroma with.
    QTest::addRow("1x1") << "dot.png" << 1 << 1 << 0.92 << TestMedia::ImageOptions{};
}

void ImageCodecTest::heicDecodesBackWhole()
{
    QFETCH(QString, name);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(double, quality);
    QFETCH(TestMedia::ImageOptions, options);
    const DecodedImage image =
        decoded(TestMedia::writeImage(QDir(m_folder).filePath(name), width, height, options));
    const std::optional<QByteArray> bytes = ImageCodec::encode(image, ImageType::heic, quality);
    QVERIFY(bytes);
    // The row's own file name is kept in front of the new extension, so rows sharing the folder do
    // not overwrite one another's files.
    const QString path = FixtureTree::writeFile(m_folder, name + QStringLiteral(".heic"), *bytes);
    const std::optional<ImageSource> source = ImageCodec::open(path);
    QVERIFY(source);
    const std::optional<DecodedImage> back = source->decode();
    QVERIFY(back);
    QCOMPARE(back->width(), width);
    QCOMPARE(back->height(), height);
    // Works both ways: alpha must survive where the source had it, and must not appear where it
    // did not.
    QCOMPARE(back->hasAlpha(), options.alpha);
}

void ImageCodecTest::qualityChangesLossySize()
{
    const DecodedImage image =
        decoded(TestMedia::writeImage(QDir(m_folder).filePath("busy.png"), 256, 256, {.seed = 3}));
    const std::optional<QByteArray> low = ImageCodec::encode(image, ImageType::jpeg, 0.1);
    const std::optional<QByteArray> high = ImageCodec::encode(image, ImageType::jpeg, 1.0);
    QVERIFY(low && high);
    // Both encodings start from the same pixels, so the difference in size can come only from the
    // quality.
    QVERIFY(low->size() < high->size());
    // Out-of-range qualities are clamped rather than refused.
    QVERIFY(ImageCodec::encode(image, ImageType::jpeg, -3.0));
    // 7.0 lies above the upper end, as -3.0 lies below the lower one. Both must still give a file.
    QVERIFY(ImageCodec::encode(image, ImageType::webp, 7.0));
}

void ImageCodecTest::encoderAvailabilityIsStable()
{
    for (ImageType type : {ImageType::jpeg, ImageType::heic, ImageType::avif, ImageType::bmp}) {
        // Asks twice and compares the answers. Whether the type can be encoded does not matter
        // here, only that the answer does not change between calls.
        QCOMPARE(ImageCodec::canEncode(type), ImageCodec::canEncode(type));
    }
}

void ImageCodecTest::thumbnailAppliesOrientation()
{
    const QString path =
        TestMedia::writeImage(QDir(m_folder).filePath("portrait.jpg"), 80, 40, {.orientation = 6});
    const std::optional<ImageSource> source = ImageCodec::open(path);
    QVERIFY(source);
    // The limit applies to the longer side: 80 shrinks to 20, a factor of 4, and 40 to 10.
    const std::optional<DecodedImage> thumb = source->thumbnail(20);
    QVERIFY(thumb);
    // Rotated a quarter turn: the stored 80x40 grid stands upright as 10x20.
    QCOMPARE(thumb->width(), 10);
    QCOMPARE(thumb->height(), 20);
    // A thumbnail never enlarges.
    const std::optional<DecodedImage> big = source->thumbnail(500);
    QVERIFY(big);
    // The limit of 500 is above the longer side, so the stored 80 pixels stay 80, now as the
    // height after the turn.
    QCOMPARE(big->height(), 80);
    // A limit of zero gives no thumbnail at all.
    QVERIFY(!source->thumbnail(0));
}

void ImageCodecTest::orientationTurnsUpright_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // A half turn keeps 60x20 and a quarter turn swaps the sides. Sizes alone cannot tell 1 from 3
    // or 6 from 8, so the direction of a turn is not proved here.
    QTest::addRow("1 as stored") << 1 << 60 << 20;
    QTest::addRow("3 half turn") << 3 << 60 << 20;
    QTest::addRow("6 quarter turn") << 6 << 20 << 60;
    QTest::addRow("8 quarter turn back") << 8 << 20 << 60;
}

void ImageCodecTest::orientationTurnsUpright()
{
    QFETCH(int, orientation);
    QFETCH(int, width);
    QFETCH(int, height);
    const QString path =
        TestMedia::writeImage(QDir(m_folder).filePath(QStringLiteral("turn%1.jpg").arg(orientation)), 60, 20,
                              {.orientation = orientation});
    const std::optional<ImageSource> source = ImageCodec::open(path);
    QVERIFY(source);
    const std::optional<DecodedImage> upright = source->decodeUpright();
    QVERIFY(upright);
    QCOMPARE(upright->width(), width);
    QCOMPARE(upright->height(), height);
    // Exif orientations run from 1 to 8, so 9 is refused instead of being treated as upright.
    QVERIFY(!upright->oriented(9));
}

void ImageCodecTest::truncatedFileIsUnreadable()
{
    const QString whole = TestMedia::writeImage(QDir(m_folder).filePath("whole.jpg"), 300, 200);
    QFile file(whole);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Half the file still holds the header at its front, so opening succeeds below. The missing
    // pixel data shows only when the picture is decoded.
    const QString cut = FixtureTree::writeFile(m_folder, "cut.jpg", bytes.left(bytes.size() / 2));
    const std::optional<ImageSource> source = ImageCodec::open(cut);
    QVERIFY(source);
    // The decode must fail as a whole and not hand back a picture whose lower part was never read.
    QVERIFY(!source->decode());
}

void ImageCodecTest::hugePictureDecodesOutsideMemory()
{
    // A picture above the memory limit, made lazily so the test itself stays small.
    using vips::VImage;
    // 10000 x 10000 pixels of three bytes make 300,000,000 bytes decoded.
    const int side = 10000;
    // The .v extension selects libvips's own uncompressed format, so the file on disk is about as
    // large as the decoded picture.
    const QString path = QDir(m_folder).filePath("huge.v");
    (VImage::black(side, side, VImage::option()->set("bands", 3)) + 7)
        .cast(VIPS_FORMAT_UCHAR)
        .write_to_file(QFile::encodeName(path).constData());
    // Guards the test's premise. If the limit were raised past this size, the picture would be
    // decoded in memory and the check below would no longer test the right path.
    QVERIFY(qint64(side) * side * 3 > ImageCodec::kMemoryDecodeLimit);
    const std::optional<DecodedImage> image = ImageCodec::open(path)->decode();
    QVERIFY(image);
    QCOMPARE(image->width(), side);
    // True when the pixels are backed by a file on disk and not by a buffer in memory.
    QVERIFY(vips_image_isfile(image->image().get_image()));
    QFile::remove(path);
}

void ImageCodecTest::wrapsPixelsFromRows()
{
    // Two rows of two RGBA pixels, each row padded to 12 bytes.
    const uchar rows[] = {1, 2, 3, 255, 4, 5, 6, 255, 0, 0, 0, 0, 7, 8, 9, 128, 10, 11, 12, 64, 0, 0, 0, 0};
    // The arguments after the pixels are 2 by 2 pixels, 4 bands and 12 bytes from one row to the
    // next. A row uses 2 x 4 = 8 of these bytes and the other 4 are padding.
    const std::optional<DecodedImage> image = DecodedImage::fromPixels(rows, 2, 2, 4, 12);
    QVERIFY(image);
    QCOMPARE(image->width(), 2);
    QVERIFY(image->hasAlpha());
    // The last pixel starts at byte 1 x 12 + 1 x 4 = 16, which holds 10, 11, 12, 64. Ignoring the
    // padding would read from byte 12 and give 7, 8, 9, 128.
    QCOMPARE(image->image().getpoint(1, 1), (std::vector<double>{10, 11, 12, 64}));
    // A row step of 7 is shorter than the 8 bytes of pixels in a row, so rows would overlap. The
    // next two lines refuse a two-band layout and a null pointer.
    QVERIFY(!DecodedImage::fromPixels(rows, 2, 2, 4, 7));
    QVERIFY(!DecodedImage::fromPixels(rows, 2, 2, 2, 12));
    QVERIFY(!DecodedImage::fromPixels(nullptr, 2, 2, 4, 12));
}

void ImageCodecTest::scratchPNGReadsBackExactly()
{
    const DecodedImage image =
        decoded(TestMedia::writeImage(QDir(m_folder).filePath("scratch.png"), 50, 40, {.seed = 4}));
    const std::optional<QByteArray> scratch = ImageCodec::encodeScratchPNG(image);
    const std::optional<QByteArray> normal = ImageCodec::encode(image, ImageType::png, 1.0);
    QVERIFY(scratch && normal);
    // The scratch form is expected to be larger than an ordinary PNG of the same pixels, so it
    // must not share the ordinary compression setting.
    QVERIFY(scratch->size() > normal->size());
    const vips::VImage back =
        vips::VImage::new_from_buffer(scratch->constData(), size_t(scratch->size()), "");
    QCOMPARE(back.width(), 50);
    // libvips widens the result of a subtraction to a signed type, so negative differences do not
    // wrap. A largest absolute difference of 0 means that all pixels match exactly.
    QCOMPARE((back - image.image()).abs().max(), 0.0);
}
