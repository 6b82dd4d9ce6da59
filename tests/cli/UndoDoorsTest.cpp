/*
 * Undoes one recorded change in three ways, through the window's session, the assistant's tools
 * and a command line process, and checks that all three leave the same files, notice and history.
 * For each way, the test lays out the same files in a folder of its own, lets prepare() make the
 * changes in a session that then ends, and undoes from a new session or process on the same state
 * folder. So the undo works from the journal on disk, not from memory. What came of it is
 * collected in an UndoOutcome, with the window's as the reference. The Trash and the installed
 * output journal are shared within the test process, so the Trash is emptied between runs and two
 * sessions must not overlap.
 */
#include "UndoDoorsTest.h"

#include "AppState.h"
#include "CommandProcess.h"
#include "ConversionRun.h"
#include "DuplicateCheck.h"
#include "FakePanelPresenter.h"
#include "FixtureTree.h"
#include "History.h"
#include "ItemQueue.h"
#include "Journal.h"
#include "JournalTexts.h"
#include "MCPToolExecutor.h"
#include "Notices.h"
#include "OutputJournal.h"
#include "RunFixture.h"
#include "SessionFixture.h"
#include "SourceAccessStore.h"
#include "TaskOptions.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <filesystem>
#include <utime.h>

namespace {

// In milliseconds, so two minutes; it bounds the wait for the search for duplicates.
constexpr int kLongWait = 120000;

QString trashFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

void emptyTrash()
{
    // Takes the Trash folder itself away with everything in it. The error code overload does not
    // throw, so a failure here does not stop the test.
    std::error_code ignored;
    std::filesystem::remove_all(QFile::encodeName(trashFolder()).toStdString(), ignored);
}

// Every file and folder under `root`, relative, folders ending in "/", with each file's bytes.
QStringList listing(const QString &root)
{
    // The bytes are written as hex, so any content fits in a line of text and differences show in
    // the failure message: a file a.jpg holding "the" is listed as "a.jpg=746865".
    QStringList entries;
    // Hidden and system entries are included, so a stray dot file left behind by one door shows up
    // as a difference.
    QDirIterator walk(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        const QString relative = QDir(root).relativeFilePath(path);
        if (walk.fileInfo().isDir()) {
            entries.append(relative + u'/');
            continue;
        }
        // A file that can't be opened is listed with no bytes, just as an empty one is.
        QFile file(path);
        entries.append(
            relative + u'=' +
            QString::fromLatin1((file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()).toHex()));
    }
    // QDirIterator promises no order, so without sorting two equal folders could compare as
    // different.
    entries.sort();
    return entries;
}

// A session on the journal in `stateHome`, as the application sets one up.
struct JournalSession
{
    // Preferences are cleared before AppState is built, so nothing set by an earlier session
    // carries over. The history is given the same Journal object whose outputs are installed, so
    // both record into one place. The command line, run on the same state folder, has to find this
    // journal, so the folder name here must match the one it uses.
    explicit JournalSession(const QString &stateHome)
    {
        SessionFixture::forgetPreferences();
        journal = std::make_shared<Journal>(stateHome + QStringLiteral("/Kestrava Media Converter"));
        // Hands over a plain pointer into the journal, which therefore has to outlive the
        // installation; the destructor sees to that.
        OutputJournal::install(&journal->outputs());
        state = std::make_unique<AppState>(panel);
        state->history().setJournal(journal);
        state->run().setFileViewer(std::make_shared<RunFixture::RecordingViewer>());
    }
    ~JournalSession()
    {
        // The state goes first, while the output journal is still installed. The pointer is
        // cleared next, before the members are destroyed and this session lets go of the journal.
        state.reset();
        OutputJournal::install(nullptr);
    }
    // A copy's destructor would uninstall the journal while the first session still uses it.
    JournalSession(const JournalSession &) = delete;
    JournalSession &operator=(const JournalSession &) = delete;

