/*
 * Pins down the small value types of the model: media kinds, tasks, output formats, size units,
 * crops, item states and error texts. Most tests compare a table of inputs with exact results,
 * including the cases that must give no value. Others walk through allCases() or WorkTask::rows(),
 * so a new entry is checked without a new test. Only the pixel size tests write files, each into a
 * fresh folder. Expected lists are compared in order, so moving an entry in the model makes a test
 * fail as surely as removing one.
 */
#include "MediaModelTest.h"

#include "ConversionError.h"
#include "FixtureTree.h"
#include "MediaItem.h"
#include "OutputFormat.h"
#include "PhotoCrop.h"
#include "SizeUnit.h"
#include "TestMedia.h"
#include "WorkTask.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <functional>

// These types are table columns. The optional ones let a row say that no value is expected.
Q_DECLARE_METATYPE(std::optional<MediaKind>)
Q_DECLARE_METATYPE(std::optional<OutputFormat>)
Q_DECLARE_METATYPE(std::optional<PhotoCropBox>)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(PhotoCrop)
Q_DECLARE_METATYPE(MediaKind)
Q_DECLARE_METATYPE(SizeUnit)
using ErrorFactory = std::function<ConversionError()>;
// The table holds functions that make an error, so each error is built only when its own row runs.
Q_DECLARE_METATYPE(ErrorFactory)

void MediaModelTest::classifiesByExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<std::optional<MediaKind>>("kind");
    // The value is wrapped in the optional by hand because a row's value must have exactly the
    // type declared for its column.
    QTest::addRow("upper-case JPEG") << "/p/IMG.JPEG" << std::optional<MediaKind>(MediaKind::photo);
    QTest::addRow("avif") << "/p/a.avif" << std::optional<MediaKind>(MediaKind::photo);
    QTest::addRow("MPG") << "/v/clip.MPG" << std::optional<MediaKind>(MediaKind::video);
    QTest::addRow("mpe") << "/v/clip.mpe" << std::optional<MediaKind>(MediaKind::video);
    QTest::addRow("mixed-case Pdf") << "/d/Report.Pdf" << std::optional<MediaKind>(MediaKind::pdf);
    QTest::addRow("subtitle") << "/v/clip.srt" << std::optional<MediaKind>();
    QTest::addRow("no extension") << "/d/README" << std::optional<MediaKind>();
    // A dot at the start of a name marks a hidden file, so "jpg" is the name here and not an
    // extension.
    QTest::addRow("dot only at start") << "/d/.jpg" << std::optional<MediaKind>();
    QTest::addRow("trailing dot") << "/d/photo." << std::optional<MediaKind>();
    // Only the last part of the path counts. Searching the whole path for the last dot would find
    // the one in the folder's name.
    QTest::addRow("folder dot does not count") << "/d/album.jpg/readme" << std::optional<MediaKind>();
    // Only the last extension counts, so the "pdf" before ".zip" does not make this a PDF.
    QTest::addRow("double extension") << "/d/archive.pdf.zip" << std::optional<MediaKind>();
}

void MediaModelTest::classifiesByExtension()
{
    QFETCH(QString, path);
    QFETCH(std::optional<MediaKind>, kind);
    QCOMPARE(MediaClassifier::kind(path), kind);
}

