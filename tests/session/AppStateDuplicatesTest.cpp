/*
 * Runs a whole session through the duplicate check and the removal that follows it, mostly with
 * real files on disk. A typical test writes files and ingests them with addFiles, opens the
 * removeDuplicates task to start the check, spins the event loop in waitForCheck, and then hands
 * the finished scan to runRemoval. That order matters: the check covers what is already in the
 * queue, and the scan can be dereferenced only once a check has delivered one. The describe
 * helpers flatten groups, notes and rows into short strings, so the data tables can state a whole
 * outcome as text. Removals are judged by the queue, the notice and the files found in the folder
 * and in the Trash.
 */
#include "AppStateDuplicatesTest.h"

#include "AppState.h"
#include "ConversionError.h"
#include "ConversionRun.h"
#include "DuplicateCheck.h"
#include "FakePanelPresenter.h"
#include "FixtureTree.h"
#include "ItemQueue.h"
#include "Notices.h"
#include "SessionFixture.h"
#include "TaskRules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QThreadPool>
#include <QUrl>
#include <stop_token>

namespace {

// The messages a row's status carries after a removal that kept it: the first goes with the state
// "skipped", the second with "failed". removalKeepsWhatChanged_data builds its expected rows from
// both.
const QString kChanged = QStringLiteral("Changed since the check, so it was kept.");
const QString kRefused = QStringLiteral("Could not move this copy to the Trash.");

std::unique_ptr<AppState> newSession()
{
    return std::make_unique<AppState>(std::make_shared<FakePanelPresenter>());
}

// "a.jpg:x:1000" is a file a.jpg of 1000 bytes of "x".
QByteArray contentsOf(const QString &spec)
{
    // A spec needs all three parts, because at() requires a valid index, and the file name must
    // not contain a colon. A size of 0, as in "a.jpg:x:0", gives an empty file.
    const QStringList parts = spec.split(u':');
    return QByteArray(parts.at(2).toInt(), parts.at(1).at(0).toLatin1());
}

QString nameOf(const QString &spec)
{
    return spec.section(u':', 0, 0);
}

// Writes the files in the order given (so the first written is the oldest) into a fresh folder
// and drops them on the session at once. Returns the folder.
QString addFiles(AppState &state, const QStringList &specs)
{
    // Expectations name files by bare name, such as a.jpg, so the folder must hold nothing but
    // what this call writes.
    const QString folder = FixtureTree::freshFolder(QStringLiteral("duplicates"));
    QStringList paths;
    for (const QString &spec : specs) {
        paths.append(FixtureTree::writeFile(folder, nameOf(spec), contentsOf(spec)));
    }
    // ingest is a coroutine. Waiting for it runs the event loop until it is done, so the items are
    // in the queue when this function returns and openTask can follow directly.
    QCoro::waitFor(state.ingest(paths));
    return folder;
}

QString fileNameOf(const AppState &state, const QUuid &id)
{
    for (const MediaItem &item : state.queue().items()) {
        if (item.id == id) {
            return QFileInfo(item.url).fileName();
        }
    }
    // An id that has left the queue yields visible text instead of a crash, so a note for a
    // removed row shows up in the failed comparison as "(gone): …".
    return QStringLiteral("(gone)");
}

// Returns the first item with this name, or a null id when there is none. The name has to be
// unique within the session for the answer to mean anything.
QUuid idNamed(const AppState &state, const QString &name)
{
    for (const MediaItem &item : state.queue().items()) {
        if (QFileInfo(item.url).fileName() == name) {
            return item.id;
        }
    }
    return {};
}

QStringList namesOf(const QList<MediaItem> &items)
{
    QStringList names;
    for (const MediaItem &item : items) {
        names.append(QFileInfo(item.url).fileName());
    }
    return names;
}

// "a.jpg>b.jpg,c.jpg | d.jpg>e.jpg": each set as the list draws it, copies after the ">".
QString describeGroups(const AppState &state)
{
    QStringList described;
    // Takes the groups and their items in the order the list has them, without sorting, so a
    // comparison with this text also checks the order. No groups give an empty string, which
    // checkShowsSets uses as its sign that nothing was found.
    for (const DuplicateListGroup &group : state.duplicates().listGroups()) {
        QString kept;
        QStringList copies;
        for (const MediaItem &item : group.items) {
            const QString name = QFileInfo(item.url).fileName();
            // The copies are recognised by copyIDs and not by position. Whatever item is not
            // listed there counts as the kept one.
            if (group.copyIDs.contains(item.id)) {
                copies.append(name);
            } else {
                kept = name;
            }
        }
        described.append(kept + u'>' + copies.join(u','));
    }
    return described.join(QStringLiteral(" | "));
}

// "b.jpg: Copy of a.jpg · goes to the Trash", sorted by file name.
QStringList describeNotes(const AppState &state)
{
    QStringList described;
    // The local hash keeps cbegin and cend on the same container. A QHash iterates in no defined
    // order, which is why the result is sorted before it is returned.
    const QHash<QUuid, Phrase> notes = state.duplicates().notes();
    for (auto note = notes.cbegin(); note != notes.cend(); ++note) {
        described.append(fileNameOf(state, note.key()) + QStringLiteral(": ") + note.value().english());
    }
    described.sort();
    return described;
}

// "b.jpg: skipped Changed since … | none"; the status case, its message and the error message.
QString describeRow(const MediaItem &item)
{
    // Indexed by the numeric value of the status state, so the names must stay in the order of
    // that enum. A state inserted in the middle would shift the names after it, and one added at
    // the end needs an entry here.
    static const char *const cases[] = {"queued", "converting", "succeeded", "failed", "skipped"};
    QString row = QFileInfo(item.url).fileName() + QStringLiteral(": ") +
                  QString::fromLatin1(cases[static_cast<int>(item.status.state())]);
    // The message is left out together with its space when empty, so a plain row reads "a.jpg:
    // queued | none" and a refused one "b.jpg: failed Could not move this copy to the Trash. |
    // Permission denied".
    if (!item.status.message().isEmpty()) {
        row += u' ' + item.status.message();
    }
    return row + QStringLiteral(" | ") +
           (item.errorMessage ? item.errorMessage->english() : QStringLiteral("none"));
}

// Handles events until isFinding turns false, for ten seconds at most, and returns false on a
// timeout. It also returns true at once when no check is running, so the check must have been
// started before the call.
bool waitForCheck(const AppState &state)
{
    return QTest::qWaitFor([&state] { return !state.duplicates().isFinding(); }, 10000);
}

// Lets every check still reading files finish and deliver whatever it delivers.
void drainChecks()
{
    // The pool is waited for first, so that whatever the workers post is already waiting when the
    // rounds begin. There are several rounds because handling one event can post another.
    QThreadPool::globalInstance()->waitForDone();
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
}

// The user's Trash as freedesktop.org lays it out: "files" holds the items and "info" holds one
// .trashinfo record for each of them.
QString trashFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

// Where the Trash keeps the item that was at `original`, going by the records in its info
// folder; empty when it holds no such item.
QString trashedPathOf(const QString &original)
{
    QDir info(trashFolder() + QStringLiteral("/info"));
    // The search goes by the recorded path and not by the file name, because several tests trash a
    // b.jpg and the Trash has to give items of the same name different names.
    const QStringList records = info.entryList({QStringLiteral("*.trashinfo")}, QDir::Files);
    for (const QString &record : records) {
        QFile file(info.filePath(record));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        for (const QString &line : lines) {
            // The record stores the path percent-encoded, so it is decoded before it is compared.
            // mid(5) drops "Path=", and chopped(10) drops ".trashinfo" from the record's name:
            // "b.jpg.trashinfo" belongs to files/b.jpg.
            if (line.startsWith(QStringLiteral("Path=")) &&
                QUrl::fromPercentEncoding(line.mid(5).toUtf8()) == original) {
                return trashFolder() + QStringLiteral("/files/") + record.chopped(10);
            }
        }
    }
    return {};
}

// A file that cannot be opened, or an empty path from trashedPathOf, reads as empty. Comparing the
// result with content that is not empty therefore also proves that the file exists.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives the file another modification time, keeping its content.
bool touch(const QString &path)
{
    // setFileTime needs an open file, and ReadWrite opens it without truncating, so the content
    // survives. The fixed time in 2001 is sure to differ from that of a file the test has just
    // written.
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC),
                            QFileDevice::FileModificationTime);
}

} // namespace

