#pragma once

#include "AppState.h"
#include "FixtureTree.h"
#include "ItemQueue.h"
#include "PreferencesFile.h"

#include <QFile>
#include <QList>
#include <QStringList>
#include <QUuid>

// Sessions filled with real files, for the task-rule tests.
namespace SessionFixture {

// Starts the next session with nothing remembered from an earlier one.
inline void forgetPreferences()
{
    QFile::remove(PreferencesFile::path());
}

// Writes each named file (its size `bytes`; large sizes are sparse) into a fresh folder and
// drops them all on the session at once. Returns the ids in list order.
inline QList<QUuid> addFiles(AppState &state, const QStringList &names, qint64 bytes = 1)
{
    const QString folder = FixtureTree::freshFolder(QStringLiteral("session"));
    QStringList paths;
    for (const QString &name : names) {
        const QString path = FixtureTree::writeFile(folder, name);
        QFile::resize(path, bytes);
        paths.append(path);
    }
    QCoro::waitFor(state.ingest(paths));
    QList<QUuid> ids;
    for (const MediaItem &item : state.queue().items()) {
        ids.append(item.id);
    }
    return ids;
}

// File names of a kind: photo-1.jpg, video-1.mp4, doc-1.pdf, …
inline QStringList namesOf(MediaKind kind, int count)
{
    QStringList names;
    for (int n = 1; n <= count; ++n) {
        switch (kind) {
        case MediaKind::photo:
            names.append(QStringLiteral("photo-%1.jpg").arg(n));
            break;
        case MediaKind::video:
            names.append(QStringLiteral("video-%1.mp4").arg(n));
            break;
        case MediaKind::pdf:
            names.append(QStringLiteral("doc-%1.pdf").arg(n));
            break;
        }
    }
    return names;
}

inline ItemStatus statusNamed(const QString &name)
{
    if (name == QLatin1String("succeeded")) {
        return ItemStatus::succeeded();
    }
    if (name == QLatin1String("failed")) {
        return ItemStatus::failed(Phrase::verbatim(QStringLiteral("Could not read x.")));
    }
    if (name == QLatin1String("skipped")) {
        return ItemStatus::skipped(Phrase::verbatim(QStringLiteral("Already the right size.")));
    }
    if (name == QLatin1String("converting")) {
        return ItemStatus::converting(0.5);
    }
    return ItemStatus::queued();
}

} // namespace SessionFixture