void MediaModelTest::tasksPerKind()
{
    using W = WorkTask;
    // The order is part of the check, since two lists are equal only with the same tasks in the
    // same places.
    QCOMPARE(WorkTask::choices(MediaKind::photo),
             (QList<WorkTask>{W::convert, W::reduceSize, W::crop, W::rename, W::removeDuplicates,
                              W::findSimilar}));
    QCOMPARE(WorkTask::choices(MediaKind::video),
             (QList<WorkTask>{W::convert, W::extractMusic, W::addSubtitle, W::reduceSize, W::rename,
                              W::removeDuplicates}));
    QCOMPARE(WorkTask::choices(MediaKind::pdf),
             (QList<WorkTask>{W::convert, W::combinePDFs, W::removeDuplicates}));
    // imagesToPDF exists as a task with a title and a raw value, but no kind of media offers it.
    for (MediaKind kind : MediaKind::allCases()) {
        QVERIFY(!WorkTask::choices(kind).contains(WorkTask::imagesToPDF));
    }
    // The wording may differ from the task's name: removeDuplicates is shown as "Find duplicates".
    QCOMPARE(WorkTask(WorkTask::removeDuplicates).title(), QStringLiteral("Find duplicates"));
    QCOMPARE(WorkTask(WorkTask::imagesToPDF).title(), QStringLiteral("Images to PDF"));
    QCOMPARE(WorkTask(WorkTask::findSimilar).title(), QStringLiteral("Find similar photos"));
    QCOMPARE(WorkTask(WorkTask::findSimilar).rawValue(), QStringLiteral("findSimilar"));
    // Text made from a task must lead back to the same task, for each task there is.
    for (WorkTask task : WorkTask::allCases()) {
        QCOMPARE(WorkTask::fromRawValue(task.rawValue()), std::optional<WorkTask>(task));
    }
}

void MediaModelTest::taskRowsAreComplete_data()
{
    // A row carries only an index into WorkTask::rows(), and the task's raw value serves as its
    // name in the test output.
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < WorkTask::rows().size(); ++i) {
        QTest::addRow("%s", qPrintable(WorkTask::rows()[i].rawValue)) << int(i);
    }
}

// Every surface reads its words from the row, so a missing one would show as a blank button,
// heading or progress line, or a task the assistant cannot name.
void MediaModelTest::taskRowsAreComplete()
{
    QFETCH(int, index);
    const WorkTaskRow &row = WorkTask::rows()[size_t(index)];

    const auto rowsOfTask =
        std::count_if(WorkTask::rows().begin(), WorkTask::rows().end(),
                      [&row](const WorkTaskRow &other) { return other.task == row.task; });
    // A second row for the same task would make it unclear which words apply.
    QCOMPARE(rowsOfTask, std::ptrdiff_t(1));
    // Compares addresses, not contents: row() must return the entry of the table itself and not a
    // copy.
    QCOMPARE(&row.task.row(), &row);
    QVERIFY(!row.rawValue.isEmpty());
    QCOMPARE(WorkTask::fromRawValue(row.rawValue), std::optional<WorkTask>(row.task));
    QVERIFY(!row.title.isEmpty());
    QVERIFY(!row.buttonTitle.isEmpty());
    QVERIFY(!row.buttonHelp.isEmpty());
    QVERIFY(!row.progress.isEmpty());
    // Asks for a heading for each kind, even for kinds that do not offer this task.
    for (const MediaKind kind : MediaKind::allCases()) {
        QVERIFY2(!row.heading(kind).isEmpty(), qPrintable(kind.rawValue()));
    }
    // Photos become one PDF through converting, so no menu offers the task of its own.
    QCOMPARE(row.kinds.isEmpty(), row.task == WorkTask::imagesToPDF);

    // Every task a menu offers is a subcommand of the command line too, under a name of its own.
    QCOMPARE(row.command.isEmpty(), row.kinds.isEmpty());
    // Together with the two comparisons above this forms a chain: a task that no menu offers has
    // no command, and a task without a command has no summary. The reverse holds as well.
    QCOMPARE(row.commandSummary.isEmpty(), row.command.isEmpty());
    if (!row.command.isEmpty()) {
        // Allows lower-case words joined by single hyphens. "find-similar" fits, while
        // "findSimilar", "-crop" and "a--b" do not.
        QVERIFY2(QRegularExpression(QStringLiteral("^[a-z]+(-[a-z]+)*$")).match(row.command).hasMatch(),
                 qPrintable(row.command));
        for (const WorkTaskRow &other : WorkTask::rows()) {
            // The row meets itself in this loop, so its own task is let through. Any other row
            // with the same command fails.
            QVERIFY(other.task == row.task || other.command != row.command);
        }
    }

    QVERIFY(!row.spellings.isEmpty());
    for (const QString &spelling : row.spellings) {
        QVERIFY(!spelling.isEmpty());
        // A spelling must already be stored in reduced form, in lower case and without spaces,
        // underscores or hyphens. "Find-Similar" would become "findsimilar", differ from itself
        // and fail.
        QCOMPARE(spelling, spelling.toLower().remove(QRegularExpression(QStringLiteral("[\\s_-]"))));
        for (const WorkTaskRow &other : WorkTask::rows()) {
            // One spelling under two tasks would leave open which task is meant.
            QVERIFY2(other.task == row.task || !other.spellings.contains(spelling), qPrintable(spelling));
        }
    }
}

