/*
 * Starts the built executable in a given folder, waits for it to end and gathers its exit status,
 * its two output streams and the JSON objects found among its lines.
 */
#include "CommandProcess.h"

#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtDebug>

QString CommandProcess::refusal() const
{
    // Cuts at the first ": " only, so a reason with a colon of its own stays whole: "kmc undo: a:
    // b" gives "a: b".
    return err.section(u'\n', 0, 0).section(QStringLiteral(": "), 1);
}

CommandProcess CommandProcess::run(const QString &folder, const QStringList &arguments,
                                   const QString &stateHome)
{
    CommandProcess result;
    QProcess process;
    if (!stateHome.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_STATE_HOME"), stateHome);
        process.setProcessEnvironment(environment);
    }
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(KESTRAVA_EXECUTABLE), arguments);
    // The limit is in milliseconds, so a run gets ten minutes.
    if (!process.waitForStarted() || !process.waitForFinished(600000)) {
        qWarning() << "the command line did not run:" << arguments;
    }
    // A crash has no exit code of its own and is reported as -1.
    result.exitStatus = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    for (const QString &line : result.out.split(u'\n', Qt::SkipEmptyParts)) {
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8());
        if (document.isObject()) {
            result.objects.append(document.object());
        }
    }
    return result;
}
