/*
 * Runs sessions on real files with a real journal and the Trash folder, and checks that finished
 * work can be taken back. A test builds a Session, gets an operation by converting, by removing a
 * copy or by writing to the journal directly, then asks the history to undo it and compares
 * notices, names on disk and history entries. An accepted undo ends later than the call that
 * starts it, so the tests wait before looking at the disk. The installed output journal is a
 * global pointer into the session's journal and has to be cleared before that journal is
 * destroyed.
 */
#include "AppStateHistoryTest.h"

#include "ConversionRun.h"
#include "DuplicateCheck.h"
#include "FileViewer.h"
#include "FixtureTree.h"
#include "History.h"
#include "Journal.h"
#include "JournalTexts.h"
#include "Notices.h"
#include "OutputJournal.h"
#include "SessionFixture.h"
#include "TaskOptions.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <filesystem>
#include <sys/stat.h>
#include <utime.h>

namespace {

class QuietViewer : public FileViewer
{
public:
    // Does nothing, so a finished run opens no window on the machine running the tests.
    void showItems(const QStringList &) override {}
};

// Trashed files lie in the "files" folder below this path and their records in "info".
QString trashFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

// Sorted, so a whole list can be compared. A missing folder gives an empty list, just like an
// empty one.
QStringList namesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

struct Session
{
    Session()
    {
        SessionFixture::forgetPreferences();
        journal = std::make_shared<Journal>(FixtureTree::freshFolder(QStringLiteral("state")));
        OutputJournal::install(&journal->outputs());
        state = std::make_unique<AppState>(nullptr);
        state->history().setJournal(journal);
        state->run().setFileViewer(std::make_shared<QuietViewer>());
    }
    // The body runs before the members are destroyed, so the global pointer is cleared while the
    // journal still exists.
    ~Session() { OutputJournal::install(nullptr); }

    // Waits for the undo the notice's or the menu's Undo started.
    bool undoFinished() const
    {
        // Turns the event loop while polling; false means the undo was still running after 30
        // seconds.
        return QTest::qWaitFor([this] { return !state->history().isUndoing(); }, 30000);
    }

    // Declared before the state, so it is destroyed after it.
    std::shared_ptr<Journal> journal;
    std::unique_ptr<AppState> state;
};

} // namespace

// Empties the Trash so that exact name lists can be expected; a failure lands in the error code
// instead of throwing.
void AppStateHistoryTest::init()
{
    std::error_code ignored;
    std::filesystem::remove_all(QFile::encodeName(trashFolder()).toStdString(), ignored);
}

void AppStateHistoryTest::cleanup()
{
    OutputJournal::install(nullptr);
}

void AppStateHistoryTest::runNoticeUndoesTheRun()
{
    Session session;
    AppState &state = *session.state;
    SessionFixture::addFiles(state, SessionFixture::namesOf(MediaKind::photo, 3), 10);
    const QString folder = QFileInfo(state.queue().items().first().url).absolutePath();
    state.openTask(WorkTask::rename);
    state.options().setRenameBaseName(QStringLiteral("Trip"));
    QVERIFY(QCoro::waitFor(state.startConversion(true)));
    QCOMPARE(state.notices().notice(),
             std::optional<QString>(QStringLiteral("Saved 3 files next to the originals.")));
    // Three originals plus three renamed copies.
    QCOMPARE(namesIn(folder).size(), 6);

    // The notice offers the run's undo, and the menu names it.
    const std::optional<qint64> runOperation = state.notices().toast()->undoOperation;
    QVERIFY(runOperation);
    QCOMPARE(state.history().undoText(), QStringLiteral("Undo \u201CRename 3 photos\u201D"));
    QCOMPARE(state.history().entryCount(), 1);
    QCOMPARE(state.history().entries().first().fileCount, 3);

    state.history().undo(QString::number(*runOperation));
    // The flag is up as soon as undo() returns, so the wait below cannot end before the undo has
    // begun.
    QVERIFY(state.history().isUndoing());
    QVERIFY(session.undoFinished());
    QCOMPARE(state.notices().notice(), std::optional<QString>(QStringLiteral("Moved 3 files to the Trash.")));
    QCOMPARE(namesIn(folder), SessionFixture::namesOf(MediaKind::photo, 3));
    QCOMPARE(namesIn(trashFolder() + QStringLiteral("/files")),
             (QStringList{QStringLiteral("Trip_1.jpg"), QStringLiteral("Trip_2.jpg"),
                          QStringLiteral("Trip_3.jpg")}));
    QCOMPARE(state.history().undoText(), QStringLiteral("Undo"));
    // The undo is an operation of its own, yet the menu does not offer it; its notice does.
    QVERIFY(!state.history().canUndo());

    // The undo's notice undoes the undo: the copies come back.
    const std::optional<qint64> undoOperation = state.notices().toast()->undoOperation;
    QVERIFY(undoOperation && *undoOperation != *runOperation);
    state.history().undo(QString::number(*undoOperation));
    QVERIFY(session.undoFinished());
    QCOMPARE(state.notices().notice(),
             std::optional<QString>(QStringLiteral("Restored 3 files from the Trash.")));
    QCOMPARE(namesIn(folder).size(), 6);
    // The run, its undo and the undo of that undo are three separate entries.
    QCOMPARE(state.history().entryCount(), 3);
}

