#include "BoundedDecodeTest.h"

#include "FixtureTree.h"
#include "HostilePhotos.h"
#include "ImageCodec.h"
#include "MemoryBound.h"
#include "PhotoIntake.h"
#include "TestMedia.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <functional>
#include <vips/vips8>

namespace {

constexpr qint64 kMiB = 1024 * 1024;
constexpr qint64 kGiB = 1024 * kMiB;

// Hostile files must fail rather than hang. The lying WebP within the bound makes the decoder touch
// a whole 1 GiB frame three times, which takes 7 s under the sanitizers on a quiet two-core machine
// and over 10 s beside other tests, so the margin is far above that: it only guards against a hang.
constexpr qint64 kFailsFastMs = 60000;

using Maker = std::function<QString(const QString &folder)>;

PhotoIntake::Header headerOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("cannot read %s", qPrintable(path));
    }
    return PhotoIntake::readHeader(file.read(PhotoIntake::kHeadBytes), file.size());
}

QString vipsWrite(const QString &folder, const QString &name, const char *options, int width, int height)
{
    const QString path = TestMedia::writeImage(QDir(folder).filePath(name), width, height);
    const QString target = QDir(folder).filePath(QStringLiteral("saved-") + name);
    vips::VImage::new_from_file(QFile::encodeName(path).constData())
        .write_to_file((QFile::encodeName(target) + options).constData());
    return target;
}

} // namespace

Q_DECLARE_METATYPE(Maker)
Q_DECLARE_METATYPE(PhotoIntake::Container)

void BoundedDecodeTest::initTestCase()
{
    QVERIFY(ImageCodec::initialise());
    m_folder = FixtureTree::freshFolder(QStringLiteral("bounded"));
}

void BoundedDecodeTest::boundFollowsMachineMemory_data()
{
    QTest::addColumn<qint64>("physical");
    QTest::addColumn<qint64>("photo");
    QTest::addColumn<qint64>("child");
    QTest::addRow("unknown") << qint64(0) << 1536 * kMiB << 4 * kGiB;
    QTest::addRow("2 GiB") << 2 * kGiB << 512 * kMiB << 1 * kGiB;
    QTest::addRow("4 GiB") << 4 * kGiB << 1 * kGiB << 2 * kGiB;
    QTest::addRow("8 GiB laptop") << 8 * kGiB << 1536 * kMiB << 4 * kGiB;
    QTest::addRow("64 GiB") << 64 * kGiB << 1536 * kMiB << 4 * kGiB;
}

void BoundedDecodeTest::boundFollowsMachineMemory()
{
    QFETCH(qint64, physical);
    QFETCH(qint64, photo);
    QFETCH(qint64, child);
    QCOMPARE(MemoryBound::photoBytesFor(physical), photo);
    QCOMPARE(MemoryBound::childDataBytesFor(physical), child);
}