// Qt Test calls this before every test function and again before every data row, so no row starts
// with preferences that an earlier one left behind.
void AppStateDuplicatesTest::init()
{
    SessionFixture::forgetPreferences();
}

// "groups" is in the format of describeGroups and "notes" in that of describeNotes, sorted by file
// name. A notice is expected only when nothing was found, and it then repeats the summary. An
// empty notice means that none was given.
void AppStateDuplicatesTest::checkShowsSets_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("groups");
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QStringList>("ungrouped");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("notice");

    const QString noneFound = QStringLiteral("No duplicates found.");
    QTest::addRow("no duplicates") << QStringList{"a.jpg:x:1000", "b.jpg:y:1000"} << QString()
                                   << QStringList() << QStringList() << noneFound << noneFound;
    // Two empty files do have identical content, yet they must not be offered for removal.
    QTest::addRow("empty files are never copies") << QStringList{"a.jpg:x:0", "b.jpg:x:0"} << QString()
                                                  << QStringList() << QStringList() << noneFound << noneFound;
    // c.jpg has the same size as the other two but different content, so equal size alone must not
    // make it a copy. The sizes shown are decimal: 1000 bytes are 1 KB.
    QTest::addRow("one copy") << QStringList{"a.jpg:x:1000", "b.jpg:x:1000", "c.jpg:y:1000"}
                              << QStringLiteral("a.jpg>b.jpg")
                              << QStringList{QStringLiteral("a.jpg: Kept \u00b7 has 1 copy"),
                                             QStringLiteral("b.jpg: Copy of a.jpg \u00b7 goes to the Trash")}
                              << QStringList{"c.jpg"}
                              << QStringLiteral(
                                     "1 copy found \u00b7 1 KB. The oldest stays; copies go to the Trash.")
                              << QString();
    // Only the copies count towards the size, not the kept file: 2 copies of 2000 bytes make 4 KB.
    QTest::addRow("two copies")
        << QStringList{"a.jpg:x:2000", "b.jpg:x:2000", "c.jpg:x:2000"} << QStringLiteral("a.jpg>b.jpg,c.jpg")
        << QStringList{QStringLiteral("a.jpg: Kept \u00b7 has 2 copies"),
                       QStringLiteral("b.jpg: Copy of a.jpg \u00b7 goes to the Trash"),
                       QStringLiteral("c.jpg: Copy of a.jpg \u00b7 goes to the Trash")}
        << QStringList()
        << QStringLiteral("2 copies found \u00b7 4 KB. The oldest stays; copies go to the Trash.")
        << QString();
    // The sets are interleaved on purpose. The set of a.jpg comes first because its kept file
    // does, although its copy e.jpg is the last file of the list. c.jpg matches nothing and stays
    // ungrouped.
    QTest::addRow("two sets in the order of their kept files")
        << QStringList{"a.jpg:x:1000", "b.jpg:y:1000", "c.jpg:z:1000", "d.jpg:y:1000", "e.jpg:x:1000"}
        << QStringLiteral("a.jpg>e.jpg | b.jpg>d.jpg")
        << QStringList{QStringLiteral("a.jpg: Kept \u00b7 has 1 copy"),
                       QStringLiteral("b.jpg: Kept \u00b7 has 1 copy"),
                       QStringLiteral("d.jpg: Copy of b.jpg \u00b7 goes to the Trash"),
                       QStringLiteral("e.jpg: Copy of a.jpg \u00b7 goes to the Trash")}
        << QStringList{"c.jpg"}
        << QStringLiteral("2 copies found \u00b7 2 KB. The oldest stays; copies go to the Trash.")
        << QString();
}

