/*
 * Checks which size goal and crop the rules hand on for the opened task, and how a renamed copy is
 * written. The first tests set options on an AppState with a fake panel presenter and compare what
 * options() holds with what rules() gives out. The copy tests need no AppState: they write a file
 * into a fresh folder, wrap it in a MediaItem, run ConversionRun::copyForRename to its end through
 * copy() and then read the folder back.
 */
#include "AppStateOutputTest.h"

#include "AppState.h"
#include "ConversionRun.h"
#include "TaskOptions.h"
#include "TaskRules.h"
#include "ConversionError.h"
#include "FakePanelPresenter.h"
#include "FileSizeLimit.h"
#include "FixtureTree.h"
#include "SessionFixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

using SessionFixture::addFiles;
using SessionFixture::namesOf;

namespace {

// A missing file can be wrapped too: QFileInfo::size() gives 0 for a path that does not exist.
MediaItem itemFor(const QString &path, const QString &displayPath)
{
    MediaItem item;
    item.url = path;
    item.displayPath = displayPath;
    item.originalBytes = QFileInfo(path).size();
    return item;
}

// A file that cannot be opened reads as empty, so comparing with non-empty bytes also fails when
// the file is missing.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Looks at the whole temporary folder, whichever test or process wrote the file.
QStringList temporaryLeftovers()
{
    return QDir(QDir::tempPath()).entryList({QStringLiteral("brevlin-*")}, QDir::Files);
}

// What one copy gave: its outcome, or what it threw.
struct CopyResult
{
    // Empty exactly when failure is set; copy() relies on this when it dereferences the outcome.
    std::optional<ConversionOutcome> outcome;
    std::exception_ptr failure;
};

// QCoro::waitFor never returns when the awaited task throws, so the failure is caught in here.
QCoro::Task<CopyResult> attemptCopy(MediaItem item, QString fileName, std::optional<QString> outputRoot)
{
    try {
        // The parameters are taken by value, so they live in this coroutine's frame and stay valid
        // while the copy is suspended.
        QCoro::Task<ConversionOutcome> copying = ConversionRun::copyForRename(item, fileName, outputRoot);
        ConversionOutcome outcome = co_await copying;
        co_return CopyResult{outcome, nullptr};
    } catch (...) {
        // The exception pointer keeps the exception alive beyond this handler, so it can be thrown
        // again outside the coroutine.
        co_return CopyResult{std::nullopt, std::current_exception()};
    }
}

// Runs the copy to its end and rethrows what it threw.
ConversionOutcome copy(const MediaItem &item, const QString &fileName,
                       const std::optional<QString> &outputRoot)
{
    // waitFor() runs an event loop until the task is done, so events are handled during the copy.
    CopyResult result = QCoro::waitFor(attemptCopy(item, fileName, outputRoot));
    if (result.failure) {
        // Rethrowing keeps the exception's own type, which is what lets the tests catch a
        // ConversionError.
        std::rethrow_exception(result.failure);
    }
    return *result.outcome;
}

} // namespace

void AppStateOutputTest::init()
{
    // Qt Test calls init() before each test function and each data row, so the rows do not build
    // on one another.
    SessionFixture::forgetPreferences();
}

void AppStateOutputTest::targetBytes_data()
{
    QTest::addColumn<QString>("task");
    QTest::addColumn<bool>("sizeEnabled");
    QTest::addColumn<QString>("text");
    // target is what the options hold, outputTarget what the rules hand on; the two differ by
    // task.
    QTest::addColumn<qint64>("target");
    QTest::addColumn<qint64>("outputTarget");

    // Stands for an empty optional, matching value_or(-1) in the test; no real size is negative.
    const qint64 none = -1;
    // The comma counts as a decimal sign and a megabyte as 1,000,000 bytes, so "1,5" gives
    // 1,500,000.
    QTest::addRow("convert, size on") << "convert" << true << "1,5" << qint64(1'500'000) << qint64(1'500'000);
    QTest::addRow("convert, size off") << "convert" << false << "1.5" << none << none;
    QTest::addRow("convert, no number") << "convert" << true << "abc" << none << none;
    // Reducing needs a goal whatever the switch says: the options report none, yet the rules still
    // hand on 2 × 1,000,000 bytes.
    QTest::addRow("reduce, size off") << "reduceSize" << false << "2" << none << qint64(2'000'000);
    QTest::addRow("reduce, size on") << "reduceSize" << true << "2" << qint64(2'000'000) << qint64(2'000'000);
    // Zero is no goal, even for the task that otherwise ignores the switch.
    QTest::addRow("reduce, zero") << "reduceSize" << false << "0" << none << none;
    // Crop and rename have no use for a size goal: the options keep theirs, but the rules hold it
    // back.
    QTest::addRow("crop") << "crop" << true << "2" << qint64(2'000'000) << none;
    QTest::addRow("rename") << "rename" << true << "2" << qint64(2'000'000) << none;
    QTest::addRow("no task") << "" << true << "2" << qint64(2'000'000) << none;
}