    // The panel and the journal are declared before the state, so they are destroyed after it.
    std::shared_ptr<FakePanelPresenter> panel = std::make_shared<FakePanelPresenter>();
    std::shared_ptr<Journal> journal;
    std::unique_ptr<AppState> state;
};

// Carries out the case's changes, one word each, through the window's session:
//   rename:NAME  numbered copies of a.jpg and b.jpg under NAME;
//   duplicates   the copy "copy.jpg" of a.jpg moved to the Trash;
//   edit:FILE    FILE written again;      delete:FILE  FILE removed;
//   take:FILE    a new file made at FILE; trash       the Trash emptied;
//   undo         the newest change undone.
void prepare(const QString &root, const QString &stateHome, const QString &steps)
{
    // The session ends with this function, so whichever door comes next has to read the changes
    // from the state folder. A failed QVERIFY returns from this function only; the caller must ask
    // QTest::currentTestFailed() before going on.
    JournalSession session(stateHome);
    AppState &state = *session.state;
    // Steps are separated by spaces, so no name in them can hold one. An empty text means no steps
    // and leaves the history empty.
    for (const QString &step : steps.split(u' ', Qt::SkipEmptyParts)) {
        // "edit:Trip_1.jpg" gives the word "edit" and the value "Trip_1.jpg"; "undo" has no colon,
        // so its value is empty.
        const QString word = step.section(u':', 0, 0);
        const QString value = step.section(u':', 1);
        if (word == QLatin1String("rename")) {
            // With two renames in one case, the queue would otherwise still hold the files of the
            // first.
            state.clearQueue();
            QCoro::waitFor(state.ingest({root + QStringLiteral("/a.jpg"), root + QStringLiteral("/b.jpg")}));
            state.openTask(WorkTask::rename);
            state.options().setRenameBaseName(value);
            QVERIFY(QCoro::waitFor(state.startConversion(true)));
        } else if (word == QLatin1String("duplicates")) {
            state.clearQueue();
            QCoro::waitFor(
                state.ingest({root + QStringLiteral("/a.jpg"), root + QStringLiteral("/copy.jpg")}));
            state.openTask(WorkTask::removeDuplicates);
            // The search for duplicates runs on its own after the task is opened. qWaitFor keeps
            // the event loop going until it is done, and only then is there a result to act on.
            QVERIFY(QTest::qWaitFor([&state] { return !state.duplicates().isFinding(); }, kLongWait));
            QVERIFY(QCoro::waitFor(state.startConversion(true)));
            // Makes sure the copy was the one taken and not a.jpg, since the cases expect copy.jpg
            // to come back.
            QVERIFY(!QFile::exists(root + QStringLiteral("/copy.jpg")));
        } else if (word == QLatin1String("edit")) {
            FixtureTree::writeFile(root, value, "written again since");
        } else if (word == QLatin1String("delete")) {
            QVERIFY(QFile::remove(root + u'/' + value));
        } else if (word == QLatin1String("take")) {
            FixtureTree::writeFile(root, value, "a new file under the old name");
        } else if (word == QLatin1String("trash")) {
            emptyTrash();
        } else if (word == QLatin1String("undo")) {
            // No ID means the newest change that can still be undone.
            const std::optional<UndoReport> report =
                QCoro::waitFor(state.history().undoOperation(std::nullopt));
            QVERIFY(report && report->refusal == UndoReport::Refusal::none);
        } else {
            // A misspelt step fails the case instead of being passed over, which would test
            // something other than the row says.
            QFAIL(qPrintable(QStringLiteral("no such step: ") + step));
        }
    }
}

// What one door made of an undo.
struct UndoOutcome
{
    // The door functions fill in everything but the listing, which the test adds afterwards. The
    // assistant's outcome leaves the files empty, so those are compared between the window and the
    // command line only.
    QString door;
    QStringList listing;
    QString notice;
    // Each file the undo handled, relative: its status, where it is now and the sentence about it.
    QMap<QString, QString> files;
    // The history afterwards, newest first: what, files, whether it can be undone, its state.
    QStringList history;
    // Set by the command line alone; for the other two it stays 0 and is not looked at.
    int exitStatus = 0;
};

QString relativeTo(const QString &root, const QString &path)
{
    // Each door works in a folder of its own, so only relative paths can be compared. An empty
    // path stands for no place and stays empty.
    return path.isEmpty() ? QString() : QDir(root).relativeFilePath(path);
}

QString historyLine(const QString &what, qint64 files, bool canUndo, const QString &state)
{
    // Puts an entry into one comparable line: a rename of two photos that can be undone gives
    // "Rename 2 photos|2|1|", and once undone "Rename 2 photos|2|0|undone".
    return QStringLiteral("%1|%2|%3|%4").arg(what).arg(files).arg(canUndo).arg(state);
}

QStringList historyOf(const Journal &journal)
{
    // Uses the English titles, as the other doors' answers are compared with them word for word.
    // An entry still open counts as in progress whatever its undone flag says; a finished one that
    // was not undone has an empty state.
    QStringList lines;
    for (const JournalEntry &entry : journal.entries()) {
        lines.append(historyLine(JournalTexts::title(entry).english(), entry.fileCount, entry.canUndo,
                                 entry.open     ? QStringLiteral("inProgress")
                                 : entry.undone ? QStringLiteral("undone")
                                                : QString()));
    }
    return lines;
}

// The statuses the command line gives, from the window's own report of its undo.
QMap<QString, QString> filesOf(const UndoReport &report, const QString &root)
{
    using Outcome = UndoReport::File::Outcome;
    // Keyed by the path the change recorded, with the status and the present place as the value. A
    // file brought back under another name gives, for example, "restored|copy (restored).jpg";
    // with no present place, nothing follows the bar.
    QMap<QString, QString> files;
    for (const UndoReport::File &file : report.files) {
        QString status;
        switch (file.outcome) {
        case Outcome::restored:
            status = QStringLiteral("restored");
            break;
        case Outcome::movedToTrash:
            status = QStringLiteral("trashed");
            break;
        case Outcome::changed:
            status = QStringLiteral("changed");
            break;
        case Outcome::missing:
            status = QStringLiteral("missing");
            break;
        // Two outcomes share one word here, so the comparison of files can't tell them apart; the
        // notice has to.
        case Outcome::notInTrash:
        case Outcome::failed:
            status = QStringLiteral("failed");
            break;
        }
        files.insert(relativeTo(root, QFile::decodeName(file.path)),
                     status + u'|' + relativeTo(root, QFile::decodeName(file.placedAt)));
    }
    return files;
}

std::optional<qint64> idOf(const QString &argument)
{
    // Empty becomes "no ID", which asks for the newest change; "99" becomes 99.
    return argument.isEmpty() ? std::nullopt : std::optional<qint64>(argument.toLongLong());
}

UndoOutcome throughWindow(const QString &root, const QString &stateHome, const QString &argument)
{
    UndoOutcome outcome;
    outcome.door = QStringLiteral("window");
    JournalSession session(stateHome);
    // What Undo in the Edit menu and in the history view run.
    const std::optional<UndoReport> report =
        QCoro::waitFor(session.state->history().undoOperation(idOf(argument)));
    // Read whether or not the undo was refused, because a refusal is told through the notice too.
    // No notice becomes an empty text.
    outcome.notice = session.state->notices().notice().value_or(QString());
    // A refused undo handled no files, so the map stays empty, as it does for a command line run
    // that reports none.
    if (report && report->refusal == UndoReport::Refusal::none) {
        outcome.files = filesOf(*report, root);
    }
    outcome.history = historyOf(*session.journal);
    return outcome;
}

UndoOutcome throughAssistant(const QString &root, const QString &stateHome, const QString &argument)
{
    UndoOutcome outcome;
    outcome.door = QStringLiteral("assistant");
    JournalSession session(stateHome);
    // This session is granted the folder before the tools are called; the window's sessions here
    // work without that step.
    session.state->sources().grant(root);
    const MCPToolHost host{[] {}, session.panel};
    const auto call = [&](const QString &name, const QJsonObject &arguments) {
        return QCoro::waitFor(MCPToolExecutor::perform(session.state.get(), host, name, arguments));
    };
    // The ID is left out altogether when the case names none, so the tool chooses the newest
    // change itself.
    QJsonObject arguments;
    if (const std::optional<qint64> id = idOf(argument)) {
        arguments.insert(QStringLiteral("id"), *id);
    }
    const MCPToolResult undone = call(QStringLiteral("undo"), arguments);
    const QJsonObject answer = QJsonDocument::fromJson(undone.text.toUtf8()).object();
    // An error's text is the sentence itself, while a success is JSON with the sentence under
    // status.notice. Both end up in one field, so refusals and successes are compared alike.
    outcome.notice =
        undone.isError
            ? undone.text
            : answer.value(QStringLiteral("status")).toObject().value(QStringLiteral("notice")).toString();
    // The limit is far above the few changes a case makes, so the whole history comes back.
    const MCPToolResult listed = call(QStringLiteral("list_history"), {{QStringLiteral("limit"), 100}});
    for (const QJsonValue &entry :
         QJsonDocument::fromJson(listed.text.toUtf8()).object().value(QStringLiteral("entries")).toArray()) {
        // The tool shows no state; the journal beside it does.
        const std::optional<JournalEntry> kept =
            session.journal->entry(entry[QStringLiteral("id")].toInteger());
        outcome.history.append(historyLine(entry[QStringLiteral("what")].toString(),
                                           entry[QStringLiteral("files")].toInteger(),
                                           entry[QStringLiteral("canUndo")].toBool(),
                                           kept && kept->undone ? QStringLiteral("undone") : QString()));
    }
    return outcome;
}

UndoOutcome throughCommandLine(const QString &root, const QString &stateHome, const QString &argument)
{
    UndoOutcome outcome;
    outcome.door = QStringLiteral("command line");
    QStringList arguments{QStringLiteral("undo"), QStringLiteral("--json")};
    if (!argument.isEmpty()) {
        arguments.append(argument);
    }
    // The first process carries out the undo and a second one lists the history, so the list shows
    // what the first left on disk.
    const CommandProcess undone = CommandProcess::run(root, arguments, stateHome);
    outcome.exitStatus = undone.exitStatus;
    for (const QJsonObject &line : undone.objects) {
        // The object with a summary carries the notice for the whole run; each other object is
        // about one file.
        if (line.contains(QStringLiteral("summary"))) {
            outcome.notice = line[QStringLiteral("summary")][QStringLiteral("notice")].toString();
            continue;
        }
        // A file with no outputs has no present place, which matches an empty placedAt in the
        // window's report.
        const QJsonArray outputs = line[QStringLiteral("outputs")].toArray();
        outcome.files.insert(
            relativeTo(root, line[QStringLiteral("path")].toString()),
            line[QStringLiteral("status")].toString() + u'|' +
                relativeTo(root, outputs.isEmpty() ? QString() : outputs.first().toString()));
    }
    // Status 2 means the command was refused, and the sentence then comes from refusal(). Anything
    // written to standard output as well is added to the notice, so that the comparison fails and
    // shows it.
    if (outcome.exitStatus == 2) {
        outcome.notice = undone.refusal();
        if (!undone.out.isEmpty()) {
            outcome.notice += QStringLiteral(" (and it wrote ") + undone.out + u')';
        }
    }
    const CommandProcess listed = CommandProcess::run(
        root, {QStringLiteral("undo"), QStringLiteral("--list"), QStringLiteral("--json")}, stateHome);
    for (const QJsonObject &entry : listed.objects) {
        // The closing summary is no change and is left out. A null state reads as an empty text,
        // the same as historyOf() gives.
        if (!entry.contains(QStringLiteral("summary"))) {
            outcome.history.append(historyLine(
                entry[QStringLiteral("what")].toString(), entry[QStringLiteral("files")].toInteger(),
                entry[QStringLiteral("canUndo")].toBool(), entry[QStringLiteral("state")].toString()));
        }
    }
    // A failed listing becomes a history line of its own, so the comparison fails and names the
    // exit status.
    if (listed.exitStatus != 0) {
        outcome.history.append(QStringLiteral("undo --list exited with %1").arg(listed.exitStatus));
    }
    return outcome;
}

} // namespace