// Builds the expected menu from the kinds listed in each row, in table order. The order of the
// rows is therefore also the order of the choices, and moving a row changes the menus.
void MediaModelTest::choicesFollowTheTaskRows()
{
    for (const MediaKind kind : MediaKind::allCases()) {
        QList<WorkTask> offered;
        for (const WorkTaskRow &row : WorkTask::rows()) {
            if (row.kinds.contains(kind)) {
                offered.append(row.task);
            }
        }
        QCOMPARE(WorkTask::choices(kind), offered);
    }
}

void MediaModelTest::formatTables()
{
    // Both lists follow the order of allCases(), entry by entry. A new format needs its title and
    // its extension at the same position.
    const QStringList titles{"JPEG", "PNG", "HEIC", "TIFF", "WebP", "BMP", "GIF",  "AVIF", "PDF",
                             "MP4",  "MOV", "MKV",  "WebM", "AVI",  "M4V", "MPEG", "WMV"};
    const QStringList extensions{"jpg", "png", "heic", "tiff", "webp", "bmp", "gif", "avif", "pdf",
                                 "mp4", "mov", "mkv",  "webm", "avi",  "m4v", "mpg", "wmv"};
    // Comes before the loop because a failure ends the test here, before an index could run past
    // the end of a list.
    QCOMPARE(qsizetype(OutputFormat::allCases().size()), titles.size());
    for (size_t i = 0; i < OutputFormat::allCases().size(); ++i) {
        const OutputFormat format = OutputFormat::allCases()[i];
        QCOMPARE(format.displayName(), titles[qsizetype(i)]);
        QCOMPARE(format.fileExtension(), extensions[qsizetype(i)]);
        QCOMPARE(OutputFormat::fromRawValue(format.rawValue()), std::optional<OutputFormat>(format));
    }
    // Raw value, title and extension are three different texts: this format has "jpeg", "JPEG" and
    // "jpg".
    QCOMPARE(OutputFormat(OutputFormat::jpeg).rawValue(), QStringLiteral("jpeg"));
}

void MediaModelTest::formatsPerKind()
{
    using F = OutputFormat;
    // TIFF, BMP and AVIF are known formats but are not offered for photos.
    QCOMPARE(OutputFormat::formats(MediaKind::photo),
             (QList<F>{F::jpeg, F::png, F::heic, F::webp, F::gif, F::pdf}));
    QCOMPARE(OutputFormat::formats(MediaKind::video),
             (QList<F>{F::mp4, F::mov, F::mkv, F::webm, F::avi, F::m4v, F::mpeg, F::wmv}));
    // A PDF can only become pictures, so PDF itself is missing from this list.
    QCOMPARE(OutputFormat::formats(MediaKind::pdf), (QList<F>{F::jpeg, F::png, F::heic, F::webp, F::gif}));
}

