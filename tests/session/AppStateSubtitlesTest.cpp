/*
 * Checks how a subtitle file gets onto a queued video, by direct attach, by drop and through the
 * file panel, and when the queue refuses it. Each subtitle test builds its own session of two
 * videos around a scripted panel, drives the queue, then reads the item's subtitle path and the
 * current notice. A run is imitated by switching the converting flag, so no media is converted.
 * The last test uses the same scripted panel for the output folder and reads the result from the
 * settings.
 */
#include "AppStateSubtitlesTest.h"

#include "AppState.h"
#include "ConversionRun.h"
#include "FakePanelPresenter.h"
#include "FixtureTree.h"
#include "ItemQueue.h"
#include "Notices.h"
#include "SecurityScope.h"
#include "SessionFixture.h"
#include "SettingsStore.h"
#include "TaskOptions.h"

#include <QTest>

using SessionFixture::addFiles;
using SessionFixture::namesOf;

namespace {

const QString kNotASubtitle = QStringLiteral("That file is not a subtitle.");

// A video session with the add-subtitle task open.
struct SubtitleSession
{
    // Declared ahead of the state because members are built in declaration order and the state
    // takes this pointer. The test keeps its own share so it can script answers and count panels.
    std::shared_ptr<FakePanelPresenter> presenter = std::make_shared<FakePanelPresenter>();
    AppState state{presenter};
    QList<QUuid> ids;
    QString folder = FixtureTree::freshFolder(QStringLiteral("subtitles"));

    // Passing false leaves the videos listed with no task open, which is the case in which the
    // subtitle calls must do nothing.
    explicit SubtitleSession(bool open = true)
    {
        ids = addFiles(state, namesOf(MediaKind::video, 2));
        if (open) {
            state.openTask(WorkTask::addSubtitle);
        }
    }

    QString file(const QString &name) const { return FixtureTree::writeFile(folder, name); }
    // The row is a position in the list and must exist. An empty optional means that the video has
    // no subtitle.
    std::optional<QString> subtitleOf(qsizetype row) const
    {
        return state.queue().items().at(row).subtitleURL;
    }
};

} // namespace

void AppStateSubtitlesTest::init()
{
    SessionFixture::forgetPreferences();
}

void AppStateSubtitlesTest::attachSubtitle()
{
    SubtitleSession session;
    AppState &state = session.state;
    // A notice left from an earlier mistake is put up first, so that the test can show a
    // successful attach taking it down.
    state.notices().setNotice(Phrase::verbatim(QStringLiteral("Drop the subtitle on a video.")));
    // The upper-case extension shows that subtitle types are recognised whatever their case.
    const QString subtitle = session.file(QStringLiteral("Movie.EN.SRT"));

    state.queue().attachSubtitle(subtitle, session.ids.at(1));
    QCOMPARE(session.subtitleOf(1), subtitle);
    QVERIFY(!session.subtitleOf(0));
    QVERIFY(!state.notices().notice());
    QVERIFY(state.queue().accessingURLs().contains(subtitle));
    QVERIFY(SecurityScope::activeCount(subtitle) >= 1);

    // Access to the subtitle is held until the list is cleared.
    state.clearQueue();
    QCOMPARE(SecurityScope::activeCount(subtitle), 0);
}

// Three separate reasons to ignore the call: no task is open, a run is going on, or the id belongs
// to no item. The last case also has to stay silent, with neither video touched.
void AppStateSubtitlesTest::attachOnlyWhileAddingSubtitles()
{
    SubtitleSession closed(false);
    closed.state.queue().attachSubtitle(closed.file(QStringLiteral("a.srt")), closed.ids.first());
    QVERIFY(!closed.subtitleOf(0));

    SubtitleSession running;
    running.state.run().setConverting(true);
    running.state.queue().attachSubtitle(running.file(QStringLiteral("a.srt")), running.ids.first());
    QVERIFY(!running.subtitleOf(0));

    SubtitleSession open;
    open.state.queue().attachSubtitle(open.file(QStringLiteral("a.srt")), QUuid::createUuid());
    QVERIFY(!open.subtitleOf(0));
    QVERIFY(!open.subtitleOf(1));
    QVERIFY(!open.state.notices().notice());
}

// Unlike the ignored calls above, a wrong file type is answered with an error toast and a notice.
void AppStateSubtitlesTest::attachRefusesOtherFiles()
{
    SubtitleSession session;
    session.state.queue().attachSubtitle(session.file(QStringLiteral("notes.txt")), session.ids.first());
    QVERIFY(!session.subtitleOf(0));
    QCOMPARE(session.state.notices().notice(), kNotASubtitle);
    QVERIFY(session.state.notices().toast()->isError);
}