void AppStateOutputTest::targetBytes()
{
    QFETCH(QString, task);
    QFETCH(bool, sizeEnabled);
    QFETCH(QString, text);
    QFETCH(qint64, target);
    QFETCH(qint64, outputTarget);

    AppState state(std::make_shared<FakePanelPresenter>());
    addFiles(state, namesOf(MediaKind::photo, 1));
    // A text that names no task leaves the state without an open one, which is the case of the
    // last row.
    if (const std::optional<WorkTask> opened = WorkTask::fromRawValue(task)) {
        state.openTask(*opened);
    }
    state.options().setTargetSizeUnit(SizeUnit::megabytes);
    state.options().setSizeEnabled(sizeEnabled);
    state.options().setTargetSizeText(text);
    QCOMPARE(state.options().targetBytes().value_or(-1), target);
    QCOMPARE(state.rules().outputTargetBytes().value_or(-1), outputTarget);
}

void AppStateOutputTest::outputCrop()
{
    AppState state(std::make_shared<FakePanelPresenter>());
    // The crop is set once and then left alone, so the answers below can differ only through the
    // opened task.
    state.options().setPhotoCrop(PhotoCrop::oneToOne);
    addFiles(state, namesOf(MediaKind::photo, 1));
    QCOMPARE(state.rules().outputCrop(), PhotoCrop::off);
    state.openTask(WorkTask::convert);
    QCOMPARE(state.rules().outputCrop(), PhotoCrop::off);
    state.openTask(WorkTask::crop);
    QCOMPARE(state.rules().outputCrop(), PhotoCrop::oneToOne);
}

void AppStateOutputTest::copyForRenameNextToOriginal()
{
    const QString folder = FixtureTree::freshFolder();
    const QString original = FixtureTree::writeFile(folder, QStringLiteral("IMG_1.jpg"), "picture bytes");
    // The wanted name is taken, so the first copy has to move on to Trip_1-1.jpg and the second to
    // Trip_1-2.jpg, without touching this file.
    FixtureTree::writeFile(folder, QStringLiteral("Trip_1.jpg"), "taken");
    const MediaItem item = itemFor(original, QStringLiteral("IMG_1.jpg"));

    const ConversionOutcome first = copy(item, QStringLiteral("Trip_1.jpg"), std::nullopt);
    QCOMPARE(first.outputURL, folder + QStringLiteral("/Trip_1-1.jpg"));
    // "picture bytes" is 13 characters long.
    QCOMPARE(first.outputBytes, qint64(13));
    // A single copy is reported through outputURL alone.
    QVERIFY(first.outputURLs.isEmpty());
    QCOMPARE(contentsOf(first.outputURL), QByteArray("picture bytes"));
    QCOMPARE(contentsOf(folder + QStringLiteral("/Trip_1.jpg")), QByteArray("taken"));

    const ConversionOutcome second = copy(item, QStringLiteral("Trip_1.jpg"), std::nullopt);
    QCOMPARE(second.outputURL, folder + QStringLiteral("/Trip_1-2.jpg"));

    // Rename writes copies: the original stays where it was, as it was.
    QCOMPARE(contentsOf(original), QByteArray("picture bytes"));
    QVERIFY(temporaryLeftovers().isEmpty());
}