void MediaModelTest::matchingFormat_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<std::optional<OutputFormat>>("format");
    // Wraps a format in the optional type that the column requires.
    const auto some = [](OutputFormat f) { return std::optional<OutputFormat>(f); };
    QTest::addRow("jpg") << "a.jpg" << some(OutputFormat::jpeg);
    QTest::addRow("JPEG") << "a.JPEG" << some(OutputFormat::jpeg);
    // Several extensions can lead to one format: heif gives HEIC, tif gives TIFF, and mpe and mpg
    // both give MPEG.
    QTest::addRow("heif") << "a.heif" << some(OutputFormat::heic);
    QTest::addRow("tif") << "a.tif" << some(OutputFormat::tiff);
    QTest::addRow("mpe") << "a.mpe" << some(OutputFormat::mpeg);
    QTest::addRow("mpg") << "a.mpg" << some(OutputFormat::mpeg);
    // PDF is an output format, yet a PDF file has no matching one and gives the same empty result
    // as an unknown extension.
    QTest::addRow("pdf gives none") << "a.pdf" << std::optional<OutputFormat>();
    QTest::addRow("unknown") << "a.txt" << std::optional<OutputFormat>();
}

void MediaModelTest::matchingFormat()
{
    QFETCH(QString, path);
    QFETCH(std::optional<OutputFormat>, format);
    QCOMPARE(OutputFormat::matching(path), format);
}

// There are three outcomes. A format offered for the kind comes back as it is, a known format that
// is not offered becomes JPEG or, for videos, MP4, and a text that is no raw value gives nothing.
void MediaModelTest::rememberedFormat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<MediaKind>("kind");
    QTest::addColumn<std::optional<OutputFormat>>("format");
    const auto some = [](OutputFormat f) { return std::optional<OutputFormat>(f); };
    QTest::addRow("tiff for photos") << "tiff" << MediaKind(MediaKind::photo) << some(OutputFormat::jpeg);
    QTest::addRow("gif for PDFs") << "gif" << MediaKind(MediaKind::pdf) << some(OutputFormat::gif);
    // The stored text is the raw value "jpeg". The extension "jpg" is not recognised and does not
    // fall back to JPEG either.
    QTest::addRow("extension is no raw value")
        << "jpg" << MediaKind(MediaKind::photo) << std::optional<OutputFormat>();
    QTest::addRow("video format for photos")
        << "mkv" << MediaKind(MediaKind::photo) << some(OutputFormat::jpeg);
    // PDF is offered for photos but not for PDFs, so the kind decides whether the remembered
    // format stands.
    QTest::addRow("pdf for PDFs") << "pdf" << MediaKind(MediaKind::pdf) << some(OutputFormat::jpeg);
    QTest::addRow("photo format for videos")
        << "png" << MediaKind(MediaKind::video) << some(OutputFormat::mp4);
    // Raw values are compared exactly, unlike file extensions, where "JPEG" and "jpg" are both
    // accepted.
    QTest::addRow("case matters") << "PNG" << MediaKind(MediaKind::photo) << std::optional<OutputFormat>();
}

void MediaModelTest::rememberedFormat()
{
    QFETCH(QString, text);
    QFETCH(MediaKind, kind);
    QFETCH(std::optional<OutputFormat>, format);
    QCOMPARE(OutputFormat::remembered(text, kind), format);
}

