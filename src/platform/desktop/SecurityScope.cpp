/*
 * Keeps a process-wide count of open starts for each exact path string, guarded by one mutex that
 * each public function holds throughout.
 */
#include "SecurityScope.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace SecurityScope {

namespace {

QMutex &mutex()
{
    static QMutex instance;
    return instance;
}

QHash<QString, int> &counts()
{
    static QHash<QString, int> instance;
    return instance;
}

} // namespace

bool startAccessing(const QString &path)
{
    QMutexLocker lock(&mutex());
    ++counts()[path];
    return true;
}

void stopAccessing(const QString &path)
{
    QMutexLocker lock(&mutex());
    const auto found = counts().find(path);
    if (found == counts().end()) {
        return;
    }
    // After two starts the first stop leaves 1; the second reaches 0 and drops the entry.
    if (--found.value() <= 0) {
        counts().erase(found);
    }
}

int activeCount(const QString &path)
{
    QMutexLocker lock(&mutex());
    return counts().value(path, 0);
}

} // namespace SecurityScope
