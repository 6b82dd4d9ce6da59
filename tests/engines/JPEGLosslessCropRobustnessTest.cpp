/*
 * Feeds damaged JPEG data to the lossless crop and checks that it ends in one of three answers: a
 * file, nothing, or one fixed error text. answerOf folds the crop's outcome into a string, so a
 * table row can name what it expects. The fixed cases start from a small intact file and change
 * single bytes or segments at offsets computed from its markers; the random cases change whole
 * files with a seeded generator, so a failing round can be repeated. Both _data functions
 * initialise the codec, because they run before their test and already encode pictures.
 */
#include "JPEGLosslessCropRobustnessTest.h"

#include "ConversionError.h"
#include "ImageCodec.h"
#include "JPEGCropFixtures.h"
#include "JPEGLosslessCrop.h"

#include <QRandomGenerator>
#include <QTest>

using namespace JPEGCropFixtures;

namespace {

// Both the fixed and the random cases compare with this exact text, so a change to the wording of
// the error has to be made here too.
const QString kCouldNotCrop = QStringLiteral("Could not crop the photo.");

// What a crop answers: nothing, the error text, or "bytes" for a file.
QString answerOf(const QByteArray &data, PhotoCrop crop)
{
    try {
        // The empty candidate list leaves no jpegtran to run, so a progressive file ends in the
        // error text and the answers do not depend on installed programs. Exceptions other than
        // ConversionError are not caught here and fail the test.
        const std::optional<QByteArray> result = JPEGLosslessCrop::cropped(data, crop, {}, QStringList());
        return result ? QStringLiteral("bytes") : QStringLiteral("nothing");
    } catch (const ConversionError &error) {
        return error.errorDescription();
    }
}

// The offset of the first 0xFF `marker` pair at or after `from`, or -1.
qsizetype markerAt(const QByteArray &data, quint8 marker, qsizetype from = 2)
{
    // This is a plain byte search, not a walk over the segments, so a matching pair inside a
    // payload counts as well. Starting at 2 skips the start-of-image marker.
    const char pair[2] = {char(0xFF), char(marker)};
    return data.indexOf(QByteArray(pair, 2), from);
}

qsizetype scanDataStart(const QByteArray &data)
{
    const qsizetype sos = markerAt(data, 0xDA);
    // The length counts itself but not the marker, hence the 2. With three components the scan
    // header has length 12, so the entropy data starts 14 bytes after the marker.
    return sos + 2 + ((quint8(data[sos + 2]) << 8) | quint8(data[sos + 3]));
}

QByteArray withByte(QByteArray data, qsizetype offset, quint8 value)
{
    // data is a copy, so the caller's file stays intact and calls can be nested to change two
    // bytes.
    data[offset] = char(value);
    return data;
}

// The file without every segment of one marker.
QByteArray withoutSegments(QByteArray data, quint8 marker)
{
    // Each removal shifts what follows, so the search begins anew and the end of the headers is
    // computed again. Matches beyond that end are entropy data and stay.
    for (qsizetype at = markerAt(data, marker); at >= 0 && at < scanDataStart(data);
         at = markerAt(data, marker)) {
        data.remove(at, 2 + ((quint8(data[at + 2]) << 8) | quint8(data[at + 3])));
    }
    return data;
}

QByteArray baseline()
{
    // 64 x 48 pixels with 16 x 16 MCUs are 4 x 3 = 12 MCUs without a partial one.
    return vipsJpeg(photoSamples(64, 48, 3), 64, 48, {});
}

QByteArray withRestarts()
{
    // With 12 MCUs and an interval of 2 the file holds five restart markers, none after the last
    // pair.
    return vipsJpeg(photoSamples(64, 48, 3), 64, 48, {.restartInterval = 2});
}

} // namespace

