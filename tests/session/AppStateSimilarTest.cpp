/*
 * Checks the search for similar photos from start to finish on generated pictures. The photo set
 * is made once and only copied from; a Session then builds an AppState with its own journal and
 * signature cache, copies the named photos into a fresh folder and opens the task, which starts a
 * check that finishes as the event loop turns. Tests wait for it, change marks or files, and start
 * the conversion run that moves marked photos to the Trash. Groups are compared as text. The
 * installed output journal, the thread pool and the Trash folder outlive a test, so they are reset
 * around each one.
 */
#include "AppStateSimilarTest.h"

#include "AppState.h"
#include "ConversionRun.h"
#include "FixtureTree.h"
#include "History.h"
#include "ItemQueue.h"
#include "Journal.h"
#include "LabelledSet.h"
#include "Notices.h"
#include "OutputJournal.h"
#include "SessionFixture.h"
#include "SimilarCache.h"
#include "SimilarCheck.h"
#include "SimilarFinder.h"
#include "TaskRules.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QThreadPool>
#include <filesystem>

namespace {

// One family of copies, one burst and unrelated photos; the names are LabelledSet's.
const QString kOriginal = QStringLiteral("IMG_1000.jpg");
// Positions matter: mid(0, 2) takes the plain copy and the half-size one, and mid(0, 3) adds the
// PNG. Reordering this list changes what several tests expect.
const QStringList kCopies = {QStringLiteral("IMG_1000 copy.jpg"), QStringLiteral("IMG_1000-half.jpg"),
                             QStringLiteral("IMG_1000.png"), QStringLiteral("IMG_1000-turned90.jpg"),
                             QStringLiteral("IMG_1000-selfie.jpg")};
const QStringList kBurst = {QStringLiteral("BURST_1_0.jpg"), QStringLiteral("BURST_1_1.jpg"),
                            QStringLiteral("BURST_1_2.jpg")};
// The three names match the three distractors asked for in initTestCase(). The first one also
// serves as the photo that joins a list later.
const QStringList kOthers = {QStringLiteral("other-0000.jpg"), QStringLiteral("other-0001.jpg"),
                             QStringLiteral("other-0002.jpg")};

// The row text expected on a photo that the run refused to move; it is compared word for word with
// what rowOf() returns.
const QString kChanged = QStringLiteral("Changed since the check, so it was kept.");

// The path is worked out from the generic data location at each call, so it follows the location
// the test process is given. init() deletes this whole folder, and the removal test lists the
// "files" folder inside it.
QString trashFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

QStringList namesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
    // Sorted again by character code, so expected lists must follow that order: a space comes
    // before "-", "-" before ".", and capitals before small letters. "IMG_1000 copy.jpg" therefore
    // stands before "IMG_1000-half.jpg", then "IMG_1000.jpg". A folder that does not exist gives
    // an empty list.
    names.sort();
    return names;
}

QString nameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

// A session with a journal of its own and a fresh signature cache.
struct Session
{
    Session()
    {
        // Cleared before the state is built, so that it starts without preferences left by an
        // earlier session.
        SessionFixture::forgetPreferences();
        journal = std::make_shared<Journal>(FixtureTree::freshFolder(QStringLiteral("state")));
        // Only a raw pointer is installed for the whole process, so the journal member has to stay
        // alive for as long as it is in place.
        OutputJournal::install(&journal->outputs());
        state = std::make_unique<AppState>(nullptr);
        state->history().setJournal(journal);
        cache = std::make_shared<SimilarCache>(FixtureTree::freshFolder(QStringLiteral("cache")) +
                                               QStringLiteral("/similar.sqlite"));
        state->similar().setCache(cache);
    }
    // The body runs before the members are destroyed, so the installed pointer is taken away while
    // its journal still exists. This also holds when a failed check returns early from a test.
    ~Session() { OutputJournal::install(nullptr); }