void AppStateOutputTest::copyForRenameIntoOutputFolder()
{
    const QString source = FixtureTree::freshFolder();
    const QString original = FixtureTree::writeFile(source, QStringLiteral("Holiday/Day 1/a.mp4"), "video");
    // Only the parent folder is made here, so the copy has to create the last folder itself.
    const QString root = FixtureTree::freshFolder(QStringLiteral("output")) + QStringLiteral("/not yet made");
    const MediaItem item = itemFor(original, QStringLiteral("Holiday/Day 1/a.mp4"));

    // Renamed copies go straight into the output folder, without the dropped folder's structure.
    const ConversionOutcome outcome = copy(item, QStringLiteral("Trip_1.mp4"), root);
    QCOMPARE(outcome.outputURL, root + QStringLiteral("/Trip_1.mp4"));
    QCOMPARE(contentsOf(outcome.outputURL), QByteArray("video"));
    QVERIFY(QFile::exists(original));
}

void AppStateOutputTest::copyForRenameUnreadableSource()
{
    const QString folder = FixtureTree::freshFolder();
    const MediaItem item = itemFor(folder + QStringLiteral("/gone.jpg"), QStringLiteral("gone.jpg"));
    try {
        copy(item, QStringLiteral("Trip_1.jpg"), std::nullopt);
        QFAIL("a missing source was copied");
    } catch (const ConversionError &error) {
        // The message names the item by its display path, not by the full path that was opened.
        QCOMPARE(error, ConversionError::unreadableFile(QStringLiteral("gone.jpg")));
        QCOMPARE(error.errorDescription(), QStringLiteral("Could not read gone.jpg."));
    }
    QVERIFY(!QFile::exists(folder + QStringLiteral("/Trip_1.jpg")));
    QVERIFY(temporaryLeftovers().isEmpty());
    // Hidden files are listed as well, so a half-made copy under a dotted name would show up.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());

    // A file that cannot be opened for reading is just as unreadable.
    const QString locked = FixtureTree::writeFile(folder, QStringLiteral("locked.jpg"), "secret");
    // Leaves only the right to write, so the file exists but opening it for reading is refused.
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    if (QFile(locked).open(QIODevice::ReadOnly)) {
        return; // Permissions do not bind this user (root).
    }
    try {
        copy(itemFor(locked, QStringLiteral("locked.jpg")), QStringLiteral("Trip_2.jpg"), std::nullopt);
        QFAIL("an unreadable source was copied");
    } catch (const ConversionError &error) {
        QCOMPARE(error.errorDescription(), QStringLiteral("Could not read locked.jpg."));
    }
    QVERIFY(temporaryLeftovers().isEmpty());
}

void AppStateOutputTest::copyForRenameThatCannotBeWritten()
{
    const QString folder = FixtureTree::freshFolder();
    // 65,536 bytes against a limit of 4,096, so the copy cannot be written in full.
    const QByteArray bytes(64 * 1024, 'v');
    const QString original = FixtureTree::writeFile(folder, QStringLiteral("holiday.mp4"), bytes);

    // The copy fails part-way with EFBIG, as on a full disk. The original is fine, so the row must
    // not say it could not be read.
    std::optional<ConversionError> failure;
    {
        const FileSizeLimit limit(4096);
        // A limit that did not take hold is reported here, not as a puzzling missing failure
        // below.
        QVERIFY(limit.applied());
        try {
            copy(itemFor(original, QStringLiteral("holiday.mp4")), QStringLiteral("Trip_1.mp4"),
                 std::nullopt);
        } catch (const ConversionError &error) {
            // Kept for after the block, so the result is compared once the limit object is gone.
            failure = error;
        }
    }
    QVERIFY(failure);
    QCOMPARE(failure->errorDescription(), QStringLiteral("The output folder is not writable."));
    // Neither Trip_1.mp4 nor a hidden partial file may be left beside the original.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("holiday.mp4")});
    QCOMPARE(contentsOf(original), bytes);
}

void AppStateOutputTest::copyForRenameWithoutExtension()
{
    const QString folder = FixtureTree::freshFolder();
    const QString original = FixtureTree::writeFile(folder, QStringLiteral("scan"), "pages");
    const ConversionOutcome outcome =
        copy(itemFor(original, QStringLiteral("scan")), QStringLiteral("Doc_1"), std::nullopt);
    // With no extension in the name, no dot or suffix may be added.
    QCOMPARE(outcome.outputURL, folder + QStringLiteral("/Doc_1"));
    QCOMPARE(outcome.outputBytes, qint64(5));
}
