/*
 * Checks the reduced pictures that an opened photo gives for a longest side of 512 pixels: their
 * size, shape, pixel buffer, orientation and camera details. Each case writes or builds a photo in
 * one folder, opens it through ImageCodec and inspects what signaturePicture returns. The folder
 * is set once in initTestCase, which Qt Test runs before the test functions and their data tables,
 * so both can rely on it. Damaged photos and ones with false sizes must give no picture.
 */
#include "SignaturePictureTest.h"

#include "HostilePhotos.h"
#include "ImageCodec.h"
#include "TestMedia.h"

#include <QDir>
#include <QTest>
#include <vips/vips8>

void SignaturePictureTest::initTestCase()
{
    // If this fails, Qt Test runs none of the cases.
    QVERIFY(ImageCodec::initialise());
    m_folder = QDir::tempPath() + QStringLiteral("/signature");
    // Also succeeds when the folder already exists, so the cases write over files of the same
    // name.
    QVERIFY(QDir().mkpath(m_folder));
}

void SignaturePictureTest::shrinksWhileLoading_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // Both bounds apply to the longer side. For the 2400 × 1800 JPEG, a quarter would be 600, over
    // 512, so an eighth, 300, is what fits between 256 and 512.
    QTest::addColumn<int>("shortest");
    QTest::addColumn<int>("longest");
    // A JPEG shrinks by powers of two while it loads, to no less than half the size asked for.
    QTest::addRow("JPEG shrunk by its DCT scaling") << "big.jpg" << 2400 << 1800 << 256 << 512;
    QTest::addRow("WebP at its decoder's scale") << "big.webp" << 1600 << 1200 << 512 << 512;
    QTest::addRow("PNG shrunk on the way") << "big.png" << 1600 << 1200 << 512 << 512;
    QTest::addRow("HEIC") << "big.heic" << 1024 << 768 << 512 << 512;
    QTest::addRow("small photo kept at its size") << "small.jpg" << 300 << 200 << 300 << 300;
}

void SignaturePictureTest::shrinksWhileLoading()
{
    QFETCH(QString, name);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, shortest);
    QFETCH(int, longest);
    const QString path = TestMedia::writeImage(m_folder + QLatin1Char('/') + name, width, height);
    const std::optional<ImageSource> source = ImageCodec::open(path);
    QVERIFY(source);
    const std::optional<SignaturePicture> picture = source->signaturePicture(512);
    QVERIFY(picture);
    QVERIFY(std::max(picture->width, picture->height) >= shortest);
    QVERIFY(std::max(picture->width, picture->height) <= longest);
    // Shrinking keeps the shape, to a pixel.
    QVERIFY(std::abs(picture->width * height - picture->height * width) <= std::max(width, height));
    // Three bytes a pixel with no padding between rows: 512 × 384 needs 589,824. The cast comes
    // first so that the product is computed in the wider type.
    QCOMPARE(picture->rgb.size(), qsizetype(picture->width) * picture->height * 3);
    // The photo's own size survives the shrinking: 1600 × 1200 for a picture of 512 × 384.
    QCOMPARE(picture->pixelWidth, qint64(width));
    QCOMPARE(picture->pixelHeight, qint64(height));
}

void SignaturePictureTest::standsUpByOrientation()
{
    // Stored 400 × 200 with a tag that turns it a quarter: upright it is 200 × 400.
    TestMedia::ImageOptions options;
    options.orientation = 6;
    const QString path = TestMedia::writeImage(m_folder + QStringLiteral("/tagged.jpg"), 400, 200, options);
    const std::optional<SignaturePicture> picture = ImageCodec::open(path)->signaturePicture(512);
    QVERIFY(picture);
    QCOMPARE(picture->width, 200);
    QCOMPARE(picture->height, 400);
    // The original size is given upright too, with its sides swapped like the picture's.
    QCOMPARE(picture->pixelWidth, qint64(200));
    QCOMPARE(picture->pixelHeight, qint64(400));
}

void SignaturePictureTest::readsTheCamera()
{
    // The copy gives an image of its own to set metadata on, as libvips may share the result of an
    // operation.
    vips::VImage image = vips::VImage::black(64, 48, vips::VImage::option()->set("bands", 3)).copy();
    image.set("exif-ifd0-Make", "Kestrava Optics");
    image.set("exif-ifd0-Model", "K 1");
    // The capture time belongs to the Exif directory, ifd2 in libvips names; make and model belong
    // to the main one, ifd0.
    image.set("exif-ifd2-DateTimeOriginal", "2021:05:03 10:00:01");
    image.set("exif-ifd2-SubSecTimeOriginal", "25");
    const QString path = m_folder + QStringLiteral("/camera.jpg");
    image.jpegsave(QFile::encodeName(path).constData());
    const std::optional<SignaturePicture> picture = ImageCodec::open(path)->signaturePicture(512);
    QVERIFY(picture);
    QCOMPARE(picture->cameraMake, QStringLiteral("Kestrava Optics"));
    QCOMPARE(picture->cameraModel, QStringLiteral("K 1"));
    QCOMPARE(picture->captureTime, QStringLiteral("2021:05:03 10:00:01"));
    QCOMPARE(picture->captureSubSecond, QStringLiteral("25"));
    QCOMPARE(picture->container, PhotoIntake::Container::jpeg);
}

void SignaturePictureTest::refusesCutAndHostilePhotos_data()
{
    QTest::addColumn<QString>("path");
    const QString folder = m_folder;
    // Cut far deeper than the 40 bytes that BoundedDecodeTest::cutJPEG still expects to decode.
    QTest::addRow("JPEG cut inside its picture data") << HostilePhotos::cutJPEG(folder, 600);
    QTest::addRow("JPEG claiming 65,500 px a side") << HostilePhotos::lyingJPEG(folder);
    QTest::addRow("PNG claiming 60,000 px a side") << HostilePhotos::lyingPNG(folder);
    QTest::addRow("HEIC grid claiming a 60,000 px canvas") << HostilePhotos::oversizedGridHEIC(folder);
}

void SignaturePictureTest::refusesCutAndHostilePhotos()
{
    QFETCH(QString, path);
    const std::optional<ImageSource> source = ImageCodec::open(path);
    // The refusal may come on opening or only when the picture is read; either passes.
    QVERIFY(!source || !source->signaturePicture(512));
}