    // Copies the named photos into a fresh folder, adds that folder and opens the task.
    QString open(const QString &source, const QStringList &names)
    {
        folder = FixtureTree::freshFolder(QStringLiteral("similar"));
        QStringList paths;
        for (const QString &name : names) {
            const QString path = folder + u'/' + name;
            // A failed copy gives an empty string before anything is added to the list, and the
            // task stays closed.
            if (!QFile::copy(source + u'/' + name, path)) {
                return {};
            }
            paths.append(path);
        }
        // Turns the event loop until the photos are in the list, so the task opened next finds all
        // of them. The check itself is still running when open() returns.
        QCoro::waitFor(state->ingest(paths));
        state->openTask(WorkTask::findSimilar);
        return folder;
    }

    // Keeps the event loop turning until the check is over, for at most two minutes, and gives
    // false when that time runs out. With no check under way it gives true at once.
    bool waitForCheck() const
    {
        return QTest::qWaitFor([this] { return !state->similar().isFinding(); }, 120000);
    }

    // Members are destroyed from the last to the first, so the state goes before this reference to
    // the journal does.
    std::shared_ptr<Journal> journal;
    std::unique_ptr<AppState> state;
    std::shared_ptr<SimilarCache> cache;
    QString folder;
};

// "IMG_1000.jpg>IMG_1000 copy.jpg*,IMG_1000.png | BURST_1_0.jpg>BURST_1_1.jpg": each group with
// the photo it keeps before the ">", its members after it, a star after each marked one.
QString describeGroups(const SimilarCheck &check)
{
    // Having no result is kept apart from a result without groups, which gives an empty text.
    if (!check.scan()) {
        return QStringLiteral("(none)");
    }
    QStringList groups;
    for (const SimilarGroup &group : check.scan()->groups) {
        QStringList members;
        for (const SimilarMember &member : group.members) {
            members.append(nameOf(member.photo.path) + (member.marked ? QStringLiteral("*") : QString()));
        }
        // Members are sorted so that the text does not depend on their order in the scan; the
        // groups themselves stay in the scan's order, which the tests do check.
        members.sort();
        groups.append(nameOf(group.kept.path) + u'>' + members.join(u','));
    }
    return groups.join(QStringLiteral(" | "));
}

// The pointer leads into the result held by the check, so it should not be kept across a new
// check. Tests that need a group later copy its id into a string first.
const SimilarGroup *groupKeeping(const SimilarCheck &check, const QString &name)
{
    if (!check.scan()) {
        return nullptr;
    }
    for (const SimilarGroup &group : check.scan()->groups) {
        if (nameOf(group.kept.path) == name) {
            return &group;
        }
    }
    return nullptr;
}

// The burst's group, described as describeGroups does, whichever of its frames it keeps.
QString burstGroup(const SimilarCheck &check, const QStringList &frames)
{
    if (check.scan()) {
        for (const SimilarGroup &group : check.scan()->groups) {
            if (group.series) {
                // The text is built from the frames the caller expects, not from the members
                // found, and carries no stars. With BURST_1_1.jpg kept it reads
                // "BURST_1_1.jpg>BURST_1_0.jpg,BURST_1_2.jpg", so comparing it with
                // describeGroups() also shows that no frame is missing or marked.
                QStringList members = frames;
                members.removeAll(nameOf(group.kept.path));
                members.sort();
                return nameOf(group.kept.path) + u'>' + members.join(u',');
            }
        }
    }
    return QStringLiteral("(no series)");
}

// Tells three cases apart: a row with a message gives that message, a row without one gives
// "listed", and a photo no longer in the list gives "(gone)".
QString rowOf(const AppState &state, const QString &name)
{
    for (const MediaItem &item : state.queue().items()) {
        if (nameOf(item.url) == name) {
            QString row = item.status.message();
            return row.isEmpty() ? QStringLiteral("listed") : row;
        }
    }
    return QStringLiteral("(gone)");
}

void drainChecks()
{
    // Workers must finish first, since they may still post results; the rounds below then deliver
    // those. The wait has no time limit.
    QThreadPool::globalInstance()->waitForDone();
    // Several rounds are made because handling one event can post another.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
}

// Gives the file a modification time in 2001 and leaves its content and size alone, so the time is
// the only sign of a change. Opening for reading and writing does not empty the file, and the time
// can only be set while it is open.
bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC),
                            QFileDevice::FileModificationTime);
}

} // namespace

