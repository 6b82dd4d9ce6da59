/*
 * Exercises the notice line and its toast: which sentences count as errors, how a notice becomes a
 * toast, and when a click takes it away. A click is judged by the toast's age on a clock the tests
 * set by hand, while the dismissal it may schedule runs on a real timer. Tests therefore move the
 * clock, click, and then let the event loop run. A toast two seconds old or more goes at the
 * click; a younger one stays until those two seconds are up.
 */
#include "AppStateToastTest.h"

#include "AppState.h"
#include "FakePanelPresenter.h"
#include "Notices.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

namespace {

// A session whose clock the test moves by hand.
struct ClockedSession
{
    // Declared before the state, so it is built first and destroyed last, and the clock callback
    // has a time to read throughout the state's life.
    QDateTime now = QDateTime(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC);
    AppState state{std::make_shared<FakePanelPresenter>()};

    ClockedSession()
    {
        // The callback captures this and reads the member on every call, so assigning to now takes
        // effect at once. The struct must stay where it was built.
        state.notices().setClock([this] { return now; });
    }
};

} // namespace

void AppStateToastTest::noticeIsError_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isError");

    // The last two entries show that the subtitle sentence counts with or without the text after
    // it, whereas "Enter a base name" below needs its full stop.
    const char *errors[] = {
        "Set a number for the target size.",
        "Set a number for the target size, or turn Target Size off.",
        "You need at least two files to combine.",
        "Drop the subtitle on a video.",
        "Choose an output file type first.",
        "Enter a base name.",
        "Add a subtitle to a video first.",
        "Wait for the current conversion to finish.",
        "That file is not a subtitle.",
        "Choose an output folder you can save to. Desktop needs that permission.",
        "One subtitle per video. Used a.srt.",
        "One subtitle per video",
    };
    for (const char *text : errors) {
        // The sentence goes through "%s" because addRow takes a printf-style format.
        QTest::addRow("%s", text) << QString::fromUtf8(text) << true;
    }
    QTest::addRow("information") << "3 unsupported files ignored" << false;
    QTest::addRow("an error sentence without its full stop") << "Enter a base name" << false;
    QTest::addRow("an error sentence inside another") << "Note: Enter a base name." << false;
    QTest::addRow("different case") << "one subtitle per video. Used a.srt." << false;
    QTest::addRow("empty") << "" << false;
}

void AppStateToastTest::noticeIsError()
{
    QFETCH(QString, text);
    QFETCH(bool, isError);
    QCOMPARE(Notices::isError(text), isError);
}

void AppStateToastTest::noticeShowsToast()
{
    ClockedSession session;
    AppState &state = session.state;
    // The spy is attached before the first notice, so the counts below cover every toast this test
    // raises.
    QSignalSpy toastChanged(&state.notices(), &Notices::toastChanged);

    state.notices().setNotice(Phrase::verbatim(QStringLiteral("Enter a base name.")));
    QVERIFY(state.notices().toast());
    QCOMPARE(state.notices().toast()->text, QStringLiteral("Enter a base name."));
    QVERIFY(state.notices().toast()->isError);
    QCOMPARE(state.notices().toast()->shownAt, session.now);
    // Reads the same toast through the property system, where it arrives as a map rather than as
    // the C++ type.
    QCOMPARE(state.notices().property("toast").toMap().value(QStringLiteral("text")).toString(),
             QStringLiteral("Enter a base name."));

    // Setting the same sentence again reports the action again with a new toast.
    const QUuid first = state.notices().toast()->id;
    state.notices().setNotice(Phrase::verbatim(QStringLiteral("Enter a base name.")));
    // The text is identical, so only the id shows that this is a new toast.
    QVERIFY(state.notices().toast()->id != first);

    state.notices().setNotice(Phrase::verbatim(QStringLiteral("2 videos skipped \u2014 one type at a time")));
    QVERIFY(!state.notices().toast()->isError);
    // One signal for each of the three sentences, the repeated one included.
    QCOMPARE(toastChanged.count(), 3);

    // Clearing the notice leaves the toast; an empty sentence shows none.
    state.notices().setNotice(std::nullopt);
    state.notices().setNotice(Phrase::verbatim(QString()));
    QCOMPARE(state.notices().toast()->text, QStringLiteral("2 videos skipped \u2014 one type at a time"));
    QCOMPARE(toastChanged.count(), 3);
}

