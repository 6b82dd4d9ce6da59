/*
 * Turns small generated videos into other formats and checks, with exiftool, ffprobe and ffmpeg as
 * outside readers, which dates, titles, camera names, places and turns come through. initTestCase
 * must run first: it fills m_converter and makes the source files in m_media, which the tests then
 * share. A test that writes puts its output in a fresh folder named by m_out, reads it back
 * through the helpers below, and cleanup removes the folder afterwards. Location removal is
 * checked twice, by tag name and in the raw bytes. The export test goes through VideoTranscoder
 * instead of m_converter but uses the same sources and helpers.
 */
#include "VideoMetadataTest.h"

#include "FFmpegTestMedia.h"
#include "FixtureTree.h"
#include "VideoTranscoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <cmath>

// Makes the type known to Qt's meta-type system, which the OutputFormat columns of the test tables
// and QFETCH go through.
Q_DECLARE_METATYPE(OutputFormat)

namespace {

// UTC with six decimals, the form in which ffprobe gives the time back, so what was written can be
// compared as it stands with what is read.
const QString kCreated = QStringLiteral("2021-06-05T14:03:07.000000Z");
// The coordinate as the phone wrote it; no output may hold these digits when asked to remove it.
const QString kLocation = QStringLiteral("+48.8577+002.2950/");
// The latitude alone, without its sign: it occurs both in kLocation and in the longer string with
// an altitude in apple.mov, so one search finds either.
const QByteArray kCoordinateDigits = "48.8577";

// Runs a program to its end and returns its standard output. Failure shows only as an empty
// result, which the callers turn into an empty object or an empty picture.
QByteArray output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished also returns false when the program could not start, so a missing tool ends
    // here too. The exit code is not looked at: a tool that ends normally with a code other than
    // zero still has its output returned. A program still running after two minutes is killed when
    // the QProcess is destroyed.
    if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit) {
        qWarning().noquote() << program << arguments.join(u' ') << process.readAllStandardError();
        return {};
    }
    return process.readAllStandardOutput();
}

// Empty when the program is not on PATH; initTestCase relies on that to skip.
QString exiftool()
{
    return QStandardPaths::findExecutable(QStringLiteral("exiftool"));
}

// exiftool's view of a file: every tag of every group, by "Group:Tag", values as numbers.
QJsonObject exifTags(const QString &path, const QStringList &selection = {})
{
    // exiftool's JSON is an array with one object for each file, so the single path gives one
    // entry. The selection goes before the path and narrows the tags; left empty, it asks for all
    // of them. Output that is not JSON parses to an empty array, and the result is then an empty
    // object.
    const QJsonArray files =
        QJsonDocument::fromJson(output(exiftool(), QStringList{QStringLiteral("-j"), QStringLiteral("-G1"),
                                                               QStringLiteral("-a"), QStringLiteral("-n")} +
                                                       selection + QStringList{path}))
            .array();
    return files.isEmpty() ? QJsonObject() : files.first().toObject();
}

// The file's tags as ffprobe reads them back, names in lower case.
QJsonObject probedTags(const QString &path)
{
    // A failed run passes through the whole chain as empty values, so the caller gets no tags and
    // its comparisons with real values fail.
    const QJsonObject tags =
        QJsonDocument::fromJson(
            output(QStringLiteral("/usr/bin/ffprobe"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                    QStringLiteral("format_tags"), QStringLiteral("-of"), QStringLiteral("json"), path}))
            .object()
            .value(QStringLiteral("format"))
            .toObject()
            .value(QStringLiteral("tags"))
            .toObject();
    // Containers differ in the case of tag names: Matroska gives LOCATION where QuickTime gives
    // location. Lowering them lets the tests look up one spelling; of two names that differ only
    // in case, the later in key order wins.
    QJsonObject lowered;
    for (auto it = tags.begin(); it != tags.end(); ++it) {
        lowered.insert(it.key().toLower(), it.value());
    }
    return lowered;
}