void AppStateSimilarTest::initTestCase()
{
    m_source = FixtureTree::freshFolder(QStringLiteral("similar-source"));
    LabelledSet::Options options;
    // One family, one burst and three unrelated photos are enough to produce the names listed at
    // the top; the loop below confirms it, so a missing name stops the run here and not in some
    // later test.
    options.bases = 1;
    options.bursts = 1;
    options.distractors = 3;
    options.side = 320;
    options.threads = 2;
    const QList<LabelledSet::Photo> photos = LabelledSet::generate(m_source, options);
    QVERIFY(!photos.isEmpty());
    for (const QString &name : QStringList{kOriginal} + kCopies + kBurst + kOthers) {
        QVERIFY2(QFile::exists(m_source + u'/' + name), qPrintable(name));
    }
}

void AppStateSimilarTest::init()
{
    std::error_code ignored;
    // Passing an error code keeps a missing folder from throwing. The Trash starts empty because
    // the removal test compares its full contents, and a file of the same name left there could
    // change the name a new one gets.
    std::filesystem::remove_all(QFile::encodeName(trashFolder()).toStdString(), ignored);
}

void AppStateSimilarTest::cleanup()
{
    // Work left by the test's session is finished before the next test starts, also when the test
    // failed halfway.
    drainChecks();
    OutputJournal::install(nullptr);
}

void AppStateSimilarTest::checkGroupsTheCopies()
{
    Session session;
    AppState &state = *session.state;
    // Connected before the photos are added, so that no early report is missed.
    QSignalSpy progress(&state.similar(), &SimilarCheck::progressChanged);
    session.open(m_source, kOthers + kCopies + kBurst + QStringList{kOriginal});
    // The event loop has not turned since the task was opened, so the check is still running here.
    // While it runs there is a summary to show, but Convert cannot be pressed.
    QVERIFY(state.similar().isFinding());
    QVERIFY(state.similar().summary()->startsWith(QStringLiteral("Looking for similar photos\u2026 ")));
    QVERIFY(!state.rules().canPressConvert());
    QVERIFY(session.waitForCheck());
    QVERIFY(progress.count() >= 1);

    // The camera original stays; its copies are marked; the burst is shown with nothing marked;
    // the unrelated photos are in no group.
    // Groups stand in the list order of the photos they keep, and the list sorts by name.
    QCOMPARE(describeGroups(state.similar()),
             burstGroup(state.similar(), kBurst) +
                 QStringLiteral(" | IMG_1000.jpg>IMG_1000 copy.jpg*,IMG_1000-half.jpg*,IMG_1000-selfie.jpg*,"
                                "IMG_1000-turned90.jpg*,IMG_1000.png*"));
    const SimilarGroup *copies = groupKeeping(state.similar(), kOriginal);
    QVERIFY(copies && !copies->series);
    QHash<QString, QString> badges;
    // Each member carries the way it matches the kept photo. The titles are gathered by file name,
    // so the order of members does not matter.
    for (const SimilarMember &member : copies->members) {
        badges.insert(nameOf(member.photo.path), matchTitle(member.match));
    }
    QCOMPARE(badges.value(QStringLiteral("IMG_1000-half.jpg")), QStringLiteral("resized"));
    QCOMPARE(badges.value(QStringLiteral("IMG_1000.png")), QStringLiteral("other format"));
    QCOMPARE(badges.value(QStringLiteral("IMG_1000-turned90.jpg")), QStringLiteral("turned"));
    QCOMPARE(badges.value(QStringLiteral("IMG_1000-selfie.jpg")), QStringLiteral("mirrored"));

    QCOMPARE(state.similar().groupCount(), 2);
    // All five copies are marked and the burst adds none, although it counts as one of the two
    // groups.
    QCOMPARE(state.similar().markedCount(), 5);
    // The expected size is summed from the copies on disk, so counting the kept original or a
    // burst frame would show as a difference.
    qint64 bytes = 0;
    for (const QString &name : kCopies) {
        bytes += QFileInfo(session.folder + u'/' + name).size();
    }
    QCOMPARE(state.similar().markedBytes(), bytes);
    QVERIFY(state.similar().summary()->startsWith(QStringLiteral("2 groups \u00b7 5 photos marked \u00b7 ")));
    QVERIFY(state.similar().summary()->endsWith(QLatin1String(". Marked photos go to the Trash.")));
    QVERIFY(state.rules().canPressConvert());
    // The two rules part here: Convert can be pressed because photos are marked, while the rule
    // about running the open task on these files says no.
    QVERIFY(!state.rules().openTaskCanRunTheseFiles());
}