void AppStateSubtitlesTest::attachDroppedSubtitles_data()
{
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QString>("attached");
    QTest::addColumn<QString>("notice");

    QTest::addRow("one subtitle") << QStringList{"a.vtt"} << "a.vtt"
                                  << "";
    // The first subtitle in drop order wins, here first.srt, and the notice names it because the
    // other two are left out. Files of other types are passed over without a word as long as one
    // subtitle is found.
    QTest::addRow("three subtitles") << QStringList{"first.srt", "second.ass", "third.sub"} << "first.srt"
                                     << "One subtitle per video. Used first.srt.";
    QTest::addRow("a subtitle among other files")
        << QStringList{"cover.jpg", "b.ssa", "readme.txt"} << "b.ssa"
        << "";
    QTest::addRow("no subtitle") << QStringList{"cover.jpg", "readme.txt"} << ""
                                 << "That file is not a subtitle.";
    // An empty drop is not an error, so it differs from a drop that holds only unsuitable files.
    QTest::addRow("nothing") << QStringList{} << ""
                             << "";
}

void AppStateSubtitlesTest::attachDroppedSubtitles()
{
    QFETCH(QStringList, dropped);
    QFETCH(QString, attached);
    QFETCH(QString, notice);

    SubtitleSession session;
    QStringList paths;
    for (const QString &name : dropped) {
        paths.append(session.file(name));
    }
    session.state.queue().attachDroppedSubtitles(paths, session.ids.first());
    // An empty name in the table means that nothing is attached. Otherwise the full path is
    // expected, so a.vtt becomes the session folder, a slash and a.vtt.
    QCOMPARE(session.subtitleOf(0).value_or(QString()),
             attached.isEmpty() ? QString() : session.folder + u'/' + attached);
    QCOMPARE(session.state.notices().notice().value_or(QString()), notice);
}

void AppStateSubtitlesTest::subtitleMissedVideo()
{
    SubtitleSession closed(false);
    closed.state.queue().noteSubtitleMissedVideo();
    QVERIFY(!closed.state.notices().notice());

    SubtitleSession open;
    open.state.queue().noteSubtitleMissedVideo();
    QCOMPARE(open.state.notices().notice(), QStringLiteral("Drop the subtitle on a video."));
    QVERIFY(open.state.notices().toast()->isError);
}

void AppStateSubtitlesTest::clearSubtitle()
{
    SubtitleSession session;
    session.state.queue().attachSubtitle(session.file(QStringLiteral("a.srt")), session.ids.first());
    // The first clear falls inside a run and must leave the subtitle in place. The same call works
    // once the flag is off again.
    session.state.run().setConverting(true);
    session.state.queue().clearSubtitle(session.ids.first());
    QVERIFY(session.subtitleOf(0));
    session.state.run().setConverting(false);
    session.state.queue().clearSubtitle(session.ids.first());
    QVERIFY(!session.subtitleOf(0));
}

void AppStateSubtitlesTest::browseSubtitle()
{
    SubtitleSession session;
    const QString subtitle = session.file(QStringLiteral("chosen.srt"));
    session.presenter->answer = QStringList{subtitle};
    // Blocks until the coroutine has finished, so the checks below see the panel's answer already
    // applied.
    QCoro::waitFor(session.state.queue().browseSubtitle(session.ids.at(1)));
    QCOMPARE(session.presenter->presented, 1);
    QCOMPARE(session.presenter->lastRequest.title.english(), QStringLiteral("Add Subtitle"));
    QCOMPARE(session.subtitleOf(1), subtitle);

    // No panel unless subtitles are being added.
    SubtitleSession closed(false);
    QCoro::waitFor(closed.state.queue().browseSubtitle(closed.ids.first()));
    QCOMPARE(closed.presenter->presented, 0);
}

void AppStateSubtitlesTest::browseSubtitleCancelled()
{
    SubtitleSession session;
    // An empty optional plays the part of a cancelled panel: it was shown once, yet neither a
    // subtitle nor a notice may follow.
    session.presenter->answer = std::nullopt;
    QCoro::waitFor(session.state.queue().browseSubtitle(session.ids.first()));
    QCOMPARE(session.presenter->presented, 1);
    QVERIFY(!session.subtitleOf(0));
    QVERIFY(!session.state.notices().notice());
}

void AppStateSubtitlesTest::chooseOutputFolder()
{
    SubtitleSession session;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("output"));
    // Cancelling comes first, while no folder is stored, so the check below proves that nothing
    // was written.
    session.presenter->answer = std::nullopt;
    QCoro::waitFor(session.state.options().chooseOutputFolder());
    QVERIFY(!session.state.settings().outputDisplayPath());

    // Choosing works during a run too.
    session.state.run().setConverting(true);
    session.presenter->answer = QStringList{folder};
    QCoro::waitFor(session.state.options().chooseOutputFolder());
    QCOMPARE(session.presenter->lastRequest.title.english(), QStringLiteral("Output Folder"));
    QCOMPARE(session.state.settings().outputDisplayPath(), folder);
    QCOMPARE(session.state.settings().resolvedOutputURL(), folder);
}
