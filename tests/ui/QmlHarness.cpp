/*
 * Builds one session and one QML engine for the process, and lets tests fill the list, create QML
 * from text, show it and find objects in it. instance() makes the harness on first use and
 * release() destroys it, both through the same static pointer. Warnings from the engine and from
 * component creation land in one list, which reset() empties. A test usually goes through reset(),
 * addFiles(), create() and show(), then looks things up with findNamed().
 */
#include "QmlHarness.h"
#include "ConversionRun.h"
#include "ItemQueue.h"

#include "AppDelegate.h"
#include "FixtureTree.h"
#include "SquareThumbnails.h"
#include "WindowSetup.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

// With a statically linked QML module the linker may drop the plugin; this reference keeps it, so
// that `import Kestrava` resolves.
Q_IMPORT_QML_PLUGIN(KestravaPlugin)

namespace {

// Open panels never appear in these tests.
class NoPanels final : public PanelPresenter
{
public:
    QCoro::Task<std::optional<QStringList>> present(PanelRequest) override { co_return std::nullopt; }
};

// Walks depth first through the QObject children and then the visual child items, since a delegate
// may hang in only one of the two trees. `seen` keeps an object reachable through both from being
// listed twice.
void collectNamed(QObject *object, const QString &name, QList<QObject *> &found, QSet<QObject *> &seen)
{
    if (!object || seen.contains(object)) {
        return;
    }
    seen.insert(object);
    if (object->objectName() == name) {
        found.append(object);
    }
    for (QObject *child : object->children()) {
        collectNamed(child, name, found, seen);
    }
    if (auto *item = qobject_cast<QQuickItem *>(object)) {
        for (QQuickItem *child : item->childItems()) {
            collectNamed(child, name, found, seen);
        }
    }
}

} // namespace

std::unique_ptr<QmlHarness> &QmlHarness::slot()
{
    static std::unique_ptr<QmlHarness> harness;
    return harness;
}

QmlHarness &QmlHarness::instance()
{
    std::unique_ptr<QmlHarness> &harness = slot();
    if (!harness) {
        // The constructor is private, so std::make_unique could not call it.
        harness.reset(new QmlHarness);
    }
    return *harness;
}

void QmlHarness::release()
{
    slot().reset();
}

QmlHarness::~QmlHarness()
{
    // The window's items belong to the engine's components: the window goes first, then the
    // engine, and the session the engine serves last.
    m_window.reset();
    m_engine.reset();
}

QmlHarness::QmlHarness()
    : m_session(std::make_unique<AppState>(std::make_shared<NoPanels>()))
    , m_delegate(std::make_unique<AppDelegate>())
    , m_engine(std::make_unique<QQmlEngine>())
{
    m_engine->setOutputWarningsToStandardError(true);
    QObject::connect(m_engine.get(), &QQmlEngine::warnings, [this](const QList<QQmlError> &errors) {
        for (const QQmlError &error : errors) {
            m_warnings.append(error.toString());
        }
    });
    WindowSetup::prepare(*m_engine, *m_session, *m_delegate);
    // Rows here name files that do not exist; a plain square stands in for every picture.
    m_engine->removeImageProvider(QStringLiteral("thumbnail"));
    m_engine->addImageProvider(QStringLiteral("thumbnail"), new SquareThumbnails);
}

void QmlHarness::reset()
{
    m_session->run().setConverting(false);
    m_session->clearQueue();
    m_session->run().setLastFinishedTask(std::nullopt);
    // Cleared last, so that warnings raised while the list empties do not count against the next
    // test.
    m_warnings.clear();
}

std::unique_ptr<QObject> QmlHarness::create(const QByteArray &qml)
{
    QQmlComponent component(m_engine.get());
    component.setData("import QtQuick\nimport Kestrava\n" + qml,
                      QUrl(QStringLiteral("qrc:/Kestrava/TestHost.qml")));
    if (component.isError()) {
        qWarning().noquote() << component.errorString();
    }
    std::unique_ptr<QObject> object(component.isError() ? nullptr : component.create());
    // Read after create(), so it covers text that did not compile as well as errors met while
    // building the object.
    for (const QQmlError &error : component.errors()) {
        m_warnings.append(error.toString());
    }
    return object;
}

QQuickWindow *QmlHarness::show(QQuickItem *item, int width, int height)
{
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(width, height);
    // This sets the visual parent only: the caller still owns the item. The returned window lives
    // until the next show() or release().
    item->setParentItem(m_window->contentItem());
    item->setWidth(width);
    item->setHeight(height);
    m_window->show();
    return m_window.get();
}

QList<QUuid> QmlHarness::addFiles(const QStringList &names, qint64 bytes)
{
    const QString folder = FixtureTree::freshFolder(QStringLiteral("queue"));
    QStringList paths;
    for (const QString &name : names) {
        // Distinct contents, so no two files of a test are duplicates of each other.
        const QString path = FixtureTree::writeFile(folder, name, name.toUtf8());
        QFile::resize(path, bytes);
        paths.append(path);
    }
    // Runs the event loop until the files are in. The ids below then cover the whole list, earlier
    // files included.
    QCoro::waitFor(m_session->ingest(paths));
    QList<QUuid> ids;
    for (const MediaItem &item : m_session->queue().items()) {
        ids.append(item.id);
    }
    return ids;
}

QObject *findNamed(QObject *root, const QString &name)
{
    const QList<QObject *> all = findAllNamed(root, name);
    return all.isEmpty() ? nullptr : all.first();
}

QList<QObject *> findAllNamed(QObject *root, const QString &name)
{
    QList<QObject *> found;
    QSet<QObject *> seen;
    collectNamed(root, name, found, seen);
    return found;
}