void UndoDoorsTest::init()
{
    // Qt Test runs this before each test function and each row of data, so no case starts with
    // files trashed by an earlier one.
    emptyTrash();
}

void UndoDoorsTest::sameUndoThroughEveryDoor_data()
{
    // IDs count up from 1 in each fresh journal, and an undo takes an ID as well. The exit status
    // applies to the command line: 0 when at least one file was moved or restored, 1 when none
    // could be, 2 when the undo was refused.
    QTest::addColumn<QString>("steps");
    // The change to undo, by its ID; empty for the newest.
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<int>("exitStatus");

    QTest::newRow("the newest change") << "rename:Trip"
                                       << ""
                                       << "Moved 2 files to the Trash." << 0;
    // Trip is change 1 and Day is change 2, so ID 1 skips the newest.
    QTest::newRow("an older change by its ID") << "rename:Trip rename:Day"
                                               << "1"
                                               << "Moved 2 files to the Trash." << 0;
    // The edited file stays where it is, yet the other one was moved, so the status is still 0.
    QTest::newRow("an output edited since it was saved")
        << "rename:Trip edit:Trip_1.jpg"
        << ""
        << "Moved 1 file to the Trash. Trip_1.jpg changed since it was saved, so it was kept." << 0;
    QTest::newRow("an output no longer there")
        << "rename:Trip delete:Trip_2.jpg"
        << ""
        << "Moved 1 file to the Trash. Trip_2.jpg is no longer where it was saved." << 0;
    QTest::newRow("a copy comes back") << "duplicates"
                                       << ""
                                       << "Restored 1 file from the Trash." << 0;
    QTest::newRow("a copy comes back beside a file that took its name")
        << "duplicates take:copy.jpg"
        << ""
        << "Restored 1 file from the Trash. Its name was taken, so it came back as copy (restored).jpg." << 0;
    QTest::newRow("a copy no longer in the Trash") << "duplicates trash"
                                                   << ""
                                                   << "copy.jpg is no longer in the Trash." << 1;
    // The rename is change 1 and its undo is change 2; undoing 2 brings both copies back from the
    // Trash.
    QTest::newRow("an undo undone") << "rename:Trip undo"
                                    << "2"
                                    << "Restored 2 files from the Trash." << 0;
    QTest::newRow("nothing to undo") << ""
                                     << ""
                                     << "There is nothing to undo." << 2;
    // Without an ID the undo is not itself taken as the newest change, though the case above can
    // undo it by naming its ID.
    QTest::newRow("nothing left to undo") << "rename:Trip undo"
                                          << ""
                                          << "There is nothing to undo." << 2;
    QTest::newRow("a change undone already") << "rename:Trip undo"
                                             << "1"
                                             << "There is nothing to undo." << 2;
    QTest::newRow("an ID the history does not hold") << "rename:Trip"
                                                     << "99"
                                                     << "That change is no longer in the history." << 2;
}

