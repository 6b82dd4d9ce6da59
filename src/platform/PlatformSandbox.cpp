/*
 * Answers sandbox and write-access questions by looking at the environment and by trying a real
 * write.
 */
#include "PlatformSandbox.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace PlatformSandbox {

bool isSandboxed()
{
    return qEnvironmentVariableIsSet("APP_SANDBOX_CONTAINER_ID");
}

bool canWrite(const QString &folder)
{
    const QString probe = QDir(folder).filePath(QStringLiteral(".brevlin-write-") +
                                                QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    QFile file(probe);
    // NewOnly makes the open fail if the name already exists.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return false;
    }
    file.close();
    // A folder that allows creation but not removal counts as not writable.
    return QFile::remove(probe);
}

} // namespace PlatformSandbox