void BoundedDecodeTest::readsWhatTheHeaderDeclares_data()
{
    QTest::addColumn<Maker>("make");
    QTest::addColumn<PhotoIntake::Container>("container");
    QTest::addColumn<qint64>("width");
    QTest::addColumn<qint64>("height");
    QTest::addColumn<bool>("rowByRow");
    QTest::addColumn<qint64>("decoderBytes");
    QTest::addColumn<bool>("tooShort");

    using C = PhotoIntake::Container;
    QTest::addRow("baseline JPEG") << Maker([](const QString &f) {
        return vipsWrite(f, "b.jpg", "[Q=80]", 300, 200);
    }) << C::jpeg << qint64(300) << qint64(200)
                                   << true << qint64(0) << false;
    // 4:2:0 at this quality: 19 × 13 units of 16 × 16 pixels, six blocks each, 128 bytes a block.
    QTest::addRow("progressive JPEG")
        << Maker([](const QString &f) { return vipsWrite(f, "p.jpg", "[Q=80,interlace]", 300, 200); })
        << C::jpeg << qint64(300) << qint64(200) << false << qint64(19 * 13 * 6 * 128) << false;
    QTest::addRow("PNG") << Maker([](const QString &f) { return vipsWrite(f, "n.png", "", 40, 30); })
                         << C::png << qint64(40) << qint64(30) << true << qint64(0) << false;
    QTest::addRow("interlaced PNG") << Maker([](const QString &f) {
        return vipsWrite(f, "i.png", "[interlace]", 40, 30);
    }) << C::png << qint64(40) << qint64(30)
                                    << false << qint64(0) << false;
    QTest::addRow("black PNG packed as tight as deflate goes")
        << Maker([](const QString &f) { return HostilePhotos::blackPNG(f, 4000); }) << C::png << qint64(4000)
        << qint64(4000) << true << qint64(0) << false;
    QTest::addRow("WebP") << Maker([](const QString &f) { return vipsWrite(f, "w.webp", "", 40, 30); })
                          << C::webp << qint64(40) << qint64(30) << false << qint64(0) << false;
    QTest::addRow("GIF") << Maker([](const QString &f) { return vipsWrite(f, "g.gif", "", 40, 30); })
                         << C::gif << qint64(40) << qint64(30) << false << qint64(0) << false;
    QTest::addRow("honest HEIC grid") << Maker(&HostilePhotos::honestGridHEIC) << C::heif << qint64(128)
                                      << qint64(128) << false << qint64(128 * 128 * 4) << false;
    QTest::addRow("lying JPEG") << Maker(&HostilePhotos::lyingJPEG) << C::jpeg << qint64(65500)
                                << qint64(65500) << true << qint64(0) << true;
    QTest::addRow("lying PNG") << Maker(&HostilePhotos::lyingPNG) << C::png << qint64(60000) << qint64(60000)
                               << true << qint64(0) << true;
    QTest::addRow("lying WebP") << Maker(&HostilePhotos::lyingWebP) << C::webp << qint64(16383)
                                << qint64(16383) << false << qint64(0) << false;
    QTest::addRow("oversized HEIC grid")
        << Maker(&HostilePhotos::oversizedGridHEIC) << C::heif << qint64(60000) << qint64(60000) << false
        << qint64(60000) * 60000 * 4 << true;
}

void BoundedDecodeTest::readsWhatTheHeaderDeclares()
{
    QFETCH(Maker, make);
    QFETCH(PhotoIntake::Container, container);
    QFETCH(qint64, width);
    QFETCH(qint64, height);
    QFETCH(bool, rowByRow);
    QFETCH(qint64, decoderBytes);
    QFETCH(bool, tooShort);
    const PhotoIntake::Header header = headerOf(make(FixtureTree::freshFolder(QStringLiteral("declared"))));
    QCOMPARE(header.container, container);
    QCOMPARE(header.width, width);
    QCOMPARE(header.height, height);
    QCOMPARE(header.rowByRow, rowByRow);
    QCOMPARE(header.decoderBytes, decoderBytes);
    QCOMPARE(header.tooShortForPicture, tooShort);
}

void BoundedDecodeTest::hostileHeaderGivesNoPicture_data()
{
    QTest::addColumn<Maker>("make");
    // Whether opening already refuses it; the others are left to a decoder that fails fast.
    QTest::addColumn<bool>("refusedOnOpen");
    QTest::addRow("lying JPEG") << Maker(&HostilePhotos::lyingJPEG) << true;
    QTest::addRow("lying PNG") << Maker(&HostilePhotos::lyingPNG) << true;
    QTest::addRow("lying WebP within the bound") << Maker(&HostilePhotos::lyingWebP) << false;
    QTest::addRow("oversized HEIC grid") << Maker(&HostilePhotos::oversizedGridHEIC) << true;
}

