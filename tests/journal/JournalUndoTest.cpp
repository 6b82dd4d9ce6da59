/*
 * Runs undo against real files: a test writes a fixture folder, records trash moves or outputs
 * under one operation, then undoes it and compares the folder, the Trash and the notice text. An
 * operation goes through begin, the moves or writes, setItemCount and finish, and its id is what
 * undo and entry are asked about afterwards. The tests share the home Trash, emptied before each
 * of them, and the installed output journal, taken out after each. The notice test at the end
 * fills a report by hand and needs no journal.
 */
#include "JournalUndoTest.h"

#include "FixtureTree.h"
#include "Journal.h"
#include "JournalFixture.h"
#include "JournalTexts.h"
#include "OutputIO.h"
#include "OutputJournal.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <fcntl.h>
#include <unistd.h>

using namespace JournalFixture;

namespace {

Journal::Operation removal()
{
    // The three texts stay empty because the title of a removal shows only its count, as in "Move
    // 3 copies to the Trash".
    return Journal::Operation{OperationKind::removal, {}, {}, {}};
}

Journal::Operation run()
{
    // These texts end up in the title: with an item count of 3 they give "Convert 3 photos to
    // PNG".
    return Journal::Operation{OperationKind::run, QStringLiteral("convert"), QStringLiteral("photo"),
                              QStringLiteral("png")};
}

// Trashes every named file of the folder as one removal; returns its operation.
qint64 trashAll(Journal &journal, const QString &folder, const QStringList &names)
{
    // The id has to exist before the first move, since each move is recorded under it.
    const qint64 operation = journal.begin(removal());
    for (const QString &name : names) {
        journal.moveToTrash(operation, QDir(folder).filePath(name));
    }
    // The title takes its number from this count, not from the files that were really moved.
    journal.setItemCount(operation, int(names.size()));
    journal.finish(operation);
    return operation;
}

} // namespace

// The tests compare whole Trash listings and look entries up by exact name, so anything left by an
// earlier test would upset them.
void JournalUndoTest::init()
{
    emptyHomeTrash();
}

void JournalUndoTest::cleanup()
{
    // The installed pointer comes from a Journal that is local to one test and gone by now.
    // Clearing it keeps later writes from reaching it, also when a failed check ended the test
    // early.
    OutputJournal::install(nullptr);
}

void JournalUndoTest::removalUndoPutsEveryFileBack()
{
    Journal journal(journalFolder());
    const QString folder = FixtureTree::freshFolder(QStringLiteral("photos"));
    // The space and the accented letters make the names differ from their escaped form in the
    // Trash record; the record of "b copy.jpg" is checked below.
    const QStringList names{QStringLiteral("a.jpg"), QStringLiteral("b copy.jpg"), QStringLiteral("été.jpg")};
    const QMap<QString, QByteArray> written = writeFiles(folder, names);
    // A name that is not UTF-8 goes and comes back byte for byte.
    const QByteArray odd = QFile::encodeName(folder) + "/caf\xe9.jpg";
    {
        // The raw call takes the name as bytes. A QString could not carry the lone byte E9
        // unchanged. O_EXCL makes the open fail if the name is already there.
        const int fd = ::open(odd.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "odd", 3), ssize_t(3));
        ::close(fd);
    }
    const qint64 operation = trashAll(journal, folder, names);
    // The fourth file joins the operation after it was finished, and undo must still cover it. The
    // item count stays at 3, which is why 4 files are restored while the title speaks of 3 copies.
    journal.moveToTrash(operation, odd);
    QCOMPARE(namesIn(folder), QStringList());
    QString mismatch;
    // The helper is given the Trash folder itself, one level above its files folder. The 4 entries
    // are the three names and the odd one.
    QCOMPARE(trashContents(homeTrashFiles() + QStringLiteral("/.."), &mismatch).size(), 4);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    const QByteArray info = readAll(homeTrashInfo() + QStringLiteral("/b copy.jpg.trashinfo"));
    // The expected folder is escaped here for spaces only, so this holds as long as the fixture
    // path has no other character that needs an escape.
    QVERIFY2(info.contains("Path=" + QFile::encodeName(folder).replace(" ", "%20") + "/b%20copy.jpg\n"),
             info.constData());

    const UndoReport report = journal.undo(operation);
    QCOMPARE(report.refusal, UndoReport::Refusal::none);
    QCOMPARE(report.restored, 4);
    for (const QString &name : names) {
        QCOMPARE(readAll(QDir(folder).filePath(name)), written.value(name));
    }
    QVERIFY(::access(odd.constData(), F_OK) == 0);
    QCOMPARE(namesIn(homeTrashFiles()), QStringList());
    QCOMPARE(namesIn(homeTrashInfo()), QStringList());
    QCOMPARE(JournalTexts::undoNotice(report).english(), QStringLiteral("Restored 4 files from the Trash."));
    // The undone operation stays in the journal, but is marked and can't be undone a second time.
    QVERIFY(journal.entry(operation)->undone);
    QVERIFY(!journal.entry(operation)->canUndo);

    // The undo is an operation of its own: undoing it moves the files back to the Trash.
    QVERIFY(report.operation);
    // The title of an undo wraps the title of the operation it reversed, count included.
    QCOMPARE(JournalTexts::title(*journal.entry(*report.operation)).english(),
             QStringLiteral("Undo \u201CMove 3 copies to the Trash\u201D"));
    const UndoReport again = journal.undo(*report.operation);
    QCOMPARE(again.movedToTrash, 4);
    QCOMPARE(namesIn(folder), QStringList());
    QCOMPARE(namesIn(homeTrashFiles()).size(), 4);
}

