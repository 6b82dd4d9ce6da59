/*
 * Forwards each step of a hidden file's life to one process-wide recorder held in an atomic
 * pointer, and drops the step while that pointer is null.
 */
#include "OutputJournal.h"

#include <QRegularExpression>
#include <atomic>

namespace OutputJournal {

namespace {

std::atomic<Recorder *> &installed()
{
    static std::atomic<Recorder *> recorder{nullptr};
    return recorder;
}

} // namespace

void install(Recorder *recorder)
{
    installed().store(recorder);
}

bool isHiddenTemporaryName(const QString &fileName)
{
    // Anchored at both ends and upper-case hex only, so a ".brevlin-write-<UUID>" probe, which has
    // no extension, does not match.
    static const QRegularExpression shape(QStringLiteral(
        "^\\.brevlin-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.[A-Za-z0-9]+$"));
    return shape.match(fileName).hasMatch();
}

void creating(const QString &hidden)
{
    // One load serves both the test and the call, so an install(nullptr) in between cannot turn
    // this into a null call.
    if (Recorder *recorder = installed().load()) {
        recorder->creating(hidden);
    }
}

void placing(const QString &hidden, const QString &destination)
{
    if (Recorder *recorder = installed().load()) {
        recorder->placing(hidden, destination);
    }
}

void placed(const QString &hidden, const QString &destination)
{
    if (Recorder *recorder = installed().load()) {
        recorder->placed(hidden, destination);
    }
}

void discarded(const QString &hidden)
{
    if (Recorder *recorder = installed().load()) {
        recorder->discarded(hidden);
    }
}

} // namespace OutputJournal