void UndoDoorsTest::sameUndoThroughEveryDoor()
{
    QFETCH(QString, steps);
    QFETCH(QString, argument);
    QFETCH(QString, notice);
    QFETCH(int, exitStatus);

    QList<UndoOutcome> outcomes;
    // One letter for each door: window, assistant, command line. The checks below rely on this
    // order, taking the first outcome as the window's and the last as the command line's.
    for (const QChar door : QStringLiteral("wac")) {
        // The doors share one Trash, so what the previous door left there must be gone before the
        // next one prepares its files.
        emptyTrash();
        const QString root = FixtureTree::freshFolder(QStringLiteral("undo-") + door);
        const QString stateHome = FixtureTree::freshFolder(QStringLiteral("state-") + door);
        FixtureTree::writeFile(root, QStringLiteral("a.jpg"), "the first photo");
        FixtureTree::writeFile(root, QStringLiteral("b.jpg"), "the second photo");
        // The copy is newer, so it is the one a removal takes.
        FixtureTree::writeFile(root, QStringLiteral("copy.jpg"), "the first photo");
        // Sets a.jpg back by 3600 seconds, one hour, so the two equal files clearly differ in age
        // even though they are written moments apart.
        const time_t older = time(nullptr) - 3600;
        const utimbuf times{older, older};
        ::utime(QFile::encodeName(root + QStringLiteral("/a.jpg")).constData(), &times);
        prepare(root, stateHome, steps);
        // A failed check inside prepare() only ended prepare(); without this the door would run on
        // files in an unknown state.
        if (QTest::currentTestFailed()) {
            return;
        }
        UndoOutcome outcome = door == u'w'   ? throughWindow(root, stateHome, argument)
                              : door == u'a' ? throughAssistant(root, stateHome, argument)
                                             : throughCommandLine(root, stateHome, argument);
        // Taken once the door's session or process is over. It covers the case's folder but not
        // the Trash.
        outcome.listing = listing(root);
        outcomes.append(outcome);
    }
    const UndoOutcome &window = outcomes.first();
    // The window's notice is checked against the row itself; the others are then checked against
    // the window, so three doors agreeing on a wrong sentence still fail.
    QCOMPARE(window.notice, notice);
    QCOMPARE(outcomes.last().exitStatus, exitStatus);
    for (const UndoOutcome &other : outcomes.mid(1)) {
        const QString doors = window.door + QStringLiteral(" and ") + other.door;
        QVERIFY2(other.notice == window.notice, qPrintable(doors + QStringLiteral(": ") + other.notice));
        QVERIFY2(other.listing == window.listing,
                 qPrintable(doors + QStringLiteral(" left ") + other.listing.join(u' ')));
        QVERIFY2(other.history == window.history, qPrintable(doors + QStringLiteral(" left the history ") +
                                                             other.history.join(QStringLiteral("; "))));
    }
    // Left to the end and to the command line alone, because the assistant's outcome holds no
    // files.
    QCOMPARE(outcomes.last().files, window.files);
}