void AppStateSimilarTest::stopEndsTheCheck_data()
{
    QTest::addColumn<QString>("how");
    QTest::addRow("leaving the task menu") << "leave";
    QTest::addRow("another task") << "other task";
    QTest::addRow("clearing the list") << "clear";
}

void AppStateSimilarTest::stopEndsTheCheck()
{
    QFETCH(QString, how);
    Session session;
    AppState &state = *session.state;
    // Listening starts before the task is opened, so a count of one also shows that opening it
    // ends no check.
    QSignalSpy ended(&state.similar(), &SimilarCheck::checkEnded);
    session.open(m_source, kOthers + kCopies + kBurst + QStringList{kOriginal});
    QVERIFY(state.similar().isFinding());
    // The token names one check. Stopping replaces it, so a report that still carries the old
    // token no longer matches.
    const QUuid token = state.similar().token();
    if (how == QLatin1String("leave")) {
        state.leaveTaskMenu();
    } else if (how == QLatin1String("other task")) {
        state.openTask(WorkTask::convert);
    } else {
        state.clearQueue();
    }
    QVERIFY(!state.similar().isFinding());
    QCOMPARE(ended.count(), 1);
    QVERIFY(state.similar().token() != token);
    // The stopped check's work ends and delivers nothing: no result, no progress.
    drainChecks();
    QTest::qWait(50);
    QVERIFY(!state.similar().scan());
    QCOMPARE(state.similar().progress(), 0.0);
    QCOMPARE(state.similar().summary(), std::optional<QString>());
    QCOMPARE(ended.count(), 1);
    // A check stopped before the event loop came round read no photo at all.
    session.cache->flush();
    // The folder is walked and not the list, since clearing empties the list but leaves the files.
    // The cache was flushed first so that a signature waiting to be written would be found.
    for (const QString &name : namesIn(session.folder)) {
        const std::optional<FileStamp> stamp = SimilarFinder::stampOf(session.folder + u'/' + name);
        QVERIFY(stamp);
        QVERIFY2(!session.cache->digestFor(*stamp), qPrintable(name));
    }
}

void AppStateSimilarTest::staleProgressIsIgnored()
{
    Session session;
    AppState &state = *session.state;
    session.open(m_source, QStringList{kOriginal} + kCopies.mid(0, 2));
    const QUuid first = state.similar().token();
    // Adding a photo starts the check again; the first check's reports no longer count.
    QCoro::waitFor(state.ingest({m_source + u'/' + kOthers.first()}));
    QVERIFY(state.similar().token() != first);
    // The event loop has not turned since the second check began, so a progress of 0.9 could only
    // come from this old report.
    state.similar().applyProgress(0.9, first);
    QVERIFY(state.similar().progress() < 0.9);
    QVERIFY(session.waitForCheck());
    // A report that arrives after the result moves nothing either.
    const double atTheEnd = state.similar().progress();
    // The value sent is at least 0.25 away from the current one: with 1.0 at the end it sends
    // 0.25, with 0.3 it sends 0.75. The token is the current one, so the refusal cannot be put
    // down to an old token.
    state.similar().applyProgress(atTheEnd < 0.5 ? 0.75 : 0.25, state.similar().token());
    QCOMPARE(state.similar().progress(), atTheEnd);
    QCOMPARE(describeGroups(state.similar()),
             QStringLiteral("IMG_1000.jpg>IMG_1000 copy.jpg*,IMG_1000-half.jpg*"));
}