void AppStateToastTest::clickDismissal_data()
{
    // Click times are counted from the moment the toast appeared, not from the previous click. The
    // last column is the shortest real wait after the first click, and is used only when the toast
    // outlives the last click.
    QTest::addColumn<QList<qint64>>("clicksAfterShownMs");
    QTest::addColumn<bool>("goneAtLastClick");
    QTest::addColumn<qint64>("goneAfterFirstClickMs");

    // 2000 ms less the 500 ms already shown leaves 1500 ms to wait.
    QTest::addRow("shown 0.5 s before the click") << QList<qint64>{500} << false << qint64(1500);
    QTest::addRow("shown 3 s before the click") << QList<qint64>{3000} << true << qint64(0);
    QTest::addRow("shown exactly 2 s before the click") << QList<qint64>{2000} << true << qint64(0);
    // The first click leaves 1000 ms. Rescheduling at the second would leave only 500 ms, which
    // the lower bound on the elapsed time would catch.
    QTest::addRow("a second early click keeps the first schedule")
        << QList<qint64>{1000, 1500} << false << qint64(1000);
    // The first click schedules a dismissal, but at 2500 ms the second removes the toast at once
    // and must clear that schedule too.
    QTest::addRow("a late click after an early one") << QList<qint64>{1000, 2500} << true << qint64(0);
}

void AppStateToastTest::clickDismissal()
{
    QFETCH(QList<qint64>, clicksAfterShownMs);
    QFETCH(bool, goneAtLastClick);
    QFETCH(qint64, goneAfterFirstClickMs);

    ClockedSession session;
    AppState &state = session.state;
    // Without a toast a click changes nothing.
    state.notices().noteUserClick();
    QVERIFY(!state.notices().toastAwaitingClick());

    state.notices().showToast(Phrase::verbatim(QStringLiteral("Saved 3 files.")), false);
    const QDateTime shownAt = session.now;
    QElapsedTimer sinceFirstClick;
    for (const qint64 after : clicksAfterShownMs) {
        session.now = shownAt.addMSecs(after);
        // The timer is invalid until started, so only the first click starts it. Starting before
        // the click is reported keeps the measured time from coming out shorter than the real
        // wait.
        if (!sinceFirstClick.isValid()) {
            sinceFirstClick.start();
        }
        state.notices().noteUserClick();
    }
    if (goneAtLastClick) {
        QVERIFY(!state.notices().toast());
        QVERIFY(!state.notices().toastAwaitingClick());
        return;
    }
    QVERIFY(state.notices().toast());
    QVERIFY(state.notices().toastAwaitingClick());
    // Runs the event loop while polling, which the dismissal timer needs in order to fire. The
    // longest wait in the table is 1500 ms, well inside the limit.
    QTRY_VERIFY_WITH_TIMEOUT(!state.notices().toast(), 5000);
    // The timer never fires early; allow for the clock's millisecond rounding.
    QVERIFY2(sinceFirstClick.elapsed() >= goneAfterFirstClickMs - 5,
             qPrintable(QString::number(sinceFirstClick.elapsed())));
    QVERIFY(!state.notices().toastAwaitingClick());
}

void AppStateToastTest::newToastCancelsPendingDismissal()
{
    ClockedSession session;
    AppState &state = session.state;
    state.notices().showToast(Phrase::verbatim(QStringLiteral("First.")), false);
    // At 1800 ms old, the first toast has 200 ms left after the click.
    session.now = session.now.addMSecs(1800);
    state.notices().noteUserClick();
    QVERIFY(state.notices().toastAwaitingClick());

    state.notices().showToast(Phrase::verbatim(QStringLiteral("Second.")), true);
    QVERIFY(!state.notices().toastAwaitingClick());
    // Twice the 200 ms left, so a dismissal still pending from the first toast would have removed
    // the second by now.
    QTest::qWait(400);
    QVERIFY(state.notices().toast());
    QCOMPARE(state.notices().toast()->text, QStringLiteral("Second."));
}

void AppStateToastTest::dismissToast()
{
    ClockedSession session;
    AppState &state = session.state;
    QSignalSpy toastChanged(&state.notices(), &Notices::toastChanged);
    state.notices().dismissToast();
    // Dismissing with no toast on show must not announce a change.
    QCOMPARE(toastChanged.count(), 0);

    state.notices().showToast(Phrase::verbatim(QStringLiteral("Saved.")), false);
    // Leaves a dismissal pending in 100 ms, which the explicit one has to cancel.
    session.now = session.now.addMSecs(1900);
    state.notices().noteUserClick();
    state.notices().dismissToast();
    QVERIFY(!state.notices().toast());
    QVERIFY(!state.notices().toastAwaitingClick());
    // One signal for showing and one for dismissing; the click that only scheduled a dismissal
    // adds none.
    QCOMPARE(toastChanged.count(), 2);

    // The cancelled dismissal does not take the next toast away.
    state.notices().showToast(Phrase::verbatim(QStringLiteral("Next.")), false);
    // Outlasts the 100 ms that were left on the cancelled dismissal.
    QTest::qWait(200);
    QVERIFY(state.notices().toast());
}