void BoundedDecodeTest::hostileHeaderGivesNoPicture()
{
    QFETCH(Maker, make);
    QFETCH(bool, refusedOnOpen);
    const QString folder = FixtureTree::freshFolder(QStringLiteral("hostile"));
    const QString path = make(folder);
    QElapsedTimer timer;
    timer.start();
    const std::optional<ImageSource> source = ImageCodec::open(path);
    QCOMPARE(!source, refusedOnOpen);
    QCOMPARE(ImageCodec::refuses(path), refusedOnOpen);
    if (source) {
        QVERIFY(!source->decode());
        QVERIFY(!source->thumbnail(144));
        const QString out = QDir(folder).filePath(QStringLiteral("out.jpg"));
        const std::optional<DecodedImage> streamed = source->stream();
        QVERIFY(!streamed || !ImageCodec::encodeToFile(*streamed, ImageType::jpeg, 0.9, out));
    }
    QVERIFY2(timer.elapsed() < kFailsFastMs, qPrintable(QString::number(timer.elapsed())));
}

void BoundedDecodeTest::honestGridDecodes()
{
    const std::optional<ImageSource> source = ImageCodec::open(HostilePhotos::honestGridHEIC(m_folder));
    QVERIFY(source);
    const std::optional<DecodedImage> image = source->decode();
    QVERIFY(image);
    QCOMPARE(image->width(), 128);
    QCOMPARE(image->height(), 128);
}

void BoundedDecodeTest::boundRefusesOnlyWholeDecodes()
{
    // A photo of 1,200,000 bytes decoded, held to a bound of one megabyte.
    const QString path = TestMedia::writeImage(QDir(m_folder).filePath("bound.png"), 800, 500);
    const std::optional<ImageSource> source = ImageCodec::open(path, kMiB);
    QVERIFY(source);
    QCOMPARE(source->decodedBytes(), qint64(800 * 500 * 3));
    QVERIFY(!source->fitsWhole());
    QVERIFY(!source->decode());
    QVERIFY(!source->decodeUpright());

    // Streaming holds a few rows only, so the photo still converts read top to bottom.
    const std::optional<DecodedImage> streamed = source->stream();
    QVERIFY(streamed);
    const QString out = QDir(m_folder).filePath("bound-out.jpg");
    QVERIFY(ImageCodec::encodeToFile(*streamed, ImageType::jpeg, 0.9, out));
    QCOMPARE(ImageCodec::open(out)->properties()->width, 800);

    // A caller that only needs a smaller picture gets one, shrunk while it is read.
    const std::optional<DecodedImage> fitted = source->decodeUprightFitting(400);
    QVERIFY(fitted);
    QCOMPARE(fitted->width(), 400);
    QCOMPARE(fitted->height(), 250);
    QVERIFY(!source->decodeUprightFitting(900));

    // Frame-at-once decoders hold the whole picture even when streamed.
    const QString webp = TestMedia::writeImage(QDir(m_folder).filePath("bound.webp"), 800, 500);
    QVERIFY(!ImageCodec::open(webp, kMiB));
    QVERIFY(ImageCodec::open(webp, 2 * kMiB));
}

void BoundedDecodeTest::cutJPEG_data()
{
    QTest::addColumn<int>("cutBytes");
    QTest::addColumn<bool>("decodes");
    // Only the end marker is missing: the picture is all there, as interrupted copies leave it.
    QTest::addRow("end marker cut off") << 2 << true;
    // A little of the last rows' data is gone too. Such photos decoded before and still do: the
    // loss is confined to the bottom edge, and refusing them would lose the whole photo. A file
    // that ends long before its declared picture could be encoded is refused (see
    // hostileHeaderGivesNoPicture), and one cut in half fails on the decoder's warning
    // (ImageCodecTest::truncatedFileIsUnreadable).
    QTest::addRow("last rows' data cut short") << 40 << true;
}

void BoundedDecodeTest::cutJPEG()
{
    QFETCH(int, cutBytes);
    QFETCH(bool, decodes);
    const QString path = HostilePhotos::cutJPEG(FixtureTree::freshFolder(QStringLiteral("cut")), cutBytes);
    const std::optional<ImageSource> source = ImageCodec::open(path);
    QVERIFY(source);
    QCOMPARE(source->decode().has_value(), decodes);
}