void AppStateSimilarTest::choicesChangeTheMarks()
{
    Session session;
    AppState &state = *session.state;
    session.open(m_source, QStringList{kOriginal} + kCopies + kBurst);
    QVERIFY(session.waitForCheck());
    SimilarCheck &check = state.similar();
    const QString half = session.folder + QStringLiteral("/IMG_1000-half.jpg");
    const QString png = session.folder + QStringLiteral("/IMG_1000.png");
    QSignalSpy changed(&check, &SimilarCheck::groupChanged);

    // Five copies start out marked, so taking one mark away leaves four, and the group reports a
    // single change.
    QVERIFY(check.mark(half, false));
    QCOMPARE(check.markedCount(), 4);
    QCOMPARE(changed.count(), 1);
    // Keeping another photo marks the one kept before in its place.
    const QString copiesID = groupKeeping(check, kOriginal)->id.toString(QUuid::WithoutBraces);
    QVERIFY(check.keep(copiesID, png));
    // The burst is the first group, so section 1 onward leaves the family of copies. The half-size
    // photo stays unmarked although another photo is now kept: an earlier choice by hand survives
    // the swap.
    QCOMPARE(describeGroups(check).section(QStringLiteral(" | "), 1),
             QStringLiteral("IMG_1000.png>IMG_1000 copy.jpg*,IMG_1000-half.jpg,IMG_1000-selfie.jpg*,"
                            "IMG_1000-turned90.jpg*,IMG_1000.jpg*"));
    // A series photo may be marked by hand; the photo a group keeps never is.
    const SimilarGroup *burst = groupKeeping(check, burstGroup(check, kBurst).section(u'>', 0, 0));
    QVERIFY(burst && burst->series && !burst->members.isEmpty());
    QVERIFY(check.mark(burst->members.first().photo.path, true));
    QVERIFY(!check.mark(burst->kept.path, true));
    QVERIFY(!check.mark(png, true));
    // A path outside the group and a text that is no group id are both refused. The refusals
    // change nothing: four marks after the swap and one burst frame make the five counted below.
    QVERIFY(!check.keep(copiesID, session.folder + QStringLiteral("/nowhere.jpg")));
    QVERIFY(!check.keep(QStringLiteral("not an id"), half));
    QCOMPARE(check.markedCount(), 5);
}

void AppStateSimilarTest::choicesOutlastARecheck()
{
    Session session;
    AppState &state = *session.state;
    session.open(m_source, QStringList{kOriginal} + kCopies.mid(0, 3));
    QVERIFY(session.waitForCheck());
    SimilarCheck &check = state.similar();
    const QString copiesID = groupKeeping(check, kOriginal)->id.toString(QUuid::WithoutBraces);
    // Two kinds of choice are made, another photo to keep and a mark taken away, since both have
    // to survive the next check.
    QVERIFY(check.keep(copiesID, session.folder + QStringLiteral("/IMG_1000.png")));
    QVERIFY(check.mark(session.folder + QStringLiteral("/IMG_1000 copy.jpg"), false));
    // Another photo joins the list: the check runs again and the choices stand.
    QCoro::waitFor(state.ingest({m_source + u'/' + kOthers.first()}));
    QVERIFY(session.waitForCheck());
    QCOMPARE(describeGroups(check),
             QStringLiteral("IMG_1000.png>IMG_1000 copy.jpg,IMG_1000-half.jpg*,IMG_1000.jpg*"));
    // Leaving the task forgets them.
    state.leaveTaskMenu();
    state.openTask(WorkTask::findSimilar);
    QVERIFY(session.waitForCheck());
    QCOMPARE(describeGroups(check),
             QStringLiteral("IMG_1000.jpg>IMG_1000 copy.jpg*,IMG_1000-half.jpg*,IMG_1000.png*"));
}