// The first picture as a player shows it (ffmpeg turns it by the display matrix), squeezed to
// 12 × 20 grey levels; empty when it cannot be decoded.
QByteArray shownPicture(const QString &path)
{
    // A fixed size with one byte for each pixel makes pictures comparable byte by byte whatever
    // their format or dimensions, and the strong shrinking averages out most of what lossy
    // encoding changes.
    const QByteArray pixels =
        output(QStringLiteral("/usr/bin/ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"),
                QStringLiteral("-i"), path, QStringLiteral("-frames:v"), QStringLiteral("1"),
                QStringLiteral("-vf"), QStringLiteral("scale=12:20,format=gray"), QStringLiteral("-f"),
                QStringLiteral("rawvideo"), QStringLiteral("-")});
    // One whole frame is 12 × 20 = 240 bytes; any other length means that no complete picture came
    // out.
    return pixels.size() == 12 * 20 ? pixels : QByteArray();
}

// The picture's displayed size after turning, "WxH".
QString shownSize(const QString &path)
{
    // ffprobe gives the size as stored and the turn apart from it, as side data of the stream, so
    // the two have to be combined here.
    const QJsonObject stream =
        QJsonDocument::fromJson(
            output(QStringLiteral("/usr/bin/ffprobe"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                    QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                    QStringLiteral("stream=width,height:stream_side_data=rotation"), QStringLiteral("-of"),
                    QStringLiteral("json"), path}))
            .object()
            .value(QStringLiteral("streams"))
            .toArray()
            .first()
            .toObject();
    int width = stream.value(QStringLiteral("width")).toInt();
    int height = stream.value(QStringLiteral("height")).toInt();
    const QJsonArray sideData = stream.value(QStringLiteral("side_data_list")).toArray();
    // No side data means no turn, and so does a first entry without a rotation, since toInt then
    // gives 0.
    const int rotation =
        sideData.isEmpty() ? 0 : sideData.first().toObject().value(QStringLiteral("rotation")).toInt();
    // The angle can be signed, so -90, 90 and 270 must all count as a quarter turn: 270 % 180 is
    // 90, while 180 % 180 is 0 and leaves the sides alone. A 160x96 picture turned by -90 thus
    // comes out as 96x160.
    if (std::abs(rotation) % 180 == 90) {
        std::swap(width, height);
    }
    return QStringLiteral("%1x%2").arg(width).arg(height);
}

// Mean distance between the grey levels of two pictures, from 0 for equal ones to 255. b must be
// at least as long as a, since a's length drives the loop. An empty a gives 0/0, which is NaN and
// fails any "less than" check.
double meanDifference(const QByteArray &a, const QByteArray &b)
{
    double sum = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // The cast to quint8 matters where char is signed: a level of 200 would read as -56 and
        // its distance to 10 would come out as 66 instead of 190.
        sum += std::abs(int(quint8(a[i])) - int(quint8(b[i])));
    }
    return sum / double(a.size());
}

// Reversing the bytes sends the pixel at column x, row y to column 11 - x, row 19 - y, which is a
// turn by 180 degrees. This works because each pixel is a single byte.
QByteArray turnedHalfway(const QByteArray &picture)
{
    QByteArray turned = picture;
    std::reverse(turned.begin(), turned.end());
    return turned;
}

// Whether the bytes of the file hold the coordinate's digits, as ASCII or as UTF-16 (ASF's text).
bool bytesHoldCoordinate(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened counts as holding the coordinate, so a removal check cannot
    // pass merely because the output is missing.
    if (!file.open(QIODevice::ReadOnly)) {
        return true;
    }
    const QByteArray bytes = file.readAll();
    QByteArray wide;
    // Builds the little-endian UTF-16 form by putting a zero byte after each character: "48"
    // becomes 34 00 38 00 in hex. That is enough because the digits and the point are all ASCII.
    for (const char c : kCoordinateDigits) {
        wide.append(c).append('\0');
    }
    return bytes.contains(kCoordinateDigits) || bytes.contains(wide);
}

// What exiftool finds under any GPS, location or ISO 6709 name, embedded documents included.
QStringList locationTagsFound(const QString &path)
{
    // The patterns match tag names, not values. A coordinate kept under some other name is missed
    // here, which is why the callers also use bytesHoldCoordinate.
    QJsonObject found = exifTags(path, {QStringLiteral("-ee"), QStringLiteral("-*GPS*"),
                                        QStringLiteral("-*Location*"), QStringLiteral("-*ISO6709*")});
    // exiftool names the file in this entry even when no tag matched, so without the removal the
    // list could not be empty.
    found.remove(QStringLiteral("SourceFile"));
    return found.keys();
}