void MediaModelTest::sizeUnitBytes_data()
{
    QTest::addColumn<SizeUnit>("unit");
    QTest::addColumn<double>("value");
    QTest::addColumn<std::optional<qint64>>("bytes");
    // The units are decimal: 1.5 × 1,000,000 gives 1,500,000 bytes.
    QTest::addRow("1.5 MB") << SizeUnit(SizeUnit::megabytes) << 1.5 << std::optional<qint64>(1'500'000);
    // 0.0005 × 1,000 is 0.5 and becomes 1 byte. In the next row 0.4 becomes 0, which is still a
    // value and not an empty result.
    QTest::addRow("half rounds up") << SizeUnit(SizeUnit::kilobytes) << 0.0005 << std::optional<qint64>(1);
    QTest::addRow("below half rounds down")
        << SizeUnit(SizeUnit::kilobytes) << 0.0004 << std::optional<qint64>(0);
    QTest::addRow("2 GB") << SizeUnit(SizeUnit::gigabytes) << 2.0 << std::optional<qint64>(2'000'000'000);
    // 10^12 × 10^9 is 10^21, while a signed 64-bit number ends near 9.2 × 10^18. The result must
    // be empty, because converting such a double to an integer is undefined.
    QTest::addRow("too large for 64 bits")
        << SizeUnit(SizeUnit::gigabytes) << 1e12 << std::optional<qint64>();
    QTest::addRow("infinite") << SizeUnit(SizeUnit::megabytes) << qInf() << std::optional<qint64>();
}

void MediaModelTest::sizeUnitBytes()
{
    QFETCH(SizeUnit, unit);
    QFETCH(double, value);
    QFETCH(std::optional<qint64>, bytes);
    QCOMPARE(unit.bytes(value), bytes);
    // Does not depend on the row. Kilobytes can be converted but are not among the choices for
    // reducing a size.
    QCOMPARE(SizeUnit::reduceOptions(), (QList<SizeUnit>{SizeUnit::megabytes, SizeUnit::gigabytes}));
}

void MediaModelTest::cropBox_data()
{
    QTest::addColumn<PhotoCrop>("crop");
    QTest::addColumn<qint64>("width");
    QTest::addColumn<qint64>("height");
    QTest::addColumn<std::optional<PhotoCropBox>>("box");
    // The numbers are the left edge, the top edge, the width and the height, in pixels.
    const auto box = [](qint64 x, qint64 y, qint64 w, qint64 h) {
        return std::optional<PhotoCropBox>(PhotoCropBox{x, y, w, h});
    };
    const std::optional<PhotoCropBox> none;
    // The height stays at 3000 and the width shrinks to match. The 1000 spare columns are split
    // evenly, so the box starts at 500.
    QTest::addRow("4000x3000 square")
        << PhotoCrop(PhotoCrop::oneToOne) << qint64(4000) << qint64(3000) << box(500, 0, 3000, 3000);
    // 3000 × 800 / 1100 is 2181.8, rounded to 2182. The remaining 1818 columns give a left edge of
    // 909.
    QTest::addRow("4000x3000 800:1100")
        << PhotoCrop(PhotoCrop::ratio800x1100) << qint64(4000) << qint64(3000) << box(909, 0, 2182, 3000);
    // No box means that there is nothing to cut off, so a picture that already has the ratio is
    // not cropped.
    QTest::addRow("already square") << PhotoCrop(PhotoCrop::oneToOne) << qint64(3000) << qint64(3000) << none;
    QTest::addRow("3000x3000 950") << PhotoCrop(PhotoCrop::ratio950) << qint64(3000) << qint64(3000)
                                   << box(75, 0, 2850, 3000);
    // This picture is taller than 800:1000, so the width stays and the height becomes 3000 × 1000
    // / 800 = 3750. Half of the spare 250 rows lies above the box.
    QTest::addRow("3000x4000 800") << PhotoCrop(PhotoCrop::ratio800) << qint64(3000) << qint64(4000)
                                   << box(0, 125, 3000, 3750);
    // Of 999 spare rows half would be 499.5, and the offset is rounded down to 499.
    QTest::addRow("1x1000 square") << PhotoCrop(PhotoCrop::oneToOne) << qint64(1) << qint64(1000)
                                   << box(0, 499, 1, 1);
    QTest::addRow("1000x1 square") << PhotoCrop(PhotoCrop::oneToOne) << qint64(1000) << qint64(1)
                                   << box(499, 0, 1, 1);
    QTest::addRow("off") << PhotoCrop(PhotoCrop::off) << qint64(4000) << qint64(3000) << none;
    // Sizes of zero or less give no box, so they must be caught before a ratio is computed from
    // them.
    QTest::addRow("zero width") << PhotoCrop(PhotoCrop::oneToOne) << qint64(0) << qint64(10) << none;
    QTest::addRow("negative height") << PhotoCrop(PhotoCrop::oneToOne) << qint64(10) << qint64(-1) << none;
    // The exact width would be 0.8 pixels and becomes 1. The box would then be the whole picture,
    // so there is none.
    QTest::addRow("1x1 any ratio") << PhotoCrop(PhotoCrop::ratio800) << qint64(1) << qint64(1) << none;
}

void MediaModelTest::cropBox()
{
    QFETCH(PhotoCrop, crop);
    QFETCH(qint64, width);
    QFETCH(qint64, height);
    QFETCH(std::optional<PhotoCropBox>, box);
    QCOMPARE(crop.box(width, height), box);
}

// Label and raw value are separate texts. The label is what is shown, while the raw value leads
// back to the crop, and the last line makes sure that a label is not accepted in its place.
void MediaModelTest::cropRawValuesRoundTrip()
{
    const QStringList labels{"Off", "1:1", "950:1000", "900:1000", "850:1000", "800:1000", "800:1100"};
    for (size_t i = 0; i < PhotoCrop::allCases().size(); ++i) {
        const PhotoCrop crop = PhotoCrop::allCases()[i];
        QCOMPARE(crop.label(), labels[qsizetype(i)]);
        QCOMPARE(PhotoCrop::fromRawValue(crop.rawValue()), std::optional<PhotoCrop>(crop));
    }
    QCOMPARE(PhotoCrop::fromRawValue(u"ratio800x1100"), std::optional<PhotoCrop>(PhotoCrop::ratio800x1100));
    QVERIFY(!PhotoCrop::fromRawValue(u"1:1"));
}

void MediaModelTest::pixelSizeReadsStoredGrid()
{
    const QString folder = FixtureTree::freshFolder();
    // A photo stored 40x30 whose tag says "rotate 90": the stored grid is what counts.
    const QString rotated =
        TestMedia::writeImage(QDir(folder).filePath("rotated.jpg"), 40, 30, {.orientation = 6});
    QCOMPARE(PhotoCrop::pixelSize(rotated), std::optional<PixelSize>(PixelSize{40, 30}));
    // Repeats the check with a second file format, an alpha channel and an uneven size, so swapped
    // sides would show.
    const QString png = TestMedia::writeImage(QDir(folder).filePath("alpha.png"), 7, 5, {.alpha = true});
    QCOMPARE(PhotoCrop::pixelSize(png), std::optional<PixelSize>(PixelSize{7, 5}));
}

void MediaModelTest::pixelSizeOfNonImages_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents");
    // The name promises a picture and the contents are text, so the size must come from the
    // contents.
    QTest::addRow("text named .png") << "fake.png" << QByteArray("just some text\n");
    QTest::addRow("empty file") << "empty.jpg" << QByteArray();
    // The segment announces 16 bytes, but the file ends after the letters JFIF, before any header
    // that could give a size.
    QTest::addRow("truncated JPEG header") << "cut.jpg" << QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10);
}