void AppStateSimilarTest::notSimilarIsNeverOfferedAgain()
{
    Session session;
    AppState &state = *session.state;
    // Only two burst frames are used, so that group has a single member beside the photo it keeps
    // and can be emptied with one call.
    session.open(m_source, QStringList{kOriginal} + kCopies.mid(0, 2) + kBurst.mid(0, 2));
    QVERIFY(session.waitForCheck());
    SimilarCheck &check = state.similar();
    QSignalSpy removed(&check, &SimilarCheck::groupRemoved);
    const QString copiesID = groupKeeping(check, kOriginal)->id.toString(QUuid::WithoutBraces);
    QVERIFY(check.notSimilar(copiesID, session.folder + QStringLiteral("/IMG_1000-half.jpg")));
    QCOMPARE(describeGroups(check).section(QStringLiteral(" | "), 1),
             QStringLiteral("IMG_1000.jpg>IMG_1000 copy.jpg*"));
    // The last member of a group leaves it and the group goes.
    const SimilarGroup *burst = groupKeeping(check, burstGroup(check, kBurst.mid(0, 2)).section(u'>', 0, 0));
    QVERIFY(burst && burst->members.size() == 1);
    QVERIFY(check.notSimilar(burst->id.toString(QUuid::WithoutBraces), burst->members.first().photo.path));
    // The first call left a member in its group, so only the second one removes a group.
    QCOMPARE(removed.count(), 1);
    QCOMPARE(describeGroups(check), QStringLiteral("IMG_1000.jpg>IMG_1000 copy.jpg*"));

    // Checked again, in this session and in a later one that shares the cache, the pairs stay apart.
    state.leaveTaskMenu();
    state.openTask(WorkTask::findSimilar);
    QVERIFY(session.waitForCheck());
    QCOMPARE(describeGroups(check), QStringLiteral("IMG_1000.jpg>IMG_1000 copy.jpg*"));
    Session later;
    // The shared cache is set before the photos are opened, because opening starts the check. The
    // photos are copied to another folder, so the pairs have to be recognised without their old
    // paths.
    later.state->similar().setCache(session.cache);
    later.open(session.folder, QStringList{kOriginal} + kCopies.mid(0, 2) + kBurst.mid(0, 2));
    QVERIFY(later.waitForCheck());
    QCOMPARE(describeGroups(later.state->similar()), QStringLiteral("IMG_1000.jpg>IMG_1000 copy.jpg*"));
}

void AppStateSimilarTest::convertRefusesWithoutMarks_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("notice");
    QTest::addRow("still checking") << "checking"
                                    << "Still looking for similar photos.";
    QTest::addRow("nothing similar") << "none"
                                     << "No similar photos found.";
    QTest::addRow("nothing marked") << "unmarked"
                                    << "No photos are marked for the Trash.";
}

void AppStateSimilarTest::convertRefusesWithoutMarks()
{
    QFETCH(QString, situation);
    QFETCH(QString, notice);
    Session session;
    AppState &state = *session.state;
    // Unrelated photos give a result without groups, a burst gives a group without marks, and the
    // remaining case is asked while the check still runs.
    if (situation == QLatin1String("none")) {
        session.open(m_source, kOthers);
    } else if (situation == QLatin1String("unmarked")) {
        session.open(m_source, kBurst);
    } else {
        state.similar().setCache(nullptr);
        session.open(m_source, QStringList{kOriginal} + kCopies);
    }
    // Waiting here would end the very situation that the first row is about.
    if (situation != QLatin1String("checking")) {
        QVERIFY(session.waitForCheck());
    }
    QVERIFY(!state.rules().canPressConvert());
    // Starting the run directly is refused as well, so the rule holds even when the button is
    // bypassed. The refusal gives false and leaves its reason as the notice.
    QVERIFY(!QCoro::waitFor(state.startConversion(true)));
    QCOMPARE(state.notices().notice(), std::optional<QString>(notice));
    QVERIFY(!state.run().isConverting());
    // As many files as rows means that nothing was moved.
    QCOMPARE(namesIn(session.folder).size(), state.queue().items().size());
}

