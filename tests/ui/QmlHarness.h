#pragma once

#include "AppState.h"

#include <QList>
#include <QQmlEngine>
#include <QQmlError>
#include <QStringList>
#include <QUuid>
#include <memory>

class AppDelegate;
class QQuickItem;
class QQuickWindow;

// One session and one QML engine for the whole test process: the session is the module's
// `Session` singleton, which can be registered only once. Each test starts from an empty list.
// Every QML warning is collected so a test can fail on it.
class QmlHarness
{
public:
    static QmlHarness &instance();
    // Ends the harness (its window, engine and session) while the application still runs; the
    // next instance() starts a fresh one. Each test class calls it when it is done.
    static void release();

    AppState &session() { return *m_session; }
    QQmlEngine &engine() { return *m_engine; }

    // Empties the list, closes the task and forgets the warnings seen so far.
    void reset();
    // Creates one object from QML text that imports QtQuick and Kestrava; null with the errors
    // recorded as warnings when it fails.
    std::unique_ptr<QObject> create(const QByteArray &qml);
    // Shows an item in a window of its own so it lays out and takes input.
    QQuickWindow *show(QQuickItem *item, int width = 1000, int height = 600);
    // Writes files with these names into a fresh folder and adds them to the list; returns the
    // ids in list order.
    QList<QUuid> addFiles(const QStringList &names, qint64 bytes = 1000);

    const QStringList &warnings() const { return m_warnings; }

    ~QmlHarness();
    QmlHarness(const QmlHarness &) = delete;
    QmlHarness &operator=(const QmlHarness &) = delete;

private:
    QmlHarness();
    static std::unique_ptr<QmlHarness> &slot();

    std::unique_ptr<AppState> m_session;
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QStringList m_warnings;
};

// Finds the object with this objectName under `root`, also among items parented to it only
// visually (delegates, loaded components).
QObject *findNamed(QObject *root, const QString &name);
QList<QObject *> findAllNamed(QObject *root, const QString &name);

#define QVERIFY_NO_QML_WARNINGS()                                                                            \
    QVERIFY2(QmlHarness::instance().warnings().isEmpty(),                                                    \
             qPrintable(QmlHarness::instance().warnings().join(QLatin1Char('\n'))))
