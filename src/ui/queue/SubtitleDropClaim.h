#pragma once

#include <QList>
#include <QMutex>
#include <QStringList>
#include <QUrl>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// A drop on a subtitle row is also seen by the window's own drop area, which would otherwise add
// the dropped subtitle as a media file. The row claims the drop while it accepts it; the window's
// handler takes the claim back before it acts, and leaves the drop alone when it was claimed.
class SubtitleDropClaim : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The one claim every drop handler of the process shares.
    static SubtitleDropClaim &shared();
    static SubtitleDropClaim *create(QQmlEngine *, QJSEngine *);

    // Marks the drop being delivered as handled by a row.
    Q_INVOKABLE void claim();
    // Whether a row claimed the drop, clearing the claim for the next one.
    Q_INVOKABLE bool takeClaim();

    // Whether a drag carries at least one subtitle file, the only files a row takes.
    Q_INVOKABLE static bool offersSubtitle(const QList<QUrl> &urls);
    // The local files a drop carries, in drop order.
    Q_INVOKABLE static QStringList localFiles(const QList<QUrl> &urls);

private:
    SubtitleDropClaim() = default;

    QMutex m_lock;
    bool m_claimed = false;
};
