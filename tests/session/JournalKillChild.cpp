// The process the kill table ends: a session that takes a folder, removes its duplicate copies or
// makes renamed copies of its photos, and records every step in the journal. With a kill index it
// ends itself with SIGKILL at that step boundary, as a crash or a kill from outside would; without
// one it prints how many boundaries it passed.
//
//   journal_kill_child removal|run FOLDER KILL_AT

#include "AppState.h"
#include "ConversionRun.h"
#include "DuplicateCheck.h"
#include "History.h"
#include "Journal.h"
#include "OutputJournal.h"
#include "TaskOptions.h"
#include "WorkTask.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrava"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrava Media Converter"));
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        std::fputs("usage: journal_kill_child removal|run FOLDER KILL_AT\n", stderr);
        return 2;
    }
    const bool removal = arguments.at(1) == QLatin1String("removal");
    const QString folder = arguments.at(2);
    const int killAt = arguments.at(3).toInt();

    // Started as the application starts: the journal recovers first, then records the outputs.
    const auto journal = std::make_shared<Journal>(Journal::defaultFolder());
    journal->recover();
    OutputJournal::install(&journal->outputs());
    int passed = 0;
    journal->setStepBoundary([&passed, killAt] {
        if (++passed == killAt) {
            std::raise(SIGKILL);
        }
    });

    AppState state(nullptr);
    state.history().setJournal(journal);
    QCoro::waitFor(state.ingest({folder}));
    if (removal) {
        state.openTask(WorkTask::removeDuplicates);
        QElapsedTimer waited;
        waited.start();
        while (state.duplicates().isFinding() && waited.elapsed() < 120000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(1);
        }
    } else {
        state.openTask(WorkTask::rename);
        state.options().setRenameBaseName(QStringLiteral("Copy"));
    }
    if (!QCoro::waitFor(state.startConversion(true))) {
        std::fputs("the work did not start\n", stderr);
        return 1;
    }
    OutputJournal::install(nullptr);
    std::printf("%d\n", passed);
    return 0;
}