// The first column picks what happens to the file between trashing and undo; the second is the
// whole notice expected. The last three rows share one notice, because in each of them the
// recorded entry can no longer be found as it was.
void JournalUndoTest::restoreConflicts_data()
{
    QTest::addColumn<QString>("conflict");
    QTest::addColumn<QString>("notice");
    QTest::addRow("name taken since")
        << QStringLiteral("taken")
        << QStringLiteral("Restored 1 file from the Trash. Its name was taken, so it "
                          "came back as photo (restored).jpg.");
    QTest::addRow("taken twice") << QStringLiteral("taken twice")
                                 << QStringLiteral(
                                        "Restored 1 file from the Trash. Its name was taken, so it came "
                                        "back as photo (restored 2).jpg.");
    QTest::addRow("parent removed")
        << QStringLiteral("parent removed")
        << QStringLiteral("Restored 1 file from the Trash. 1 missing folder was made again.");
    QTest::addRow("emptied from the Trash")
        << QStringLiteral("emptied") << QStringLiteral("photo.jpg is no longer in the Trash.");
    QTest::addRow("record names another path")
        << QStringLiteral("lying record") << QStringLiteral("photo.jpg is no longer in the Trash.");
    QTest::addRow("entry replaced by another file")
        << QStringLiteral("replaced") << QStringLiteral("photo.jpg is no longer in the Trash.");
}

void JournalUndoTest::restoreConflicts()
{
    QFETCH(QString, conflict);
    QFETCH(QString, notice);
    Journal journal(journalFolder());
    // Only the inner folder is deleted in the "parent removed" case while album stays, so undo has
    // exactly one folder to make again.
    const QString folder = FixtureTree::freshFolder(QStringLiteral("album")) + QStringLiteral("/Day 1");
    const QByteArray contents =
        writeFiles(folder, {QStringLiteral("photo.jpg")}).value(QStringLiteral("photo.jpg"));
    const qint64 operation = trashAll(journal, folder, {QStringLiteral("photo.jpg")});
    const QString original = folder + QStringLiteral("/photo.jpg");
    const QString entry = homeTrashFiles() + QStringLiteral("/photo.jpg");
    const QString info = homeTrashInfo() + QStringLiteral("/photo.jpg.trashinfo");

    // Both rows need the original name occupied. With "photo (restored).jpg" occupied too, the
    // next name to try is "photo (restored 2).jpg".
    if (conflict == QLatin1String("taken") || conflict == QLatin1String("taken twice")) {
        FixtureTree::writeFile(folder, QStringLiteral("photo.jpg"), "a new photo");
    }
    if (conflict == QLatin1String("taken twice")) {
        FixtureTree::writeFile(folder, QStringLiteral("photo (restored).jpg"), "restored before");
    }
    if (conflict == QLatin1String("parent removed")) {
        QVERIFY(QDir(folder).removeRecursively());
    }
    if (conflict == QLatin1String("emptied")) {
        QVERIFY(QFile::remove(entry));
        QVERIFY(QFile::remove(info));
    }
    // The trashed file itself stays untouched here; only its record now names another path. Undo
    // must neither restore it nor write to the path in the record.
    if (conflict == QLatin1String("lying record")) {
        QFile file(info);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[Trash Info]\nPath=/etc/passwd\nDeletionDate=2024-01-01T00:00:00\n");
    }
    // The record still names the right path, so a match on the path alone would bring back the
    // wrong file.
    if (conflict == QLatin1String("replaced")) {
        QVERIFY(QFile::remove(entry));
        FixtureTree::writeFile(homeTrashFiles(), QStringLiteral("photo.jpg"), "something else");
    }

    const UndoReport report = journal.undo(operation);
    QCOMPARE(JournalTexts::undoNotice(report).english(), notice);
    // The file that took the name must keep its contents; the trashed one comes back beside it.
    if (conflict == QLatin1String("taken")) {
        QCOMPARE(readAll(original), QByteArray("a new photo"));
        QCOMPARE(readAll(folder + QStringLiteral("/photo (restored).jpg")), contents);
    } else if (conflict == QLatin1String("taken twice")) {
        QCOMPARE(readAll(folder + QStringLiteral("/photo (restored).jpg")), QByteArray("restored before"));
        QCOMPARE(readAll(folder + QStringLiteral("/photo (restored 2).jpg")), contents);
    } else if (conflict == QLatin1String("parent removed")) {
        QCOMPARE(readAll(original), contents);
    } else {
        // Nothing is restored from an entry that is not the one recorded, and nothing lands
        // where a lying record points.
        QVERIFY(!QFileInfo::exists(original));
        QVERIFY(!journal.entry(operation)->canUndo);
    }
}

