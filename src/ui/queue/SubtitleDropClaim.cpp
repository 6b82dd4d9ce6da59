/*
 * Keeps one flag for the whole process, guarded by a mutex, beside two stateless helpers that
 * filter a drag's URLs. For a given drop, claim() has to run before takeClaim(), which reads the
 * flag and resets it.
 */
#include "SubtitleDropClaim.h"

#include "MediaKind.h"

#include <QDir>
#include <algorithm>
#include <QMutexLocker>
#include <QQmlEngine>

SubtitleDropClaim &SubtitleDropClaim::shared()
{
    static SubtitleDropClaim claim;
    return claim;
}

SubtitleDropClaim *SubtitleDropClaim::create(QQmlEngine *, QJSEngine *)
{
    SubtitleDropClaim *claim = &shared();
    // The claim outlives every engine; QML must never delete it.
    QQmlEngine::setObjectOwnership(claim, QQmlEngine::CppOwnership);
    return claim;
}

void SubtitleDropClaim::claim()
{
    const QMutexLocker locker(&m_lock);
    m_claimed = true;
}

bool SubtitleDropClaim::takeClaim()
{
    // Reading and clearing share one lock, so a claim is handed to one caller at most.
    const QMutexLocker locker(&m_lock);
    const bool claimed = m_claimed;
    m_claimed = false;
    return claimed;
}

bool SubtitleDropClaim::offersSubtitle(const QList<QUrl> &urls)
{
    const QStringList files = localFiles(urls);
    return std::any_of(files.cbegin(), files.cend(), &SubtitleFile::hasSubtitleExtension);
}

QStringList SubtitleDropClaim::localFiles(const QList<QUrl> &urls)
{
    QStringList files;
    for (const QUrl &url : urls) {
        // Remote URLs are skipped, so a drag with nothing else gives an empty list.
        if (url.isLocalFile()) {
            files.append(QDir::cleanPath(url.toLocalFile()));
        }
    }
    return files;
}
