/*
 * Calls the two writers that turn a whole queue into one PDF, one for photos and one for PDFs, and
 * checks what they leave behind when they produce nothing. Each test queues two real files, runs a
 * writer to its end and then looks at the result, the row statuses and the folder on disk. A stop
 * puts the rows back in the queue, while unreadable sources mark them failed.
 */
#include "AppStateWritersTest.h"

#include "AppState.h"
#include "ConversionRun.h"
#include "FixtureTree.h"
#include "ItemQueue.h"
#include "RunFixture.h"

#include <QDir>
#include <QTest>

using namespace RunFixture;

namespace {

// Adds two files the writer can read, or two it cannot, and returns their folder.
QString addSources(AppState &state, bool photos, bool readable)
{
    const QString folder = FixtureTree::freshFolder(QStringLiteral("sources"));
    QStringList paths;
    for (int n = 1; n <= 2; ++n) {
        const QString name =
            QStringLiteral("item-%1.%2").arg(n).arg(photos ? QStringLiteral("jpg") : QStringLiteral("pdf"));
        if (!readable) {
            // The name keeps its normal extension and only the content is wrong, so the file can
            // be queued and fails when the writer reads it.
            paths.append(FixtureTree::writeFile(folder, name, QByteArray(512, 'q')));
        } else if (photos) {
            paths.append(photo(folder, name, 24, 24, n));
        } else {
            paths.append(pdf(folder, name, 1));
        }
    }
    add(state, paths);
    return folder;
}

// Blocks until the chosen coroutine finishes, so callers can check the queue straight afterwards.
ConversionRun::OneFileWrite write(AppState &state, bool photos, std::stop_token stop)
{
    if (photos) {
        return QCoro::waitFor(
            state.run().buildCombinedPDF(state.queue().queuedItems(), std::nullopt, std::nullopt, stop));
    }
    return QCoro::waitFor(state.run().mergeQueuedPDFs(state.queue().queuedItems(), std::nullopt, stop));
}

} // namespace

void AppStateWritersTest::stoppedWriterPutsRowsBack_data()
{
    QTest::addColumn<bool>("photos");
    QTest::addRow("photos into one PDF") << true;
    QTest::addRow("PDFs combined") << false;
}

void AppStateWritersTest::stoppedWriterPutsRowsBack()
{
    QFETCH(bool, photos);

    Session session;
    AppState &state = *session.state;
    const QString folder = addSources(state, photos, true);
    std::stop_source stop;
    // Requested before the writer starts, so it sees the stop from the outset and the outcome does
    // not depend on timing.
    stop.request_stop();

    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(write(state, photos, stop.get_token()), (ConversionRun::OneFileWrite{false, true}));

    QCOMPARE(statusNames(state.queue().items()), QStringList({"queued", "queued"}));
    // Just the two sources remain, so no partial PDF was left beside them.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
    QCOMPARE(temporaryLeftovers(), QStringList());
}

void AppStateWritersTest::nothingReadable_data()
{
    QTest::addColumn<bool>("photos");
    QTest::addRow("photos into one PDF") << true;
    QTest::addRow("PDFs combined") << false;
}

void AppStateWritersTest::nothingReadable()
{
    QFETCH(bool, photos);

    Session session;
    AppState &state = *session.state;
    const QString folder = addSources(state, photos, false);
    state.run().setOverallProgress(0.25);

    // An empty stop token can never report a stop, so this result comes from the unreadable files
    // alone.
    QCOMPARE(write(state, photos, {}), (ConversionRun::OneFileWrite{false, false}));

    QCOMPARE(statusNames(state.queue().items()), QStringList({"failed", "failed"}));
    for (const MediaItem &item : state.queue().items()) {
        // Each row names its own file, for example "Could not read item-1.jpg."
        const QString expected = QStringLiteral("Could not read ") + QFileInfo(item.url).fileName() + u'.';
        QCOMPARE(item.status.message(), expected);
        // The fallback makes a missing error message fail the comparison instead of reading an
        // empty optional.
        QCOMPARE(item.errorMessage.value_or(Phrase()).english(), expected);
        QVERIFY(!item.outputURL);
    }
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
}
