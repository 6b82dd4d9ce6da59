#pragma once

#include "AppState.h"
#include "FileViewer.h"
#include "MediaItem.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// Sessions that run real jobs on media made at test time.
namespace RunFixture {

// Stands in for the desktop's file viewer and remembers what it was asked to show.
class RecordingViewer : public FileViewer
{
public:
    void showItems(const QStringList &paths) override { shown.append(paths); }

    QList<QStringList> shown;
};

// The number of photos a run converts side by side, when the test run chose it: CTest runs the
// run tests once with one worker and once with sixteen (KESTRAVA_TEST_POOL_WORKERS), whatever
// the machine's cores, so that code which only works at one core count fails on every machine.
// None when it was not chosen; then a run takes the machine's limits, as the application does.
std::optional<int> chosenPoolWorkers();

// A fresh session with nothing remembered from an earlier one, whose outputs are never shown
// on the desktop. Its runs take the pool's workers chosen for the test run; a test that needs
// one item after another sets its own limits after this.
struct Session
{
    Session();
    // A new session on the same preferences, as after a relaunch.
    void restart();

    std::shared_ptr<RecordingViewer> viewer = std::make_shared<RecordingViewer>();
    std::unique_ptr<AppState> state;
};

// Drops the paths on the session and waits for the intake.
void add(AppState &state, const QStringList &paths);
// Starts a run and waits for its end; whether it started.
bool run(AppState &state);

// Small media in a fresh folder; each returns its path.
QString photo(const QString &folder, const QString &name, int width = 64, int height = 48, int seed = 0);
// A video of `seconds` seconds with a tone, written by ffmpeg. A noisy picture barely compresses,
// which makes a large file.
QString video(const QString &folder, const QString &name, double seconds = 1.0,
              const QSize &size = {160, 120}, bool noisy = false);
// A PDF with `pages` pages from our own writer.
QString pdf(const QString &folder, const QString &name, int pages);
// A copy of the PDF that opens only with a password.
QString lockedPDF(const QString &source, const QString &path);
QString subtitle(const QString &folder, const QString &name);

// The pixel size of an image file; empty when it cannot be read.
QSize imageSize(const QString &path);
// The first bytes of a file.
QByteArray head(const QString &path, int bytes = 8);
// ffprobe's stream types of a file, in order ("video", "audio", "subtitle").
QStringList streamTypes(const QString &path);
// The number of pages qpdf reads in a PDF; -1 when it cannot read it.
int pdfPageCount(const QString &path);
// The names in the temporary folder that start with "brevlin-".
QStringList temporaryLeftovers();

QStringList statusNames(const QList<MediaItem> &items);
QStringList fileNames(const QStringList &paths);

} // namespace RunFixture
