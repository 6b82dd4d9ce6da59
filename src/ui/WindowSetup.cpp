#include "WindowSetup.h"

#include "AppDelegate.h"
#include "AppState.h"
#include "MediaThumbnailProvider.h"
#include "OutsideClickResign.h"
#include "ToastClickMonitor.h"

#include <QPointer>
#include <QQmlEngine>

namespace {

QPointer<AppState> currentSession;
QPointer<AppDelegate> currentDelegate;

// The engine property naming its assistant service. The settings page asks for the singleton
// only when it first opens, possibly after another engine was prepared, so each engine keeps
// its own.
constexpr char kAssistantProperty[] = "kestravaAssistant";

} // namespace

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
        qmlRegisterSingletonType<AppState>("Kestrava", 1, 0, "Session",
                                           [](QQmlEngine *, QJSEngine *) -> QObject * { return currentSession.data(); });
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
                target->noteUserClick();
            }
        },
        &engine);
    new OutsideClickResign(&engine);
}