// Fills in by hand the fields that the tests set for a conversion; the others keep what MediaItem
// starts with.
MediaItem videoItem(const QString &path)
{
    MediaItem item;
    item.url = path;
    item.displayPath = QFileInfo(path).fileName();
    item.kind = MediaKind::video;
    item.originalBytes = QFileInfo(path).size();
    return item;
}

} // namespace

// Only joins the path and does not check that the file exists; initTestCase uses it to name files
// it is about to make, and hostileTagsStayValues to see whether its source is there yet.
QString VideoMetadataTest::media(const QString &name) const
{
    return m_media + u'/' + name;
}

// Only upright.mov is encoded. The other videos are stream copies of it, so it has to be made
// first, and they all hold the same pictures, with or without a turn.
void VideoMetadataTest::initTestCase()
{
    // A skip in initTestCase skips every test of the class, not just this function.
    if (!FFmpegTestMedia::haveFFmpeg() || exiftool().isEmpty()) {
        QSKIP("ffmpeg, ffprobe and exiftool make and read the test media");
    }
    // Checked before the dereference below: QVERIFY returns from the function when no tools were
    // found.
    const std::optional<FFmpegTools> tools = FFmpegLocator::locate();
    QVERIFY(tools);
    m_converter.emplace(*tools, std::make_shared<ProcessRunner>());
    m_media = FixtureTree::freshFolder(QStringLiteral("phone"));

    // A phone's MOV: QuickTime metadata keys for the time, the place and the camera, and a picture
    // stored sideways with a display matrix that turns it upright.
    using FFmpegTestMedia::make;
    // One second of picture and tone keeps the conversions short. The picture is wider than high,
    // so a quarter turn shows in its size, 96x160 instead of 160x96.
    const QStringList source = {QStringLiteral("-f"),       QStringLiteral("lavfi"),
                                QStringLiteral("-i"),       QStringLiteral("testsrc2=s=160x96:r=15:d=1"),
                                QStringLiteral("-f"),       QStringLiteral("lavfi"),
                                QStringLiteral("-i"),       QStringLiteral("sine=d=1"),
                                QStringLiteral("-c:v"),     QStringLiteral("libx264"),
                                QStringLiteral("-preset"),  QStringLiteral("ultrafast"),
                                QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                                QStringLiteral("-c:a"),     QStringLiteral("aac"),
                                QStringLiteral("-shortest")};
    const QStringList phoneTags = {QStringLiteral("-metadata"), QStringLiteral("creation_time=") + kCreated,
                                   QStringLiteral("-metadata"), QStringLiteral("location=") + kLocation,
                                   QStringLiteral("-metadata"), QStringLiteral("make=Apple"),
                                   QStringLiteral("-metadata"), QStringLiteral("model=iPhone 12"),
                                   QStringLiteral("-metadata"), QStringLiteral("title=Eiffel")};
    // Makes the MOV muxer write the tags as metadata keys under their given names. Each command
    // that should produce keys has to repeat it; classic.mov leaves it out and so gets user data.
    const QStringList asKeys = {QStringLiteral("-movflags"), QStringLiteral("use_metadata_tags")};
    QVERIFY(make(source + phoneTags + asKeys + QStringList{media(QStringLiteral("upright.mov"))}));
    // ffmpeg 5.1 sets a display matrix from "rotate" only when it copies the stream.
    const QStringList turn = {QStringLiteral("-map"),
                              QStringLiteral("0"),
                              QStringLiteral("-c"),
                              QStringLiteral("copy"),
                              QStringLiteral("-metadata:s:v:0"),
                              QStringLiteral("rotate=90")};
    // Copies the streams and adds the turn; the file's own tags are carried over and written as
    // keys again.
    QVERIFY(make(QStringList{QStringLiteral("-i"), media(QStringLiteral("upright.mov"))} + turn +
                 QStringList{QStringLiteral("-map_metadata"), QStringLiteral("0")} + asKeys +
                 QStringList{media(QStringLiteral("phone.mov"))}));
    // Apple's own keys, as an iPhone writes them.
    QVERIFY(
        make(QStringList{QStringLiteral("-i"), media(QStringLiteral("upright.mov"))} + turn +
             QStringList{QStringLiteral("-map_metadata"), QStringLiteral("-1"), QStringLiteral("-metadata"),
                         QStringLiteral("creation_time=") + kCreated, QStringLiteral("-metadata"),
                         QStringLiteral("com.apple.quicktime.location.ISO6709=+48.8577+002.2950+035.000/"),
                         QStringLiteral("-metadata"), QStringLiteral("com.apple.quicktime.make=Apple"),
                         QStringLiteral("-metadata"), QStringLiteral("com.apple.quicktime.model=iPhone 12"),
                         QStringLiteral("-metadata"),
                         QStringLiteral("com.apple.quicktime.creationdate=2021-06-05T16:03:07+0200")} +
             asKeys + QStringList{media(QStringLiteral("apple.mov"))}));
    // An older QuickTime movie: the tags in its user data (©day, ©xyz, ©mak) rather than in keys.
    QVERIFY(make(QStringList{QStringLiteral("-i"), media(QStringLiteral("upright.mov"))} + turn +
                 QStringList{QStringLiteral("-map_metadata"), QStringLiteral("0"),
                             media(QStringLiteral("classic.mov"))}));
    // A Matroska file with the place on the video stream as well.
    QVERIFY(make({QStringLiteral("-i"), media(QStringLiteral("upright.mov")), QStringLiteral("-map"),
                  QStringLiteral("0"), QStringLiteral("-c"), QStringLiteral("copy"),
                  QStringLiteral("-map_metadata"), QStringLiteral("0"), QStringLiteral("-metadata:s:v:0"),
                  QStringLiteral("location=") + kLocation, media(QStringLiteral("tagged.mkv"))}));
    // The single cue ends at 0.9 s, within the one second of video.
    FixtureTree::writeFile(m_media, QStringLiteral("subs.srt"),
                           "1\n00:00:00,000 --> 00:00:00,900\nBonjour\n\n");
}