void AppStateDuplicatesTest::checkShowsSets()
{
    QFETCH(QStringList, files);
    QFETCH(QString, groups);
    QFETCH(QStringList, notes);
    QFETCH(QStringList, ungrouped);
    QFETCH(QString, summary);
    QFETCH(QString, notice);

    auto state = newSession();
    addFiles(*state, files);
    state->openTask(WorkTask::removeDuplicates);
    // openTask starts the check before it returns, but no event has been handled since, so no
    // progress or result can have arrived. That makes the running state, at 0 % and with Convert
    // blocked, certain to be seen here.
    QVERIFY(state->duplicates().isFinding());
    QCOMPARE(state->duplicates().summary()->english(),
             QStringLiteral("Checking for identical files\u2026 0%"));
    QVERIFY(!state->rules().canPressConvert());
    QVERIFY(waitForCheck(*state));

    QCOMPARE(describeGroups(*state), groups);
    QCOMPARE(describeNotes(*state), notes);
    QCOMPARE(namesOf(state->duplicates().ungroupedItems()), ungrouped);
    // The comparison is made on an optional, so a missing summary fails even against an empty
    // expected text. The notice below is treated the other way round: a missing one equals the
    // empty column.
    QCOMPARE(state->duplicates().summary() ? std::optional<QString>(state->duplicates().summary()->english())
                                           : std::nullopt,
             summary);
    QCOMPARE(state->notices().notice().value_or(QString()), notice);
    // Convert becomes available exactly when there is at least one set with copies to remove.
    QCOMPARE(state->rules().canPressConvert(), !groups.isEmpty());
}

// Reads the results by property name, through Qt's meta-object system, instead of through the C++
// getters. There the items are id strings without braces, so the ids are converted the same way
// before they are compared.
void AppStateDuplicatesTest::windowReadsTheSameSets()
{
    auto state = newSession();
    addFiles(*state, {"a.jpg:x:1000", "b.jpg:x:1000", "c.jpg:y:1000"});
    // The spies must exist before openTask, because isFinding already changes inside that call.
    // The two changes counted later are the start and the end of the check, while the groups
    // change just once, with the result.
    QSignalSpy finding(&state->duplicates(), &DuplicateCheck::isFindingChanged);
    QSignalSpy groupsChanged(&state->duplicates(), &DuplicateCheck::listGroupsChanged);
    state->openTask(WorkTask::removeDuplicates);
    QCOMPARE(state->duplicates().property("isFinding").toBool(), true);
    QVERIFY(waitForCheck(*state));
    QCOMPARE(finding.count(), 2);
    QCOMPARE(groupsChanged.count(), 1);

    const QString a = idNamed(*state, "a.jpg").toString(QUuid::WithoutBraces);
    const QString b = idNamed(*state, "b.jpg").toString(QUuid::WithoutBraces);
    const QString c = idNamed(*state, "c.jpg").toString(QUuid::WithoutBraces);
    const QVariantList groups = state->duplicates().property("listGroups").toList();
    QCOMPARE(groups.size(), 1);
    const QVariantMap group = groups.first().toMap();
    // A group has no id of its own: it goes by the id of its kept file.
    QCOMPARE(group.value("id").toString(), a);
    QCOMPARE(group.value("items").toStringList(), (QStringList{a, b}));
    QCOMPARE(group.value("copyIDs").toStringList(), QStringList{b});
    const QVariantMap notes = state->duplicates().property("notes").toMap();
    QCOMPARE(notes.value(a).value<Phrase>().english(), QStringLiteral("Kept \u00b7 has 1 copy"));
    QCOMPARE(notes.value(b).value<Phrase>().english(),
             QStringLiteral("Copy of a.jpg \u00b7 goes to the Trash"));
    QCOMPARE(state->duplicates().property("ungroupedItems").toStringList(), QStringList{c});
    QCOMPARE(state->duplicates().property("summary").value<Phrase>(), state->duplicates().summary().value());

    // Leaving the task takes everything away from the window.
    state->leaveTaskMenu();
    QCOMPARE(state->duplicates().property("listGroups").toList(), QVariantList());
    QCOMPARE(state->duplicates().property("notes").toMap(), QVariantMap());
    QCOMPARE(state->duplicates().property("summary").value<Phrase>().english(), QString());
    // One change came with the result and one with leaving the task, so a window bound to the
    // property is told to drop the sets.
    QCOMPARE(groupsChanged.count(), 2);
}

