#include "WindowSetup.h"

#include "AppDelegate.h"
#include "AppState.h"
#include "ConversionRun.h"
#include "DuplicateCheck.h"
#include "ItemQueue.h"
#include "MediaThumbnailProvider.h"
#include "Notices.h"
#include "OutsideClickResign.h"
#include "SessionTypes.h"
#include "TaskOptions.h"
#include "TaskRules.h"
#include "ToastClickMonitor.h"
#include "WindowState.h"

#include <QMetaMethod>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>
#include <memory>

namespace {

QPointer<AppState> currentSession;
QPointer<AppDelegate> currentDelegate;

// The engine property naming its assistant service. The settings page asks for the singleton
// only when it first opens, possibly after another engine was prepared, so each engine keeps
// its own.
constexpr char kAssistantProperty[] = "kestravaAssistant";

// The assistant endpoint's failure (for instance every port taken) is told in the main window
// too, not only on the settings page: each new error text becomes an error toast. The service is
// typed only as a QObject here, so its change signal is relayed through a zero-delay timer, whose
// slot can take it, and read once the signal's turn is over.
void showAssistantErrors(QQmlEngine &engine, QObject &assistant, QPointer<AppState> target)
{
    const QMetaObject *type = assistant.metaObject();
    const int property = type->indexOfProperty("lastError");
    if (property < 0 || !type->property(property).hasNotifySignal()) {
        return;
    }
    auto *relay = new QTimer(&engine);
    relay->setSingleShot(true);
    relay->setInterval(0);
    const QMetaMethod start = relay->metaObject()->method(relay->metaObject()->indexOfSlot("start()"));
    QObject::connect(&assistant, type->property(property).notifySignal(), relay, start);
    auto shown = std::make_shared<QString>();
    QPointer<QObject> service(&assistant);
    QObject::connect(relay, &QTimer::timeout, relay, [service, target, shown] {
        const QString error = service ? service->property("lastError").toString() : QString();
        if (error == *shown) {
            return;
        }
        *shown = error;
        if (!error.isEmpty() && target) {
            target->notices().showToast(Phrase::verbatim(error), true);
        }
    });
    // An error from before the window was set up is shown too.
    relay->start();
}

} // namespace

AppState *SessionForeign::create(QQmlEngine *, QJSEngine *)
{
    // The session outlives every engine and is never handed to QML's ownership (see prepare).
    return currentSession.data();
}

void WindowSetup::prepare(QQmlEngine &engine, AppState &session, AppDelegate &delegate, QObject *assistant)
{
    // The session, the delegate and the service outlive every engine; QML must never take
    // ownership of them.
    QQmlEngine::setObjectOwnership(&session, QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(&delegate, QQmlEngine::CppOwnership);
    if (assistant != nullptr) {
        QQmlEngine::setObjectOwnership(assistant, QQmlEngine::CppOwnership);
    }
    engine.setProperty(kAssistantProperty, QVariant::fromValue(QPointer<QObject>(assistant)));
    // The types are registered once per process (the module is sealed after its first import);
    // each engine asks for its singletons when it first needs them and gets the pair prepared
    // last, so a later engine (a reopened window, a test) can serve another session.
    currentSession = &session;
    currentDelegate = &delegate;
    static const bool registered = [] {
        qmlRegisterSingletonType<AppDelegate>(
            "Kestrava", 1, 0, "AppDelegate",
            [](QQmlEngine *, QJSEngine *) -> QObject * { return currentDelegate.data(); });
        qmlRegisterSingletonType<QObject>(
            "Kestrava", 1, 0, "Assistant", [](QQmlEngine *qml, QJSEngine *) -> QObject * {
                return qml->property(kAssistantProperty).value<QPointer<QObject>>().data();
            });
        return true;
    }();
    Q_UNUSED(registered);
    engine.addImportPath(QStringLiteral("qrc:/"));
    // Rows ask for their pictures as image://thumbnail/<percent-encoded path>; the engine owns
    // the provider.
    engine.addImageProvider(MediaThumbnailProvider::providerId(), new MediaThumbnailProvider);

    QPointer<AppState> target(&session);
    new ToastClickMonitor(
        [target] {
            if (target) {
                target->notices().noteUserClick();
            }
        },
        &engine);
    new OutsideClickResign(&engine);
    if (assistant != nullptr) {
        showAssistantErrors(engine, *assistant, target);
    }
}