void JPEGLosslessCropRobustnessTest::brokenFilesFailOrGiveNothing_data()
{
    QVERIFY(ImageCodec::initialise());
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("expected");
    const QString nothing = QStringLiteral("nothing");
    const QByteArray good = baseline();
    const qsizetype sof = markerAt(good, 0xC0);
    const qsizetype dht = markerAt(good, 0xC4);
    const qsizetype sos = markerAt(good, 0xDA);
    const qsizetype entropy = scanDataStart(good);
    const qsizetype middle = (entropy + good.size()) / 2;
    // markerAt gives -1 for a missing marker, and the offsets below would then change the wrong
    // bytes. The order matters too: damage before the frame header gives nothing, while most
    // damage after it gives the error.
    QVERIFY(sof > 0 && dht > sof && sos > dht);

    QTest::addRow("intact") << good << QStringLiteral("bytes");
    QTest::addRow("entropy data cut off") << good.left(middle) << kCouldNotCrop;
    QTest::addRow("entropy data ending early") << good.left(middle) + QByteArray("\xFF\xD9") << kCouldNotCrop;
    // The last two bytes are the end-of-image marker; complete entropy data without it is still
    // refused.
    QTest::addRow("no end-of-image marker") << good.chopped(2) << kCouldNotCrop;
    // Marker, length and component count take five bytes, so the cut falls just before the first
    // component.
    QTest::addRow("cut inside the scan header") << good.left(sos + 5) << kCouldNotCrop;
    QTest::addRow("table segment longer than the file")
        << withByte(withByte(good, dht + 2, 0xFF), dht + 3, 0xFF) << kCouldNotCrop;
    // Bytes 2 and 3 are the first marker after the start of the file, so 4 and 5 are its length.
    // With 0xFFFF the frame header is never reached, and the answer is nothing instead of the
    // error.
    QTest::addRow("segment before the frame longer than the file")
        << withByte(withByte(good, 4, 0xFF), 5, 0xFF) << nothing;
    // A length counts its own two bytes, so 1 is impossible, and a reader that subtracted 2 from
    // it would go below zero.
    QTest::addRow("segment length below 2 after the frame")
        << withByte(withByte(good, dht + 2, 0), dht + 3, 1) << kCouldNotCrop;
    // Marker, length and table id fill five bytes, then come 16 counts, one for each code length.
    // Byte 5 + 15 is the count of 16-bit codes, and 255 of them need more symbols than the segment
    // holds.
    QTest::addRow("Huffman counts overrun the segment")
        << withByte(good, dht + 5 + 15, 0xFF) << kCouldNotCrop;
    // The first count is for one-bit codes. Three are claimed, but one bit can tell only two
    // apart.
    QTest::addRow("Huffman counts overrun the code space") << withByte(good, dht + 5, 3) << kCouldNotCrop;
    QByteArray nowhere = good.left(entropy);
    for (int i = 0; i < 64; ++i) {
        // The pair stands for one data byte of eight 1-bits, as the zero is just stuffing. JPEG
        // leaves the code of all ones unused, so 512 such bits match no entry. The explicit size
        // is needed because the text contains a zero byte.
        nowhere.append("\xFF\x00", 2);
    }
    QTest::addRow("code that leads nowhere") << nowhere + QByteArray("\xFF\xD9") << kCouldNotCrop;
    QTest::addRow("marker inside the entropy data")
        << good.left(middle) + QByteArray("\xFF\xC4") + good.mid(middle) << kCouldNotCrop;
    QTest::addRow("no Huffman tables") << withoutSegments(good, 0xC4) << kCouldNotCrop;
    QTest::addRow("no frame header") << withoutSegments(good, 0xC0) << nothing;
    QTest::addRow("two frame headers")
        << good.left(sof) + good.mid(sof, 4 + ((quint8(good[sof + 2]) << 8) | quint8(good[sof + 3]))) +
               good.mid(sof)
        << kCouldNotCrop;
    // After the frame marker come length (2 bytes), precision (1), height (2) and width (2), so
    // the width is at 7 and 8.
    QTest::addRow("zero width") << withByte(withByte(good, sof + 7, 0), sof + 8, 0) << nothing;
    // The byte holds the horizontal factor in its upper half and the vertical one in its lower
    // half: 0x20 is 2 by 0, which would give an MCU without height.
    QTest::addRow("zero sampling factor") << withByte(good, sof + 11, 0x20) << kCouldNotCrop;
    // The frame's length has room for three components of three bytes each, while the count now
    // says nine.
    QTest::addRow("frame shorter than its components") << withByte(good, sof + 9, 9) << kCouldNotCrop;
    QTest::addRow("scan of an unknown component") << withByte(good, sos + 5, 0x77) << kCouldNotCrop;
    QTest::addRow("scan header with too many components") << withByte(good, sos + 4, 9) << kCouldNotCrop;
    // With three components, byte 12 is the last coefficient of the scan. Baseline scans end at
    // 63, and 5 marks a scan that holds part of the coefficients.
    QTest::addRow("progressive scan parameters") << withByte(good, sos + 12, 5) << nothing;
    QTest::addRow("end of image before the scan") << good.left(sof) + QByteArray("\xFF\xD9") << nothing;
    QTest::addRow("only the start marker and padding")
        << QByteArray("\xFF\xD8\xFF\xFF\xFF\xFF\xFF", 7) << nothing;

    const QByteArray restarts = withRestarts();
    // The search starts in the scan data so that a matching pair in a header is not taken for the
    // first restart marker.
    const qsizetype restart = markerAt(restarts, 0xD0, scanDataStart(restarts));
    QVERIFY(restart > 0);
    QTest::addRow("restart markers intact") << restarts << QStringLiteral("bytes");
    // Restart markers count up from 0xD0, so 0xD3 in first place means that markers were lost.
    QTest::addRow("wrong restart marker") << withByte(restarts, restart + 1, 0xD3) << kCouldNotCrop;
    QTest::addRow("missing restart marker")
        << restarts.left(restart) + restarts.mid(restart + 2) << kCouldNotCrop;
    // An interval of 1 promises a marker after each MCU but the last, and the entropy data has
    // none.
    QTest::addRow("restart interval where there is none")
        << good.left(sof) + segment(0xDD, QByteArray("\x00\x01", 2)) + good.mid(sof) << kCouldNotCrop;
}