void VideoMetadataTest::cleanup()
{
    // A test that writes nothing may leave m_out empty. The check is essential then, because QDir
    // takes an empty path as the current folder and would delete its contents. A folder that is
    // already gone does no harm.
    if (!m_out.isEmpty()) {
        QDir(m_out).removeRecursively();
    }
}

void VideoMetadataTest::probeReadsTagsAndTurn()
{
    const FFmpegProbe::Result probe = m_converter->probeMedia(media(QStringLiteral("phone.mov")));
    // The same 90 degrees that initTestCase set with "rotate".
    QCOMPARE(probe.rotation, 90);
    QCOMPARE(probe.tags.value(QStringLiteral("creation_time")), kCreated);
    QCOMPARE(probe.tags.value(QStringLiteral("location")), kLocation);
    QCOMPARE(probe.tags.value(QStringLiteral("make")), QStringLiteral("Apple"));
    QVERIFY(!probe.tagsLeftOut);
    // tagged.mkv was copied from upright.mov without the turn, hence the rotation of 0. The place
    // on its video stream is expected among streamTags, not tags, and under the upper-case name
    // that Matroska files carry.
    const FFmpegProbe::Result tagged = m_converter->probeMedia(media(QStringLiteral("tagged.mkv")));
    QVERIFY(tagged.streamTags.contains(FFmpegProbe::Tag{QStringLiteral("LOCATION"), kLocation}));
    QCOMPARE(tagged.rotation, 0);
}