void AppStateDuplicatesTest::unreadableFileIsNoted()
{
    auto state = newSession();
    const QString folder = addFiles(*state, {"a.jpg:x:1000", "b.jpg:x:1000", "c.jpg:y:1000"});
    // The file disappears after it was ingested, so its row is still in the queue when the check
    // tries to read it. One unreadable file must not spoil the result for the other two.
    QVERIFY(QFile::remove(folder + QStringLiteral("/c.jpg")));
    state->openTask(WorkTask::removeDuplicates);
    QVERIFY(waitForCheck(*state));

    QCOMPARE(describeGroups(*state), QStringLiteral("a.jpg>b.jpg"));
    QCOMPARE(state->duplicates().notes().value(idNamed(*state, "c.jpg")).english(),
             QStringLiteral("Could not read this file, so it was not checked."));
}

void AppStateDuplicatesTest::removingKeptRowRestartsCheck()
{
    auto state = newSession();
    addFiles(*state, {"a.jpg:x:1000", "b.jpg:x:1000", "c.jpg:x:1000"});
    state->openTask(WorkTask::removeDuplicates);
    QVERIFY(waitForCheck(*state));
    QCOMPARE(describeGroups(*state), QStringLiteral("a.jpg>b.jpg,c.jpg"));

    // The removed row was the kept file of the only set, so the old result no longer holds. The
    // scan is gone as soon as the call returns, and the new check keeps b.jpg, the oldest of the
    // remaining files.
    state->removeItem(idNamed(*state, "a.jpg"));
    QVERIFY(state->duplicates().isFinding());
    QVERIFY(!state->duplicates().scan());
    QVERIFY(waitForCheck(*state));
    QCOMPARE(describeGroups(*state), QStringLiteral("b.jpg>c.jpg"));
    QCOMPARE(describeNotes(*state),
             (QStringList{QStringLiteral("b.jpg: Kept \u00b7 has 1 copy"),
                          QStringLiteral("c.jpg: Copy of b.jpg \u00b7 goes to the Trash")}));
}

void AppStateDuplicatesTest::staleProgressIsIgnored()
{
    auto state = newSession();
    addFiles(*state, {"a.jpg:x:1000", "b.jpg:x:1000"});
    state->openTask(WorkTask::removeDuplicates);
    // The token identifies one run of the check. applyProgress takes a report only if it carries
    // the token of the check now running, and this one is remembered to play a late report from
    // the first check further down.
    const QUuid first = state->duplicates().token();

    // No event has been handled yet, so the check is still running.
    state->duplicates().applyProgress(0.9, QUuid::createUuid());
    QCOMPARE(state->duplicates().progress(), 0.0);
    state->duplicates().applyProgress(0.42, first);
    QCOMPARE(state->duplicates().progress(), 0.42);
    // The fraction appears as a whole percent, 0.42 as 42%, and the getter and the property must
    // agree on it.
    QCOMPARE(state->duplicates().summary().value_or(Phrase()).english(),
             QStringLiteral("Checking for identical files\u2026 42%"));
    QCOMPARE(state->duplicates().property("summary").value<Phrase>().english(),
             QStringLiteral("Checking for identical files\u2026 42%"));

    // Adding a file restarts the check under a new token.
    const QString extra = FixtureTree::writeFile(FixtureTree::freshFolder(), "c.jpg", QByteArray(1000, 'x'));
    // Waiting for ingest handles events, so the second check may already have advanced. The
    // progress is therefore compared with the value read just before the late report, and not with
    // zero.
    QCoro::waitFor(state->ingest({extra}));
    QVERIFY(state->duplicates().token() != first);
    const double before = state->duplicates().progress();
    state->duplicates().applyProgress(0.9, first);
    QCOMPARE(state->duplicates().progress(), before);

    QVERIFY(waitForCheck(*state));
    QCOMPARE(describeGroups(*state), QStringLiteral("a.jpg>b.jpg,c.jpg"));
    // A report that comes after the result changes nothing either.
    const double after = state->duplicates().progress();
    // The token is the current one this time, so matching it is not enough: the check must also
    // still be running.
    state->duplicates().applyProgress(0.5, state->duplicates().token());
    QCOMPARE(state->duplicates().progress(), after);
}

void AppStateDuplicatesTest::progressReachesTheWindowInSmallSteps()
{
    // Files of one size and different content: every one is hashed and credited on its own.
    auto state = newSession();
    const QString folder = FixtureTree::freshFolder(QStringLiteral("many"));
    QStringList paths;
    for (int n = 0; n < 2500; ++n) {
        // The numbers 100000 to 102499 all have six digits, so the files share one size while no
        // two have the same content. Size alone cannot rule any of them out.
        paths.append(FixtureTree::writeFile(folder, QStringLiteral("f%1.jpg").arg(n, 5, 10, QLatin1Char('0')),
                                            QByteArray::number(100000 + n)));
    }
    QCoro::waitFor(state->ingest(paths));
    QSignalSpy changed(&state->duplicates(), &DuplicateCheck::progressChanged);
    state->openTask(WorkTask::removeDuplicates);
    QVERIFY(waitForCheck(*state));
    // Progress reports still on their way must be counted too, or the upper limit below could pass
    // by luck.
    drainChecks();
    // At most one change per hundredth (the percent the summary shows), not one per file.
    QVERIFY2(changed.count() <= 101, qPrintable(QString::number(changed.count())));
    // Guards the limit above from the other side: with no progress signals at all, it would hold
    // without proving anything.
    QVERIFY(changed.count() >= 2);
    QCOMPARE(state->duplicates().summary().value_or(Phrase()).english(),
             QStringLiteral("No duplicates found."));
}