void MediaModelTest::pixelSizeOfNonImages()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    const QString path = FixtureTree::writeFile(FixtureTree::freshFolder(), name, contents);
    QCOMPARE(PhotoCrop::pixelSize(path), std::optional<PixelSize>());
    // A path without a file gives the same empty result as an unreadable picture.
    QCOMPARE(PhotoCrop::pixelSize(path + QStringLiteral(".missing")), std::optional<PixelSize>());
}

void MediaModelTest::itemStatusGroups()
{
    // The three lists below follow this order, one entry for each status.
    const ItemStatus statuses[] = {ItemStatus::queued(), ItemStatus::converting(0.5), ItemStatus::succeeded(),
                                   ItemStatus::failed(Phrase::verbatim(QStringLiteral("x"))),
                                   ItemStatus::skipped(Phrase::verbatim(QStringLiteral("y")))};
    // The groups are not a partition: a skipped item counts both as waiting and as done. A failed
    // item is waiting but not done.
    const bool waiting[] = {true, false, false, true, true};
    const bool busy[] = {false, true, false, false, false};
    const bool done[] = {false, false, true, false, true};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(statuses[i].isWaiting(), waiting[i]);
        QCOMPARE(statuses[i].isBusy(), busy[i]);
        QCOMPARE(statuses[i].isDone(), done[i]);
    }
    QCOMPARE(ItemStatus::converting(0.25), ItemStatus::converting(0.25));
    // Progress is part of the comparison, so two converting states differ when their fractions do.
    QVERIFY(ItemStatus::converting(0.25) != ItemStatus::converting(0.5));
    QVERIFY(ItemStatus::failed(Phrase::verbatim(QStringLiteral("a"))) !=
            ItemStatus::failed(Phrase::verbatim(QStringLiteral("b"))));
    // Same text but a different kind of status: the message alone does not make two statuses
    // equal.
    QVERIFY(ItemStatus::failed(Phrase::verbatim(QStringLiteral("a"))) !=
            ItemStatus::skipped(Phrase::verbatim(QStringLiteral("a"))));
}