void JournalUndoTest::outputUndoKeepsAnEditedOutput()
{
    Journal journal(journalFolder());
    // This must come before the writes: OutputIO::write is given neither the journal nor the
    // operation, so the installed journal is its only way to record an output.
    OutputJournal::install(&journal.outputs());
    const QString folder = FixtureTree::freshFolder(QStringLiteral("outputs"));
    const qint64 operation = journal.begin(run());
    // The path that write returns is kept for the checks, as that is where the output was saved.
    const QString first = OutputIO::write(QByteArray("first output"), folder + QStringLiteral("/a.png"));
    const QString second = OutputIO::write(QByteArray("second output"), folder + QStringLiteral("/b.png"));
    const QString third = OutputIO::write(QByteArray("third output"), folder + QStringLiteral("/c.png"));
    journal.setItemCount(operation, 3);
    QVERIFY(journal.finish(operation));
    QCOMPARE(journal.entry(operation)->fileCount, 3);
    QCOMPARE(JournalTexts::title(*journal.entry(operation)).english(),
             QStringLiteral("Convert 3 photos to PNG"));

    // One output is edited after it was saved, and keeps its place; another is gone.
    {
        // Appending leaves the file under its name and changes only its contents, so undo can't
        // judge by the name being there.
        QFile edited(second);
        QVERIFY(edited.open(QIODevice::Append));
        edited.write(" with an edit");
    }
    QVERIFY(QFile::remove(third));

    const UndoReport report = journal.undo(operation);
    // Each output meets another outcome: a.png is moved, b.png is kept and c.png is missing. The
    // notice has a sentence for each.
    QCOMPARE(JournalTexts::undoNotice(report).english(),
             QStringLiteral(
                 "Moved 1 file to the Trash. b.png changed since it was saved, so it was kept. c.png is "
                 "no longer where it was saved."));
    QVERIFY(!QFileInfo::exists(first));
    QCOMPARE(readAll(second), QByteArray("second output with an edit"));
    QCOMPARE(readAll(homeTrashFiles() + QStringLiteral("/a.png")), QByteArray("first output"));
    // The operation counts as used up even though b.png was left in place.
    QVERIFY(!journal.entry(operation)->canUndo);

    // The output's undo is undone from the Trash it went to.
    const UndoReport back = journal.undo(*report.operation);
    QCOMPARE(back.restored, 1);
    QCOMPARE(readAll(first), QByteArray("first output"));
}