void VideoMetadataTest::keepsDetails_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<OutputFormat>("format");
    // "convert", "size" (a size goal, so an encode) or "subtitle" (an added subtitle file).
    QTest::addColumn<QString>("mode");
    // exiftool's tag that holds when it was filmed, and its value.
    QTest::addColumn<QString>("dateTag");
    // Empty, like dateTag, in the row whose container stores no date.
    QTest::addColumn<QString>("date");
    // Whether the camera and the place come through (the QuickTime family and Matroska carry any tag).
    QTest::addColumn<bool>("camera");

    // Both are the moment of kCreated in exiftool's spelling, which shows no zone for QuickTime
    // but a Z for Matroska; the WMV row uses the second form too.
    const QString quickTimeDate = QStringLiteral("2021:06:05 14:03:07");
    const QString matroskaDate = QStringLiteral("2021:06:05 14:03:07Z");
    // Three modes times five formats make 15 rows, since each way of converting has to carry the
    // tags over by itself. The single rows below cover the other containers and sources in plain
    // conversion.
    for (const char *mode : {"convert", "size", "subtitle"}) {
        for (const OutputFormat format : {OutputFormat::mp4, OutputFormat::mov, OutputFormat::m4v}) {
            QTest::addRow("%s %s", qPrintable(format.rawValue()), mode)
                << "phone.mov" << format << mode << "QuickTime:CreateDate" << quickTimeDate << true;
        }
        for (const OutputFormat format : {OutputFormat::mkv, OutputFormat::webm}) {
            QTest::addRow("%s %s", qPrintable(format.rawValue()), mode)
                << "phone.mov" << format << mode << "Matroska:DateTimeOriginal" << matroskaDate << true;
        }
    }
    // The enumerator is wrapped so that << stores an OutputFormat: Qt Test checks the type of each
    // value against its column. The date is the day alone, as this RIFF tag shows no time.
    QTest::addRow("avi") << "phone.mov" << OutputFormat(OutputFormat::avi) << "convert"
                         << "RIFF:DateCreated"
                         << "2021:06:05" << false;
    QTest::addRow("wmv") << "phone.mov" << OutputFormat(OutputFormat::wmv) << "convert"
                         << "ASF:CreationDate" << matroskaDate << false;
    // MPEG program streams have no place for any tag.
    QTest::addRow("mpeg") << "phone.mov" << OutputFormat(OutputFormat::mpeg) << "convert"
                          << ""
                          << "" << false;
    QTest::addRow("apple keys into mp4") << "apple.mov" << OutputFormat(OutputFormat::mp4) << "convert"
                                         << "QuickTime:CreateDate" << quickTimeDate << true;
    QTest::addRow("apple keys into mkv") << "apple.mov" << OutputFormat(OutputFormat::mkv) << "convert"
                                         << "Matroska:DateTimeOriginal" << matroskaDate << true;
    QTest::addRow("matroska into mov") << "tagged.mkv" << OutputFormat(OutputFormat::mov) << "convert"
                                       << "QuickTime:CreateDate" << quickTimeDate << true;
}