void MediaModelTest::itemIdentityIsTheId()
{
    MediaItem item;
    item.url = "/p/a.jpg";
    // A new item starts out queued and without any result, message or subtitle.
    QCOMPARE(item.status, ItemStatus::queued());
    QVERIFY(!item.outputBytes && !item.outputURL && item.outputURLs.isEmpty() && !item.errorMessage &&
            !item.subtitleURL);
    // The copy takes over the identity along with the fields. Changing its status and path
    // afterwards must not turn it into another item.
    MediaItem changed = item;
    changed.status = ItemStatus::succeeded();
    changed.displayPath = "other";
    QCOMPARE(changed, item);
    // Equal items must have equal hashes, or a hash table could not find an item again after its
    // status changed.
    QCOMPARE(qHash(changed), qHash(item));
    MediaItem fresh;
    fresh.url = item.url;
    // Two items made separately for the same file are different, so the path does not identify an
    // item.
    QVERIFY(fresh != item);
}

void MediaModelTest::errorTexts_data()
{
    QTest::addColumn<ErrorFactory>("make");
    QTest::addColumn<QString>("text");
    QTest::addRow("unsupported") << ErrorFactory([] {
        // The sentence is built from the format's display name, hence "WebM" and not the raw
        // value.
        return ConversionError::unsupportedFormat(OutputFormat::webm);
    }) << "Cannot write WebM with the current engine.";
    QTest::addRow("unreadable") << ErrorFactory([] { return ConversionError::unreadableFile("a b.jpg"); })
                                << "Could not read a b.jpg.";
    // The encode and probe errors show the text they are given without adding anything to it.
    QTest::addRow("encode") << ErrorFactory([] {
        return ConversionError::encodeFailed("Could not crop the photo.");
    }) << "Could not crop the photo.";
    QTest::addRow("probe") << ErrorFactory([] { return ConversionError::probeFailed("No video stream."); })
                           << "No video stream.";
    QTest::addRow("cancelled") << ErrorFactory([] { return ConversionError::cancelled(); })
                               << "Conversion cancelled.";
    QTest::addRow("engine") << ErrorFactory([] { return ConversionError::missingEngine(); })
                            << "No conversion engine is available.";
    QTest::addRow("folder") << ErrorFactory([] { return ConversionError::noOutputFolder(); })
                            << "Choose an output folder first.";
    QTest::addRow("writable") << ErrorFactory([] { return ConversionError::outputNotWritable(); })
                              << "The output folder is not writable.";
}

void MediaModelTest::errorTexts()
{
    QFETCH(ErrorFactory, make);
    QFETCH(QString, text);
    const ConversionError error = make();
    QCOMPARE(error.errorDescription(), text);
    // what() must carry the same sentence, in UTF-8, for code that only knows the standard
    // exception.
    QCOMPARE(QString::fromUtf8(error.what()), text);
    QVERIFY(error == error);
    // Both errors show the same text "a", so the comparison has to look at the kind of error too.
    // The next check does the same for the format within one kind.
    QVERIFY(!(ConversionError::encodeFailed("a") == ConversionError::probeFailed("a")));
    QVERIFY(!(ConversionError::unsupportedFormat(OutputFormat::png) ==
              ConversionError::unsupportedFormat(OutputFormat::gif)));
}