void AppStateSimilarTest::removalMovesTheMarkedAndIsUndone()
{
    Session session;
    AppState &state = *session.state;
    session.open(m_source, QStringList{kOriginal} + kCopies.mid(0, 3) + kOthers.mid(0, 1));
    QVERIFY(session.waitForCheck());
    // With the PNG unmarked, two of the three copies remain marked, which is the count in the
    // notice and in the undo text.
    QVERIFY(state.similar().mark(session.folder + QStringLiteral("/IMG_1000.png"), false));
    // Sizes are read before the run, while the files are still in place. A sum above zero is what
    // makes the notice go on with the space freed.
    const qint64 freed = QFileInfo(session.folder + QStringLiteral("/IMG_1000 copy.jpg")).size() +
                         QFileInfo(session.folder + QStringLiteral("/IMG_1000-half.jpg")).size();
    QVERIFY(freed > 0);

    QVERIFY(QCoro::waitFor(state.startConversion(true)));
    QVERIFY(!state.run().isConverting());
    QCOMPARE(namesIn(session.folder),
             (QStringList{kOriginal, QStringLiteral("IMG_1000.png"), kOthers.first()}));
    QCOMPARE(namesIn(trashFolder() + QStringLiteral("/files")),
             (QStringList{QStringLiteral("IMG_1000 copy.jpg"), QStringLiteral("IMG_1000-half.jpg")}));
    // Five photos were listed and two were moved, so their rows have gone too.
    QCOMPARE(state.queue().items().size(), 3);
    QVERIFY(
        state.notices().notice()->startsWith(QLatin1String("Moved 2 similar photos to the Trash, freeing ")));
    QVERIFY(state.notices().toast()->undoOperation);
    QCOMPARE(state.history().undoText(),
             QStringLiteral("Undo \u201CMove 2 similar photos to the Trash\u201D"));
    QVERIFY(state.similar().removalFinished());
    QVERIFY(state.rules().showsFinishedMark());
    // The list is checked again: the photo left unmarked still stands beside the original, and
    // stays unmarked while the task is open.
    QVERIFY(session.waitForCheck());
    QCOMPARE(describeGroups(state.similar()), QStringLiteral("IMG_1000.jpg>IMG_1000.png"));

    state.history().undoLatest();
    // Undoing goes on after the call returns, so the files and the notice are only looked at once
    // it has ended, within 30 seconds.
    QVERIFY(QTest::qWaitFor([&state] { return !state.history().isUndoing(); }, 30000));
    QCOMPARE(state.notices().notice(),
             std::optional<QString>(QStringLiteral("Restored 2 files from the Trash.")));
    QCOMPARE(namesIn(session.folder),
             (QStringList{QStringLiteral("IMG_1000 copy.jpg"), QStringLiteral("IMG_1000-half.jpg"), kOriginal,
                          QStringLiteral("IMG_1000.png"), kOthers.first()}));
    QCOMPARE(namesIn(trashFolder() + QStringLiteral("/files")), QStringList());
}

void AppStateSimilarTest::removalKeepsWhatChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("left");
    QTest::addRow("a marked photo touched")
        << "touch copy" << QStringList{kOriginal, QStringLiteral("IMG_1000 copy.jpg")};
    QTest::addRow("the kept photo touched")
        << "touch kept"
        << QStringList{kOriginal, QStringLiteral("IMG_1000 copy.jpg"), QStringLiteral("IMG_1000-half.jpg")};
    QTest::addRow("the kept photo deleted")
        << "delete kept"
        << QStringList{QStringLiteral("IMG_1000 copy.jpg"), QStringLiteral("IMG_1000-half.jpg")};
}