void JPEGLosslessCropRobustnessTest::brokenFilesFailOrGiveNothing()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, expected);
    QCOMPARE(answerOf(data, PhotoCrop::oneToOne), expected);
}

void JPEGLosslessCropRobustnessTest::hugeHeaderWithoutDataFails()
{
    // The frame claims 65280 x 65535 pixels (more than 16 million MCUs) over a few hundred bytes of
    // data: the crop must fail when the data runs out, without reserving memory for the claim.
    for (const QByteArray &good : {baseline(), withRestarts()}) {
        // 0xFF00 is 65280, so there are 65280 / 16 = 4080 MCUs across and 4096 down, 16711680 in
        // all. The file with restart markers runs the same claim through restart handling.
        QByteArray huge = good;
        const qsizetype sof = markerAt(huge, 0xC0);
        huge[sof + 5] = char(0xFF);
        huge[sof + 6] = char(0xFF);
        huge[sof + 7] = char(0xFF);
        huge[sof + 8] = char(0x00);
        QCOMPARE(answerOf(huge, PhotoCrop::oneToOne), kCouldNotCrop);
        QCOMPARE(answerOf(huge, PhotoCrop::ratio800x1100), kCouldNotCrop);
    }
}

void JPEGLosslessCropRobustnessTest::mutatedFilesNeverCrash_data()
{
    QVERIFY(ImageCodec::initialise());
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<quint32>("seed");
    const QByteArray samples = photoSamples(72, 40, 3);
    // The seed belongs to the row, so each row repeats the same 120 changes on every run,
    // whichever rows are selected.
    QTest::addRow("4:2:0") << vipsJpeg(samples, 72, 40, {}) << 1u;
    QTest::addRow("4:4:4 restarts") << vipsJpeg(samples, 72, 40, {.subsample = false, .restartInterval = 3})
                                    << 2u;
    QTest::addRow("greyscale optimised")
        << vipsJpeg(photoSamples(72, 40, 1), 72, 40, {.bands = 1, .optimize = true}) << 3u;
    QTest::addRow("4:2:2 restart rows") << cjpeg(samples, 72, 40, 3,
                                                 {QStringLiteral("-sample"), QStringLiteral("2x1"),
                                                  QStringLiteral("-restart"), QStringLiteral("1")})
                                        << 4u;
    QTest::addRow("progressive") << vipsJpeg(samples, 72, 40, {.interlace = true}) << 5u;
}

void JPEGLosslessCropRobustnessTest::mutatedFilesNeverCrash()
{
    QFETCH(QByteArray, original);
    QFETCH(quint32, seed);
    // A failed cjpeg gives an empty file, for which the bounded calls below would have no valid
    // position.
    QVERIFY(!original.isEmpty());
    QRandomGenerator random(seed);
    const auto &crops = PhotoCrop::allCases();
    for (int round = 0; round < 120; ++round) {
        QByteArray data = original;
        switch (random.bounded(4)) {
        case 0:
            for (int flips = 1 + random.bounded(4); flips > 0; --flips) {
                const qsizetype at = random.bounded(data.size());
                // One bit is flipped, so the byte is sure to change; a second flip may hit the
                // same bit and undo it.
                data[at] = char(quint8(data[at]) ^ (1u << random.bounded(8)));
            }
            break;
        case 1:
            // The new length is at least 0 and at most one less than before, so a cut always
            // removes something and may leave an empty file.
            data.truncate(random.bounded(data.size()));
            break;
        case 2: {
            QByteArray inserted;
            for (int count = 1 + random.bounded(8); count > 0; --count) {
                inserted.append(char(random.bounded(256)));
            }
            data.insert(random.bounded(data.size()), inserted);
            break;
        }
        default: {
            // A segment length or a header field near a marker, the most sensitive bytes.
            const qsizetype marker = data.indexOf(char(0xFF), random.bounded(data.size()));
            // The search may find nothing behind the random position, and the change may touch
            // byte marker + 3, so both are checked. A round that fails the check runs on the
            // unchanged file.
            if (marker >= 0 && marker + 3 < data.size()) {
                data[marker + 2 + random.bounded(2)] = char(random.bounded(256));
            }
            break;
        }
        }
        // The crops take turns by round number, without drawing from the generator, so they do not
        // alter the sequence of changes.
        const PhotoCrop crop = crops[size_t(round) % crops.size()];
        // Which of the three answers comes out is left open, because a changed file may still be
        // readable. Another error text, such as one from a different stage, fails the round and is
        // shown.
        const QString answer = answerOf(data, crop);
        QVERIFY2(answer == QStringLiteral("bytes") || answer == QStringLiteral("nothing") ||
                     answer == kCouldNotCrop,
                 qPrintable(answer));
    }
}
