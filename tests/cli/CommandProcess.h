#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The command line run as a fresh process, as a script runs it.
struct CommandProcess
{
    int exitStatus = -1;
    // Standard output as text, and each of its lines read as a JSON object when it is one.
    QString out;
    QList<QJsonObject> objects;
    QString err;

    // The reason of a refusal: the first line of standard error after "PROGRAM COMMAND: ".
    QString refusal() const;

    // Runs the executable in `folder` with `arguments`; `stateHome`, when given, holds the journal
    // it reads and writes (XDG_STATE_HOME).
    static CommandProcess run(const QString &folder, const QStringList &arguments,
                              const QString &stateHome = QString());
};