void AppStateDuplicatesTest::supersededResultIsIgnored()
{
    auto state = newSession();
    addFiles(*state, {"a.jpg:x:1000", "b.jpg:x:1000"});
    // Collects the copy count of each scan that gets shown. The signal may also come when a scan
    // is cleared, so the handler first looks whether there is one.
    QList<qsizetype> copiesSeen;
    connect(&state->duplicates(), &DuplicateCheck::scanChanged, state.get(), [&] {
        if (state->duplicates().scan()) {
            copiesSeen.append(state->duplicates().scan()->copyCount());
        }
    });
    state->openTask(WorkTask::removeDuplicates);
    // The first check, which would find a copy, is still reading when the list changes.
    state->removeItem(idNamed(*state, "b.jpg"));
    QVERIFY(waitForCheck(*state));
    drainChecks();

    // Just one result may arrive, that of the second check, which has a.jpg alone and finds 0
    // copies. A result from the first check would have added a 1 to the list, and draining first
    // gives it every chance to do so.
    QCOMPARE(copiesSeen, QList<qsizetype>{0});
    QCOMPARE(state->notices().notice(), QStringLiteral("No duplicates found."));
}

// The three ways out of a running check. The last branch of the test takes any other word as
// "clear", so a new row needs a branch of its own.
void AppStateDuplicatesTest::stoppingTheCheck_data()
{
    QTest::addColumn<QString>("how");
    QTest::addRow("leaving the task menu") << "leave";
    QTest::addRow("opening another task") << "convert";
    QTest::addRow("clearing the list") << "clear";
}

void AppStateDuplicatesTest::stoppingTheCheck()
{
    QFETCH(QString, how);

    auto state = newSession();
    addFiles(*state, {"a.jpg:x:1000", "b.jpg:x:1000"});
    state->openTask(WorkTask::removeDuplicates);
    const QUuid token = state->duplicates().token();
    // Moves the progress off zero, so that the later comparison with 0.0 proves a reset.
    state->duplicates().applyProgress(0.3, token);
    QVERIFY(state->duplicates().isFinding());

    if (how == QLatin1String("leave")) {
        state->leaveTaskMenu();
    } else if (how == QLatin1String("convert")) {
        state->openTask(WorkTask::convert);
    } else {
        state->clearQueue();
    }
    QVERIFY(!state->duplicates().isFinding());
    QCOMPARE(state->duplicates().progress(), 0.0);
    // A new token is what makes reports from the abandoned check recognisable as stale, since its
    // workers may still be reading files.
    QVERIFY(state->duplicates().token() != token);

    // Now the abandoned check has had time to deliver. Scan, summary, notes and notice must still
    // be empty, or an old result would appear in a session that has moved on.
    drainChecks();
    QVERIFY(!state->duplicates().isFinding());
    QVERIFY(!state->duplicates().scan());
    QCOMPARE(state->duplicates().summary(), std::nullopt);
    QVERIFY(state->duplicates().notes().isEmpty());
    QCOMPARE(state->notices().notice(), std::nullopt);
}

void AppStateDuplicatesTest::removalMovesCopiesToTrash()
{
    auto state = newSession();
    const QString folder = addFiles(*state, {"a.jpg:x:1000", "b.jpg:x:1000", "c.jpg:x:1000", "d.jpg:y:1000"});
    state->openTask(WorkTask::removeDuplicates);
    QVERIFY(waitForCheck(*state));
    QVERIFY(state->rules().canPressConvert());

    // runRemoval works from the scan it is given. Dereferencing is allowed here because the wait
    // above has succeeded and Convert could be pressed, so a result is present.
    QCoro::waitFor(state->duplicates().runRemoval(*state->duplicates().scan()));

    QCOMPARE(namesOf(state->queue().items()), (QStringList{"a.jpg", "d.jpg"}));
    for (const QString name : {"b.jpg", "c.jpg"}) {
        const QString original = folder + u'/' + name;
        QVERIFY2(!QFileInfo::exists(original), qPrintable(name));
        // The copy must be gone from its folder and also be found in the Trash with its content.
        // The first alone would be true of a deleted file as well.
        const QString trashed = trashedPathOf(original);
        QVERIFY2(!trashed.isEmpty(), qPrintable(name));
        QCOMPARE(readAll(trashed), QByteArray(1000, 'x'));
    }
    QCOMPARE(readAll(folder + "/a.jpg"), QByteArray(1000, 'x'));
    QCOMPARE(readAll(folder + "/d.jpg"), QByteArray(1000, 'y'));

    const QString notice = QStringLiteral("Moved 2 copies to the Trash, freeing 2 KB.");
    // Two copies of 1000 bytes free 2 KB. The same sentence goes to the notice and to the toast,
    // which is not marked as an error.
    QCOMPARE(state->notices().notice(), notice);
    QCOMPARE(state->notices().toast()->text, notice);
    QVERIFY(!state->notices().toast()->isError);
    QVERIFY(!state->run().isConverting());
    QCOMPARE(state->run().overallProgress(), 1.0);
    QVERIFY(state->duplicates().removalFinished());
    QCOMPARE(state->run().lastFinishedTask(), WorkTask::removeDuplicates);
    QVERIFY(state->rules().showsFinishedMark());

    // The rest of the list is checked again; the run's own notice stays.
    QVERIFY(waitForCheck(*state));
    // The new check finds nothing and says so in the summary only. Unlike a check started by
    // opening the task, it must not replace the notice, or the user would lose the report of what
    // was moved.
    QCOMPARE(state->duplicates().summary().value_or(Phrase()).english(),
             QStringLiteral("No duplicates found."));
    QCOMPARE(state->notices().notice(), notice);
    QVERIFY(state->rules().showsFinishedMark());
    QVERIFY(!state->rules().canPressConvert());
}