void UndoDoorsTest::listShowsTheWindowsHistory()
{
    const QString root = FixtureTree::freshFolder(QStringLiteral("listed"));
    const QString stateHome = FixtureTree::freshFolder(QStringLiteral("state-listed"));
    FixtureTree::writeFile(root, QStringLiteral("a.jpg"), "the first photo");
    FixtureTree::writeFile(root, QStringLiteral("b.jpg"), "the second photo");
    // Makes three changes: Trip is 1, Day is 2 and the undo of Day is 3. Newest first, the list
    // therefore runs 3, 2, 1.
    prepare(root, stateHome, QStringLiteral("rename:Trip rename:Day undo"));

    const CommandProcess listed = CommandProcess::run(
        root, {QStringLiteral("undo"), QStringLiteral("--list"), QStringLiteral("--json")}, stateHome);
    const QList<QJsonObject> &lines = listed.objects;
    QCOMPARE(listed.exitStatus, 0);
    // Three changes and the closing summary.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0).value(QStringLiteral("what")).toString(),
             QStringLiteral("Undo \u201CRename 2 photos\u201D"));
    QCOMPARE(lines.at(0).value(QStringLiteral("id")).toInteger(), 3);
    QCOMPARE(lines.at(1).value(QStringLiteral("state")).toString(), QStringLiteral("undone"));
    QVERIFY(!lines.at(1).value(QStringLiteral("canUndo")).toBool());
    QVERIFY(lines.at(2).value(QStringLiteral("canUndo")).toBool());
    // The state has to be present as a JSON null: a key left out would read as undefined, for
    // which isNull() is false.
    QVERIFY(lines.at(2).value(QStringLiteral("state")).isNull());
    QCOMPARE(lines.at(2).value(QStringLiteral("files")).toInteger(), 2);
    QVERIFY(
        QDateTime::fromString(lines.at(2).value(QStringLiteral("time")).toString(), Qt::ISODate).isValid());
    // The time is given in UTC, whatever the local time zone.
    QVERIFY(lines.at(2).value(QStringLiteral("time")).toString().endsWith(u'Z'));
    QCOMPARE(lines.at(3).value(QStringLiteral("summary")).toObject().value(QStringLiteral("items")).toInt(),
             3);

    // For people: one line per change, the window's words and its "Today, 08:15".
    const QStringList shown =
        CommandProcess::run(root, {QStringLiteral("undo"), QStringLiteral("--list")}, stateHome)
            .out.split(u'\n', Qt::SkipEmptyParts);
    // The plain list has no summary line, so three changes make three lines.
    QCOMPARE(shown.size(), 3);
    QVERIFY2(shown.at(1).contains(QStringLiteral("Today, ")), qPrintable(shown.at(1)));
    // The two photos hold 15 and 16 bytes, "the first photo" and "the second photo", which makes
    // the 31 here.
    QVERIFY2(shown.at(1).endsWith(QStringLiteral("Rename 2 photos \u00b7 2 files \u00b7 ") +
                                  JournalTexts::bytes(31).english() + QStringLiteral(" \u00b7 Undone")),
             qPrintable(shown.at(1)));
    // The ID is set to the right in six columns, with two spaces after it.
    QVERIFY2(shown.at(0).startsWith(QStringLiteral("     3  ")), qPrintable(shown.at(0)));

    // An empty history is no failure; an ID beside --list, or one that is no number, is a mistake.
    const QString empty = FixtureTree::freshFolder(QStringLiteral("state-empty"));
    const CommandProcess nothing =
        CommandProcess::run(root, {QStringLiteral("undo"), QStringLiteral("--list")}, empty);
    QCOMPARE(nothing.exitStatus, 0);
    QCOMPARE(nothing.out, QString());
    const CommandProcess both = CommandProcess::run(
        root, {QStringLiteral("undo"), QStringLiteral("--list"), QStringLiteral("1")}, empty);
    QCOMPARE(both.exitStatus, 2);
    QCOMPARE(both.refusal(), QStringLiteral("--list takes no ID."));
    // Undoing with an empty history is refused with status 2 as well, so the sentence is what
    // shows that the argument was turned down and not the history found empty.
    const CommandProcess word =
        CommandProcess::run(root, {QStringLiteral("undo"), QStringLiteral("two")}, empty);
    QCOMPARE(word.exitStatus, 2);
    QCOMPARE(word.refusal(), QStringLiteral("ID is the number of a change, as \"undo --list\" shows it."));
    const CommandProcess two =
        CommandProcess::run(root, {QStringLiteral("undo"), QStringLiteral("1"), QStringLiteral("2")}, empty);
    QCOMPARE(two.exitStatus, 2);
    QCOMPARE(two.refusal(), QStringLiteral("undo takes one ID at most."));
}