void AppStateHistoryTest::removalIsUndoneByTheMenu()
{
    Session session;
    AppState &state = *session.state;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("dups"));
    const QString original = FixtureTree::writeFile(folder, QStringLiteral("a.jpg"), "same bytes");
    // The copy is newer and comes later in the list, so whichever time the file system keeps, it
    // is the one that goes.
    FixtureTree::writeFile(folder, QStringLiteral("b copy.jpg"), "same bytes");
    // One hour back, so the original is clearly older than the copy just written.
    const time_t older = time(nullptr) - 3600;
    const utimbuf times{older, older};
    ::utime(QFile::encodeName(original).constData(), &times);
    QCoro::waitFor(state.ingest({folder}));
    state.openTask(WorkTask::removeDuplicates);
    // Opening the task starts the check; the removal needs its finished result.
    QVERIFY(QTest::qWaitFor([&state] { return !state.duplicates().isFinding(); }, 10000));
    QVERIFY(QCoro::waitFor(state.startConversion(true)));
    QVERIFY(state.notices().notice()->startsWith(QLatin1String("Moved 1 copy to the Trash")));
    QVERIFY(state.notices().toast()->undoOperation);
    QCOMPARE(namesIn(folder), QStringList{QStringLiteral("a.jpg")});
    QCOMPARE(state.history().undoText(), QStringLiteral("Undo \u201CMove 1 copy to the Trash\u201D"));

    // Edit → Undo.
    state.history().undoLatest();
    QVERIFY(session.undoFinished());
    QCOMPARE(state.notices().notice(),
             std::optional<QString>(QStringLiteral("Restored 1 file from the Trash.")));
    QCOMPARE(namesIn(folder), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b copy.jpg")}));
    // Restoring also clears the Trash record, not just the file.
    QCOMPARE(namesIn(trashFolder() + QStringLiteral("/info")), QStringList());

    state.history().undoLatest();
    QCOMPARE(state.notices().notice(), std::optional<QString>(JournalTexts::nothingToUndo().english()));
}

void AppStateHistoryTest::undoWaitsForTheRun()
{
    Session session;
    AppState &state = *session.state;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("busy"));
    FixtureTree::writeFile(folder, QStringLiteral("b.jpg"), "bytes");
    // Writes a finished removal straight into the journal, without a run. The history learns of it
    // through refresh().
    const qint64 operation = session.journal->begin(Journal::Operation{OperationKind::removal, {}, {}, {}});
    session.journal->moveToTrash(operation, folder + QStringLiteral("/b.jpg"));
    session.journal->finish(operation);
    state.history().refresh();
    QVERIFY(state.history().canUndo());

    // Raises the flag by hand; no conversion is running. The refused undo leaves b.jpg in the
    // Trash, so the folder stays empty.
    state.run().setConverting(true);
    state.history().undoLatest();
    QCOMPARE(state.notices().notice(),
             std::optional<QString>(QStringLiteral("Wait for the current conversion to finish.")));
    QVERIFY(!state.history().isUndoing());
    QCOMPARE(namesIn(folder), QStringList());
    state.run().setConverting(false);
}