// Converts one source and then judges the output alone: first its date and title, then camera and
// place, and last the picture.
void VideoMetadataTest::keepsDetails()
{
    QFETCH(QString, source);
    QFETCH(OutputFormat, format);
    QFETCH(QString, mode);
    QFETCH(QString, dateTag);
    QFETCH(QString, date);
    QFETCH(bool, camera);

    m_out = FixtureTree::freshFolder(QStringLiteral("kept"));
    const QString path = m_out + QStringLiteral("/out.") + format.fileExtension();
    // Only the "size" rows set a goal and only the "subtitle" rows a subtitle file; in the others
    // both stay empty.
    const std::optional<qint64> target =
        mode == u"size" ? std::optional<qint64>(120'000) : std::optional<qint64>();
    const std::optional<QString> subtitle =
        mode == u"subtitle" ? std::optional<QString>(media(QStringLiteral("subs.srt"))) : std::nullopt;
    m_converter->convert(videoItem(media(source)), format, path, target, PhotoCrop::off, subtitle, {});

    const QJsonObject tags = exifTags(path);
    // An empty dateTag, as in the MPEG row, means that there is no date to look for.
    if (!dateTag.isEmpty()) {
        QCOMPARE(tags.value(dateTag).toString(), date);
    }
    // ffprobe reads no creation time back from RIFF or ASF; exiftool did above.
    const QJsonObject probed = probedTags(path);
    // These three formats share the tag names expected below, so they are treated as one family.
    const bool quickTime =
        format == OutputFormat::mp4 || format == OutputFormat::mov || format == OutputFormat::m4v;
    if (quickTime || format == OutputFormat::mkv || format == OutputFormat::webm) {
        QCOMPARE(probed.value(QStringLiteral("creation_time")).toString(), kCreated);
    }
    // Only phone.mov is held to its title: apple.mov was made with the old tags dropped
    // (-map_metadata -1) and has none.
    if (source == u"phone.mov" && format != OutputFormat::mpeg) {
        QCOMPARE(probed.value(QStringLiteral("title")).toString(), QStringLiteral("Eiffel"));
    }
    if (camera) {
        // Apple's keys stay Apple's in QuickTime and are said plainly elsewhere.
        const QString prefix =
            source == u"apple.mov" && quickTime ? QStringLiteral("com.apple.quicktime.") : QString();
        // With apple.mov this looks for com.apple.quicktime.make in an MP4 but for plain make in
        // an MKV.
        QCOMPARE(probed.value(prefix + QStringLiteral("make")).toString(), QStringLiteral("Apple"));
        QCOMPARE(probed.value(prefix + QStringLiteral("model")).toString(), QStringLiteral("iPhone 12"));
        QVERIFY2(bytesHoldCoordinate(path), "the place was lost");
        // ffprobe gives user data and keys under the same names, so exiftool's Keys group is what
        // shows that the tags were written as keys.
        if (quickTime && source == u"phone.mov") {
            QCOMPARE(tags.value(QStringLiteral("Keys:Make")).toString(), QStringLiteral("Apple"));
            QCOMPARE(tags.value(QStringLiteral("Keys:Location")).toString(), kLocation);
        }
        // exiftool was asked for plain numbers, so the padding of the stored
        // +48.8577+002.2950+035.000/ is gone: 002.2950 reads as 2.295 and 035.000 as 35.
        if (quickTime && source == u"apple.mov") {
            QCOMPARE(tags.value(QStringLiteral("Keys:GPSCoordinates")).toString(),
                     QStringLiteral("48.8577 2.295 35"));
        }
        // The source container's brand stays behind.
        QVERIFY(!tags.contains(QStringLiteral("Keys:MajorBrand")));
    }

    // Shown as the phone shows it: portrait, and the same picture as the source turned upright.
    QCOMPARE(shownSize(path), shownSize(media(source)));
    // The source goes through the same decoding and shrinking as the output, so what remains
    // between them comes from the conversion.
    const QByteArray expected = shownPicture(media(source));
    const QByteArray shown = shownPicture(path);
    // Has to come before the comparison, which reads both pictures at the same positions.
    QVERIFY(!expected.isEmpty() && !shown.isEmpty());
    const double difference = meanDifference(expected, shown);
    // The limit is on the scale of 0 to 255 and leaves room for what encoding loses.
    QVERIFY2(difference < 24, qPrintable(QString::number(difference)));
    // A turn by 270 degrees instead of 90 gives the same size, so shownSize cannot tell them
    // apart. Such a picture would be upside down and closer to the expected one turned halfway,
    // which is what this check rules out.
    QVERIFY(meanDifference(turnedHalfway(expected), shown) > difference);
}

void VideoMetadataTest::removesLocation_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<QString>("mode");
    // Three sources times seven formats make 21 rows. The sources keep the place differently:
    // under a plain key, under a vendor's key with an altitude, and on the video stream as well as
    // on the file.
    for (const char *source : {"phone.mov", "apple.mov", "tagged.mkv"}) {
        for (const OutputFormat format :
             {OutputFormat::mp4, OutputFormat::mov, OutputFormat::m4v, OutputFormat::mkv, OutputFormat::webm,
              OutputFormat::avi, OutputFormat::wmv}) {
            QTest::addRow("%s to %s", source, qPrintable(format.rawValue()))
                << source << OutputFormat(format) << "convert";
        }
    }
    // The plain rows do not cover a size goal or an added subtitle, so one row with a goal and two
    // with subtitles check that the place goes there too.
    QTest::addRow("mp4 with a size goal") << "phone.mov" << OutputFormat(OutputFormat::mp4) << "size";
    QTest::addRow("mkv with a subtitle") << "phone.mov" << OutputFormat(OutputFormat::mkv) << "subtitle";
    QTest::addRow("mov with a subtitle") << "apple.mov" << OutputFormat(OutputFormat::mov) << "subtitle";
}