void AppStateDuplicatesTest::convertStartsTheRemoval()
{
    auto state = newSession();
    const QString folder = addFiles(*state, {"a.jpg:x:1000", "b.jpg:x:1000", "c.jpg:y:1000"});
    state->openTask(WorkTask::removeDuplicates);
    QVERIFY(waitForCheck(*state));

    // The Convert button's way in: the run's start hands the present scan to the removal.
    QVERIFY(QCoro::waitFor(state->startConversion(true)));

    QCOMPARE(namesOf(state->queue().items()), (QStringList{"a.jpg", "c.jpg"}));
    QVERIFY(!QFileInfo::exists(folder + "/b.jpg"));
    QVERIFY(!trashedPathOf(folder + "/b.jpg").isEmpty());
    QCOMPARE(state->notices().notice(), QStringLiteral("Moved 1 copy to the Trash, freeing 1 KB."));
    QVERIFY(!state->run().isConverting());
    // A removal counts as a successful run for the review decision, just once for the whole run.
    QCOMPARE(state->run().reviews().decision().successfulRuns, 1);

    // With no copy left the next press is refused with the rule's sentence.
    QVERIFY(waitForCheck(*state));
    // The check that follows a removal leaves the removal's notice standing, so the sentence
    // compared below comes from the refused press itself.
    QVERIFY(!QCoro::waitFor(state->startConversion(true)));
    QCOMPARE(state->notices().notice(), QStringLiteral("No duplicates found."));
}

// "mishap" is a verb and a file name, applied between the check and the removal. "refused" lists
// the names the Trash function throws for, "rows" is in the format of describeRow, and "trashed"
// names the files that must end up in the Trash. "convertAgain" tells whether the check after the
// removal finds copies once more.
void AppStateDuplicatesTest::removalKeepsWhatChanged_data()
{
    QTest::addColumn<QString>("mishap");
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("trashed");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("convertAgain");

    const QString moved = QStringLiteral("Moved 1 copy to the Trash, freeing 1 KB.");
    const QString keptA = QStringLiteral("a.jpg: queued | none");
    const QString changedB = "b.jpg: skipped " + kChanged + " | none";
    const QString changedC = "c.jpg: skipped " + kChanged + " | none";
    const QString refusedB = "b.jpg: failed " + kRefused + " | Permission denied";
    const QString refusedC = "c.jpg: failed " + kRefused + " | Permission denied";

    // Touching changes the time but not the bytes. b.jpg is kept this time, yet the next check
    // again finds it to be a copy of a.jpg, so Convert comes back.
    QTest::addRow("a copy touched after the check")
        << "touch b.jpg" << QStringList() << QStringList{keptA, changedB} << QStringList{"c.jpg"}
        << moved + " 1 copy changed since the check and was kept." << true;
    // "grow" stands for a rewrite with other content, here 11 bytes instead of 1000. With c.jpg in
    // the Trash and b.jpg now different, no copies are left to find.
    QTest::addRow("a copy rewritten with other content")
        << "grow b.jpg" << QStringList() << QStringList{keptA, changedB} << QStringList{"c.jpg"}
        << moved + " 1 copy changed since the check and was kept." << false;
    // Same size and modification time as at the check, other bytes: only the status-change time
    // tells.
    QTest::addRow("a copy rewritten with its time restored")
        << "restore b.jpg" << QStringList() << QStringList{keptA, changedB} << QStringList{"c.jpg"}
        << moved + " 1 copy changed since the check and was kept." << false;
    // Once the kept file has changed, nothing proves that its content survives elsewhere, so
    // neither copy may be moved. b.jpg and c.jpg still equal each other, and the next check makes
    // them a set.
    QTest::addRow("the kept file rewritten with its time restored")
        << "restore a.jpg" << QStringList() << QStringList{keptA, changedB, changedC} << QStringList()
        << "2 copies changed since the check and were kept." << true;
    QTest::addRow("a copy deleted after the check")
        << "delete b.jpg" << QStringList() << QStringList{keptA, changedB} << QStringList{"c.jpg"}
        << moved + " 1 copy changed since the check and was kept." << false;
    // Moving the copies now would leave the folder without this content, so both stay. The row of
    // the deleted a.jpg also remains in the queue, still queued.
    QTest::addRow("the kept file deleted after the check")
        << "delete a.jpg" << QStringList() << QStringList{keptA, changedB, changedC} << QStringList()
        << "2 copies changed since the check and were kept." << true;
    QTest::addRow("the kept file touched after the check")
        << "touch a.jpg" << QStringList() << QStringList{keptA, changedB, changedC} << QStringList()
        << "2 copies changed since the check and were kept." << true;
    QTest::addRow("the Trash refuses one copy")
        << "" << QStringList{"b.jpg"} << QStringList{keptA, refusedB} << QStringList{"c.jpg"}
        << moved + " 1 copy could not be moved to the Trash." << true;
    QTest::addRow("the Trash refuses every copy")
        << "" << QStringList{"b.jpg", "c.jpg"} << QStringList{keptA, refusedB, refusedC} << QStringList()
        << "2 copies could not be moved to the Trash." << true;
    // The two outcomes are counted apart and reported in one notice, the changed copies before the
    // refused ones.
    QTest::addRow("one changed, one refused")
        << "touch b.jpg" << QStringList{"c.jpg"} << QStringList{keptA, changedB, refusedC} << QStringList()
        << "1 copy changed since the check and was kept. 1 copy could not be moved to the Trash." << true;
}