void JournalUndoTest::undoAfterARestart()
{
    const QString journalPath = journalFolder();
    const QString folder = FixtureTree::freshFolder(QStringLiteral("restart"));
    const QMap<QString, QByteArray> written =
        writeFiles(folder, {QStringLiteral("x.jpg"), QStringLiteral("y.jpg")});
    // The id is kept outside the block, because the second journal has to find the operation by
    // it.
    qint64 operation = 0;
    {
        // The block closes the first journal before the second opens the same folder, as a restart
        // would.
        Journal first(journalPath);
        operation = trashAll(first, folder, written.keys());
    }
    Journal second(journalPath);
    // Recovery has to leave a finished operation alone, still undoable and with its files still in
    // the Trash.
    second.recover();
    QCOMPARE(second.latestUndoable()->id, operation);
    QCOMPARE(second.undo(operation).restored, 2);
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        QCOMPARE(readAll(QDir(folder).filePath(it.key())), it.value());
    }
    // The journal is for its owner alone.
    QCOMPARE(QFile::permissions(journalPath + QStringLiteral("/journal.sqlite")),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

void JournalUndoTest::latestSkipsUndosAndUndoneOperations()
{
    Journal journal(journalFolder());
    const QString folder = FixtureTree::freshFolder(QStringLiteral("latest"));
    writeFiles(folder, {QStringLiteral("1.jpg"), QStringLiteral("2.jpg")});
    const qint64 older = trashAll(journal, folder, {QStringLiteral("1.jpg")});
    const qint64 newer = trashAll(journal, folder, {QStringLiteral("2.jpg")});
    QCOMPARE(journal.latestUndoable()->id, newer);
    QCOMPARE(JournalTexts::undoCommand(journal.latestUndoable()).english(),
             QStringLiteral("Undo \u201CMove 1 copy to the Trash\u201D"));
    // This undo is itself recorded, later than both removals, so the newest operation is no longer
    // the one to offer.
    journal.undo(newer);
    // Ctrl+Z walks back: the undo just made is not what it undoes next.
    QCOMPARE(journal.latestUndoable()->id, older);
    journal.undo(older);
    // With nothing left to undo the result is empty, and undoCommand then gives the bare word
    // without a title.
    QVERIFY(!journal.latestUndoable());
    QCOMPARE(JournalTexts::undoCommand(journal.latestUndoable()).english(), QStringLiteral("Undo"));
    // An operation already undone and an id that was never given out are refused for different
    // reasons.
    QCOMPARE(journal.undo(older).refusal, UndoReport::Refusal::nothingToUndo);
    QCOMPARE(journal.undo(9999).refusal, UndoReport::Refusal::unknown);
    // An operation that changed nothing is not kept.
    const qint64 empty = journal.begin(removal());
    // The false result tells the caller that the entry is gone, so the id must not be used
    // afterwards.
    QVERIFY(!journal.finish(empty));
    QVERIFY(!journal.entry(empty));
}

void JournalUndoTest::keepsHundredOperationsOrThirtyDays()
{
    Journal journal(journalFolder());
    const QString folder = FixtureTree::freshFolder(QStringLiteral("prune"));
    // The journal reads this variable through the reference captured below, so each new value of
    // now moves its clock without another setClock call.
    QDateTime now = QDateTime::currentDateTimeUtc().addDays(-400);
    journal.setClock([&now] { return now; });
    QStringList names;
    for (int i = 0; i < 130; ++i) {
        names.append(QStringLiteral("%1.jpg").arg(i));
    }
    writeFiles(folder, names);
    // 20 operations a year ago, then 110 in the last ten days.
    for (int i = 0; i < 130; ++i) {
        // Operations 0 to 19 stay about 400 days back. From 20 to 129 the clock starts ten days
        // ago, which makes 110 recent ones.
        if (i == 20) {
            now = QDateTime::currentDateTimeUtc().addDays(-10);
        }
        // One minute between operations gives each its own time, so which ones are newest is
        // clear.
        now = now.addSecs(60);
        trashAll(journal, folder, {names.at(i)});
    }
    now = QDateTime::currentDateTimeUtc();
    // Old entries are dropped during recovery, so the count is checked only after this call.
    journal.recover();
    // Those of the last 30 days all stay, though more than 100; the year-old ones go.
    QCOMPARE(journal.entries().size(), 110);
    // The recent operations are now about 10 + 25 = 35 days old. None is saved by its age any
    // more, and the limit of 100 cuts 110 down.
    now = now.addDays(25);
    journal.recover();
    // 35 days on, the newest hundred stay.
    QCOMPARE(journal.entries().size(), 100);
}

void JournalUndoTest::undoNoticeTexts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("notice");
    QTest::addRow("one") << 1 << QStringLiteral("a.jpg is no longer in the Trash.");
    QTest::addRow("two") << 2 << QStringLiteral("a.jpg and b.jpg are no longer in the Trash.");
    QTest::addRow("three") << 3 << QStringLiteral("a.jpg, b.jpg and c.jpg are no longer in the Trash.");
    // Seven names are shortened to the first two and 7 - 2 = 5 more, while three are still written
    // out in full.
    QTest::addRow("many") << 7 << QStringLiteral("a.jpg, b.jpg and 5 more are no longer in the Trash.");
}

void JournalUndoTest::undoNoticeTexts()
{
    QFETCH(int, count);
    QFETCH(QString, notice);
    UndoReport report;
    for (int i = 0; i < count; ++i) {
        // Index 0 gives a.jpg, 1 gives b.jpg and so on, which are the names the expected notices
        // hold. Names are stored as bytes, like file names on disk.
        report.notInTrash.append(QByteArray(1, char('a' + i)) + ".jpg");
    }
    QCOMPARE(JournalTexts::undoNotice(report).english(), notice);
}