void VideoMetadataTest::removesLocation()
{
    QFETCH(QString, source);
    QFETCH(OutputFormat, format);
    QFETCH(QString, mode);

    m_out = FixtureTree::freshFolder(QStringLiteral("placeless"));
    const QString path = m_out + QStringLiteral("/out.") + format.fileExtension();
    const std::optional<qint64> target =
        mode == u"size" ? std::optional<qint64>(120'000) : std::optional<qint64>();
    const std::optional<QString> subtitle =
        mode == u"subtitle" ? std::optional<QString>(media(QStringLiteral("subs.srt"))) : std::nullopt;
    // The last argument asks for the location to be removed; keepsDetails leaves it out and
    // expects the place to stay.
    m_converter->convert(videoItem(media(source)), format, path, target, PhotoCrop::off, subtitle, {}, {},
                         true);

    // The first check finds a place by its tag name, even if its digits were rewritten; the second
    // finds the digits wherever they are, even under a name that exiftool's patterns do not match.
    QCOMPARE(locationTagsFound(path), QStringList());
    QVERIFY2(!bytesHoldCoordinate(path), "the coordinate is still in the file");
    // Everything else stays.
    const QJsonObject probed = probedTags(path);
    // The date in a WMV is read with exiftool because ffprobe gives none back. AVI, which keeps
    // only the day, is left to keepsDetails.
    if (format == OutputFormat::wmv) {
        QCOMPARE(exifTags(path).value(QStringLiteral("ASF:CreationDate")).toString(),
                 QStringLiteral("2021:06:05 14:03:07Z"));
    } else if (format != OutputFormat::avi) {
        QCOMPARE(probed.value(QStringLiteral("creation_time")).toString(), kCreated);
    }
    // In these files the model sits next to the place in the same set of tags, so its presence
    // shows that only the place was taken out.
    if (format == OutputFormat::mp4 || format == OutputFormat::mov || format == OutputFormat::m4v) {
        const QString prefix = source == u"apple.mov" ? QStringLiteral("com.apple.quicktime.") : QString();
        QCOMPARE(probed.value(prefix + QStringLiteral("model")).toString(), QStringLiteral("iPhone 12"));
    }
}

// Takes the sound of phone.mov as an MP3 and expects the title and the year of the filming in its
// ID3 tags.
void VideoMetadataTest::musicCarriesTitleAndYear()
{
    m_out = FixtureTree::freshFolder(QStringLiteral("music"));
    const QString path = m_out + QStringLiteral("/sound.mp3");
    m_converter->extractMusic(videoItem(media(QStringLiteral("phone.mov"))), path, {});
    const QJsonObject tags = exifTags(path);
    QCOMPARE(tags.value(QStringLiteral("ID3v2_3:Title")).toString(), QStringLiteral("Eiffel"));
    // The year is the first part of kCreated. It goes through QVariant because exiftool may write
    // it in JSON as a number or as text, and QJsonValue::toInt gives 0 for text.
    QCOMPARE(tags.value(QStringLiteral("ID3v2_3:Year")).toVariant().toInt(), 2021);
    // A song has no use for where the video was filmed.
    QCOMPARE(locationTagsFound(path), QStringList());
    // ID3 text can be stored as UTF-16, which this search covers as well.
    QVERIFY(!bytesHoldCoordinate(path));
}

void VideoMetadataTest::hostileTagsStayValues_data()
{
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<bool>("removeLocation");
    // The two MP4 rows differ only in the flag, so the coordinate is expected once in the output
    // and once not.
    QTest::addRow("mp4 keeping everything") << OutputFormat(OutputFormat::mp4) << false;
    QTest::addRow("mp4 without the place") << OutputFormat(OutputFormat::mp4) << true;
    QTest::addRow("mkv without the place") << OutputFormat(OutputFormat::mkv) << true;
}

// A file's tags are its author's: a title with a line break, an equals sign, an option's dash and
// letters beyond ASCII, and a location under a name that does not say so. None of it
// reaches ffmpeg as an option; the place still goes when asked, and the title stays.
void VideoMetadataTest::hostileTagsStayValues()
{
    QFETCH(OutputFormat, format);
    QFETCH(bool, removeLocation);
    const QString hostile = media(QStringLiteral("hostile.mkv"));
    // Made by the first row that runs and then reused. It lies in m_media rather than m_out, so
    // cleanup does not remove it between rows.
    if (!QFileInfo::exists(hostile)) {
        // fromLatin1 turns \xff and \xfe into one character each beyond ASCII. The name of the
        // location is written in two pieces because a hex escape takes in every hex digit after
        // it: in "\xffation" the "a" would become part of the number. ffmpeg splits a tag at its
        // first equals sign, so the one in "a=b" belongs to the title.
        QVERIFY(FFmpegTestMedia::make(
            {QStringLiteral("-i"), media(QStringLiteral("upright.mov")), QStringLiteral("-map"),
             QStringLiteral("0"), QStringLiteral("-c"), QStringLiteral("copy"),
             QStringLiteral("-map_metadata"), QStringLiteral("-1"), QStringLiteral("-metadata"),
             QString::fromLatin1("title=-y a=b\n\xff\xfe end"), QStringLiteral("-metadata"),
             QStringLiteral("creation_time=") + kCreated, QStringLiteral("-metadata"),
             QString::fromLatin1("loc\xff") + QStringLiteral("ation=") + kLocation, hostile}));
    }
    m_out = FixtureTree::freshFolder(QStringLiteral("hostile"));
    const QString path = m_out + QStringLiteral("/out.") + format.fileExtension();
    m_converter->convert(videoItem(hostile), format, path, std::nullopt, PhotoCrop::off, std::nullopt, {}, {},
                         removeLocation);
    const QJsonObject probed = probedTags(path);
    QCOMPARE(probed.value(QStringLiteral("creation_time")).toString(), kCreated);
    // Compares up to and including the line break, which proves that the dash, the equals sign and
    // the break survived; the rest of the title is not compared.
    QVERIFY2(probed.value(QStringLiteral("title")).toString().startsWith(QStringLiteral("-y a=b\n")),
             qPrintable(probed.value(QStringLiteral("title")).toString()));
    // Checks both directions at once: the digits must be there when the place is kept and gone
    // when it is to be removed.
    QCOMPARE(bytesHoldCoordinate(path), !removeLocation);
}

void VideoMetadataTest::exportKeepsDetails_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<bool>("removeLocation");
    // phone.mov holds its tags as keys and classic.mov as user data, the two places that the
    // export may or may not be able to read.
    QTest::addRow("keys to mp4") << "phone.mov" << OutputFormat(OutputFormat::mp4) << false;
    QTest::addRow("user data to m4v") << "classic.mov" << OutputFormat(OutputFormat::m4v) << false;
    QTest::addRow("user data to mov without the place")
        << "classic.mov" << OutputFormat(OutputFormat::mov) << true;
}