void AppStateDuplicatesTest::removalKeepsWhatChanged()
{
    QFETCH(QString, mishap);
    QFETCH(QStringList, refused);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, trashed);
    QFETCH(QString, notice);
    QFETCH(bool, convertAgain);

    auto state = newSession();
    const QString folder = addFiles(*state, {"a.jpg:x:1000", "b.jpg:x:1000", "c.jpg:x:1000"});
    // Replaces the function that moves one file. It throws for the refused names, as a failing
    // Trash would, and passes the others to the real one. The text of the exception is what
    // describeRow later prints after the bar.
    state->duplicates().setTrashFile([refused](const QString &path) {
        if (refused.contains(QFileInfo(path).fileName())) {
            throw SystemError(QStringLiteral("Permission denied"));
        }
        DuplicateCheck::moveToTrash(path);
    });
    state->openTask(WorkTask::removeDuplicates);
    QVERIFY(waitForCheck(*state));
    QCOMPARE(describeGroups(*state), QStringLiteral("a.jpg>b.jpg,c.jpg"));

    // The content each file should have when the removal is over, wherever it then is. The
    // branches below keep it in step with the mishap, and a deleted file drops out of it.
    QHash<QString, QByteArray> expected;
    for (const QString name : {"a.jpg", "b.jpg", "c.jpg"}) {
        expected.insert(name, QByteArray(1000, 'x'));
    }
    // Everything after the first space is the file name, so "touch b.jpg" gives b.jpg. An empty
    // mishap matches none of the branches, and the path is then not used.
    const QString victim = folder + u'/' + mishap.section(u' ', 1);
    if (mishap.startsWith(QLatin1String("touch"))) {
        QVERIFY(touch(victim));
    } else if (mishap.startsWith(QLatin1String("grow"))) {
        FixtureTree::writeFile(folder, mishap.section(u' ', 1), "new content");
        expected.insert(mishap.section(u' ', 1), "new content");
    } else if (mishap.startsWith(QLatin1String("restore"))) {
        // Has to be read before the rewrite, which sets a new modification time. The 1000 bytes of
        // "z" keep the old size.
        const QDateTime modified = QFileInfo(victim).lastModified().toUTC();
        const QByteArray rewritten(1000, 'z');
        FixtureTree::writeFile(folder, mishap.section(u' ', 1), rewritten);
        QFile file(victim);
        QVERIFY(file.open(QIODevice::ReadWrite) &&
                file.setFileTime(modified, QFileDevice::FileModificationTime));
        file.close();
        // If the old time did not read back, the removal could notice the change by the time
        // alone, and the row would prove no more than the one that touches the file.
        QCOMPARE(QFileInfo(victim).lastModified().toUTC(), modified);
        expected.insert(mishap.section(u' ', 1), rewritten);
    } else if (mishap.startsWith(QLatin1String("delete"))) {
        QVERIFY(QFile::remove(victim));
        expected.remove(mishap.section(u' ', 1));
    }

    QCoro::waitFor(state->duplicates().runRemoval(*state->duplicates().scan()));

    QStringList described;
    for (const MediaItem &item : state->queue().items()) {
        described.append(describeRow(item));
    }
    QCOMPARE(described, rows);
    QCOMPARE(state->notices().notice(), notice);

    // Nothing is lost: every file is where it was, or in the Trash, with its content.
    for (auto file = expected.cbegin(); file != expected.cend(); ++file) {
        const QString original = folder + u'/' + file.key();
        // A trashed file must be gone from its folder, and a kept one must have no record in the
        // Trash, so a file found in both places fails as well as one found in neither.
        if (trashed.contains(file.key())) {
            QVERIFY2(!QFileInfo::exists(original), qPrintable(file.key()));
            QCOMPARE(readAll(trashedPathOf(original)), file.value());
        } else {
            QCOMPARE(readAll(original), file.value());
            QVERIFY2(trashedPathOf(original).isEmpty(), qPrintable(file.key()));
        }
    }

    // What stayed is checked again; copies found again bring Convert back.
    QVERIFY(waitForCheck(*state));
    QCOMPARE(state->rules().canPressConvert(), convertAgain);
    // The finished mark and the Convert button exclude each other: while there are copies left to
    // remove, the task does not count as done.
    QCOMPARE(state->rules().showsFinishedMark(), !convertAgain);
}

void AppStateDuplicatesTest::stoppingTheRemoval_data()
{
    QTest::addColumn<int>("movesBeforeStop");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QString>("notice");

    QTest::addRow("before the first copy")
        << 0 << QStringList{"a.jpg", "b.jpg", "c.jpg"} << QStringLiteral("Stopped. Nothing was moved.");
    QTest::addRow("after the first copy")
        << 1 << QStringList{"a.jpg", "c.jpg"}
        << QStringLiteral("Stopped. Moved 1 copy to the Trash, freeing 1 KB.");
}