void AppStateSimilarTest::removalKeepsWhatChanged()
{
    QFETCH(QString, change);
    QFETCH(QStringList, left);
    Session session;
    AppState &state = *session.state;
    session.open(m_source, QStringList{kOriginal} + kCopies.mid(0, 2));
    QVERIFY(session.waitForCheck());
    const QString kept = session.folder + u'/' + kOriginal;
    const QString copy = session.folder + QStringLiteral("/IMG_1000 copy.jpg");
    // The change is made after the check and before the run, so the run has to compare each photo
    // with what the check saw.
    if (change == QLatin1String("touch copy")) {
        QVERIFY(touch(copy));
    } else if (change == QLatin1String("touch kept")) {
        QVERIFY(touch(kept));
    } else {
        QVERIFY(QFile::remove(kept));
    }
    // The run gives true even when it ends up keeping every photo.
    QVERIFY(QCoro::waitFor(state.startConversion(true)));
    // The rows name the original first, while namesIn() puts "IMG_1000 copy.jpg" before it, so
    // both sides need the same order.
    left.sort();
    QCOMPARE(namesIn(session.folder), left);
    QCOMPARE(rowOf(state, QStringLiteral("IMG_1000 copy.jpg")), kChanged);
    const QString notice = *state.notices().notice();
    // A touched copy is held back alone and the half-size photo still goes. When the kept photo
    // was touched or deleted, both copies stay, since the photo they would be replaced by is no
    // longer the one that was checked.
    if (change == QLatin1String("touch copy")) {
        QVERIFY2(notice.startsWith(QLatin1String("Moved 1 similar photo to the Trash")) &&
                     notice.endsWith(QLatin1String(" 1 photo changed since the check and was kept.")),
                 qPrintable(notice));
    } else {
        QCOMPARE(notice, QStringLiteral("2 photos changed since the check and were kept."));
    }
}

void AppStateSimilarTest::stoppedRemovalKeepsTheRest()
{
    Session session;
    AppState &state = *session.state;
    session.open(m_source, QStringList{kOriginal} + kCopies);
    QVERIFY(session.waitForCheck());
    int moved = 0;
    // The run is stopped while the first photo goes; the rest stay where they are.
    state.similar().setTrashFile([&](const QString &path) {
        // This function takes the place of the move to the Trash: it deletes the file and asks for
        // the stop from inside the run, so the stop always falls on the first photo.
        ++moved;
        QVERIFY(QFile::remove(path));
        state.cancelConversion();
    });
    QVERIFY(QCoro::waitFor(state.startConversion(true)));
    QCOMPARE(moved, 1);
    // The photo in hand when the stop came counts as moved: six files less one leaves five, and
    // the list agrees.
    QCOMPARE(namesIn(session.folder).size(), 5);
    QCOMPARE(state.queue().items().size(), 5);
    QVERIFY2(
        state.notices().notice()->startsWith(QLatin1String("Stopped. Moved 1 similar photo to the Trash")),
        qPrintable(*state.notices().notice()));
}

void AppStateSimilarTest::removalNotice_data()
{
    QTest::addColumn<int>("removed");
    QTest::addColumn<qint64>("freed");
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("failed");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QString>("notice");
    // Nothing moved, changed or failed and no stop gives no notice. The other rows show the order
    // of the sentences: the stop, what was moved, what changed, what failed.
    QTest::addRow("nothing at all") << 0 << qint64(0) << 0 << 0 << false << "";
    QTest::addRow("stopped before the first")
        << 0 << qint64(0) << 0 << 0 << true << "Stopped. Nothing was moved.";
    QTest::addRow("one, freeing nothing")
        << 1 << qint64(0) << 0 << 0 << false << "Moved 1 similar photo to the Trash.";
    // Sizes are written in decimal units: 12400000 bytes read as 12.4 MB, and 2000 bytes in the
    // next row as 2 KB. With zero bytes the part about freeing is left out.
    QTest::addRow("stopped after three") << 3 << qint64(12400000) << 0 << 0 << true
                                         << "Stopped. Moved 3 similar photos to the Trash, freeing 12.4 MB.";
    QTest::addRow("changed and failed")
        << 2 << qint64(2000) << 1 << 2 << false
        << "Moved 2 similar photos to the Trash, freeing 2 KB. 1 photo changed since "
           "the check and was kept. 2 photos could not be moved to the Trash.";
    QTest::addRow("only changed") << 0 << qint64(0) << 3 << 0 << false
                                  << "3 photos changed since the check and were kept.";
}

void AppStateSimilarTest::removalNotice()
{
    QFETCH(int, removed);
    QFETCH(qint64, freed);
    QFETCH(int, changed);
    QFETCH(int, failed);
    QFETCH(bool, stopped);
    QFETCH(QString, notice);
    // The wording depends on these five values alone, so no session or photo is needed here.
    const std::optional<QString> made = SimilarCheck::removalNotice(removed, freed, changed, failed, stopped);
    QCOMPARE(made.value_or(QString()), notice);
}