// The system export, where ffmpeg cannot serve: the time, and the title and camera where
// GStreamer reads them (its QuickTime reader knows the user data, not the keys), in the export's
// XMP; the pictures turned upright; no place when asked.
void VideoMetadataTest::exportKeepsDetails()
{
    QFETCH(QString, source);
    QFETCH(OutputFormat, format);
    QFETCH(bool, removeLocation);
    m_out = FixtureTree::freshFolder(QStringLiteral("export"));
    const QString path = m_out + QStringLiteral("/out.") + format.fileExtension();
    // Called on the class itself, without m_converter or the tools located for it. The last
    // argument again asks for the removal of the place.
    VideoTranscoder::convertBlocking(videoItem(media(source)), format, path, std::nullopt, {}, {},
                                     removeLocation);
    const QJsonObject tags = exifTags(path);
    // The first 19 characters are the date (10), a space and the time (8); a fraction or zone
    // after them does not count.
    QCOMPARE(tags.value(QStringLiteral("XMP-exif:DateTimeOriginal")).toString().left(19),
             QStringLiteral("2021:06:05 14:03:07"));
    if (source == u"classic.mov") {
        QCOMPARE(tags.value(QStringLiteral("XMP-dc:Title")).toString(), QStringLiteral("Eiffel"));
        QCOMPARE(tags.value(QStringLiteral("XMP-tiff:Make")).toString(), QStringLiteral("Apple"));
        QCOMPARE(tags.value(QStringLiteral("XMP-tiff:Model")).toString(), QStringLiteral("iPhone 12"));
    }
    // The stored 160x96 after a quarter turn. shownSize gives the same whether the output holds
    // turned pixels or a display matrix.
    QCOMPARE(shownSize(path), QStringLiteral("96x160"));
    // phone.mov serves as the model for every row: classic.mov was copied from the same
    // upright.mov with the same turn, so it shows the same picture.
    const QByteArray expected = shownPicture(media(QStringLiteral("phone.mov")));
    const QByteArray shown = shownPicture(path);
    QVERIFY(!shown.isEmpty());
    // shown was checked above; an empty expected picture would make the difference NaN, which
    // fails here too.
    QVERIFY2(meanDifference(expected, shown) < 24,
             qPrintable(QString::number(meanDifference(expected, shown))));
    // Only the user data row asks for this. The rows that keep the place make no claim about
    // whether it reaches the export.
    if (removeLocation) {
        QCOMPARE(locationTagsFound(path), QStringList());
        QVERIFY(!bytesHoldCoordinate(path));
    }
}