// Stops the removal through its stop token, either before it starts or from inside the first move.
// A copy whose move has begun is completed, and the token is looked at again before the next one.
void AppStateDuplicatesTest::stoppingTheRemoval()
{
    QFETCH(int, movesBeforeStop);
    QFETCH(QStringList, left);
    QFETCH(QString, notice);

    auto state = newSession();
    const QString folder = addFiles(*state, {"a.jpg:x:1000", "b.jpg:x:1000", "c.jpg:x:1000"});
    std::stop_source stop;
    int moves = 0;
    state->duplicates().setTrashFile([&](const QString &path) {
        DuplicateCheck::moveToTrash(path);
        // The count is raised before it is compared, so it starts at 1 and a row with 0 never
        // stops from here. That case requests the stop before the removal begins.
        if (++moves == movesBeforeStop) {
            stop.request_stop();
        }
    });
    state->openTask(WorkTask::removeDuplicates);
    QVERIFY(waitForCheck(*state));
    if (movesBeforeStop == 0) {
        stop.request_stop();
    }

    QCoro::waitFor(state->duplicates().runRemoval(*state->duplicates().scan(), stop.get_token()));

    // With 1, c.jpg must not have been touched although it was next in line. With 0, the function
    // must not have been called at all.
    QCOMPARE(moves, movesBeforeStop);
    QCOMPARE(namesOf(state->queue().items()), left);
    for (const QString &name : left) {
        QCOMPARE(readAll(folder + u'/' + name), QByteArray(1000, 'x'));
    }
    QCOMPARE(state->notices().notice(), notice);
    QVERIFY(!state->run().isConverting());
}

// A link to an identical file counts as a copy, but removing it must move the link and leave the
// file it points to. The target lies in another folder and is not ingested itself.
void AppStateDuplicatesTest::symbolicLinkCopyMovesTheLink()
{
    auto state = newSession();
    const QString folder = FixtureTree::freshFolder(QStringLiteral("duplicates"));
    const QString kept = FixtureTree::writeFile(folder, "a.jpg", QByteArray(1000, 'x'));
    const QString target =
        FixtureTree::writeFile(FixtureTree::freshFolder(), "elsewhere.jpg", QByteArray(1000, 'x'));
    const QString link = folder + QStringLiteral("/b.jpg");
    QVERIFY(QFile::link(target, link));
    QCoro::waitFor(state->ingest({kept, link}));
    state->openTask(WorkTask::removeDuplicates);
    QVERIFY(waitForCheck(*state));
    QCOMPARE(describeGroups(*state), QStringLiteral("a.jpg>b.jpg"));
    // Moving a link frees none of the target's bytes, so the summary counts 0 KB and the notice
    // after the removal leaves out the part about freed space.
    QCOMPARE(state->duplicates().summary().value_or(Phrase()).english(),
             QStringLiteral("1 copy found \u00b7 0 KB. The oldest stays; copies go to the Trash."));

    QCoro::waitFor(state->duplicates().runRemoval(*state->duplicates().scan()));

    QCOMPARE(state->notices().notice(), QStringLiteral("Moved 1 copy to the Trash."));
    // Asks about the link itself on both sides. exists() follows a link to its target and would
    // not tell whether the link is still there.
    QVERIFY(!QFileInfo(link).isSymLink());
    QVERIFY(QFileInfo(trashedPathOf(link)).isSymLink());
    QCOMPARE(readAll(target), QByteArray(1000, 'x'));
    QCOMPARE(readAll(kept), QByteArray(1000, 'x'));
}

// Checks the wording alone, without a session or files. The parts come in a fixed order: stopped,
// moved, changed, failed. A part with a count of zero is left out, except that a stopped run
// without moves says "Nothing was moved." The LL suffix is needed because Qt Test wants values of
// exactly the column's type.
void AppStateDuplicatesTest::removalNotice_data()
{
    QTest::addColumn<int>("removed");
    QTest::addColumn<qint64>("freed");
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("failed");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QString>("notice");

    QTest::addRow("nothing at all") << 0 << 0LL << 0 << 0 << false << QString();
    QTest::addRow("stopped before the first") << 0 << 0LL << 0 << 0 << true << "Stopped. Nothing was moved.";
    QTest::addRow("one freeing nothing") << 1 << 0LL << 0 << 0 << false << "Moved 1 copy to the Trash.";
    // Sizes use decimal units and drop trailing zeros: 12,400,000 bytes read as 12.4 MB, and
    // 1,230,000,000 in the next row as 1.23 GB.
    QTest::addRow("stopped after three")
        << 3 << 12'400'000LL << 0 << 0 << true << "Stopped. Moved 3 copies to the Trash, freeing 12.4 MB.";
    QTest::addRow("gigabytes") << 2 << 1'230'000'000LL << 0 << 0 << false
                               << "Moved 2 copies to the Trash, freeing 1.23 GB.";
    QTest::addRow("one changed") << 0 << 0LL << 1 << 0 << false
                                 << "1 copy changed since the check and was kept.";
    QTest::addRow("two changed") << 0 << 0LL << 2 << 0 << false
                                 << "2 copies changed since the check and were kept.";
    QTest::addRow("one failed") << 0 << 0LL << 0 << 1 << false << "1 copy could not be moved to the Trash.";
    QTest::addRow("two failed") << 0 << 0LL << 0 << 2 << false << "2 copies could not be moved to the Trash.";
    QTest::addRow("stopped with a failure")
        << 0 << 0LL << 0 << 1 << true
        << "Stopped. Nothing was moved. 1 copy could not be moved to the Trash.";
    QTest::addRow("everything") << 4 << 5'000LL << 2 << 3 << false
                                << "Moved 4 copies to the Trash, freeing 5 KB. 2 copies changed since the "
                                   "check and were kept. 3 copies "
                                   "could not be moved to the Trash.";
}

void AppStateDuplicatesTest::removalNotice()
{
    QFETCH(int, removed);
    QFETCH(qint64, freed);
    QFETCH(int, changed);
    QFETCH(int, failed);
    QFETCH(bool, stopped);
    QFETCH(QString, notice);

    // With nothing to report the function gives no phrase at all. value_or turns that into an
    // empty one, which matches the empty text of the first row.
    QCOMPARE(
        DuplicateCheck::removalNotice(removed, freed, changed, failed, stopped).value_or(Phrase()).english(),
        notice);
}
