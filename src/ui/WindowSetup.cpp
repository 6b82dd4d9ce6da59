#include "WindowSetup.h"

#include "AppDelegate.h"
#include "AppState.h"
#include "MediaThumbnailProvider.h"
#include "OutsideClickResign.h"
#include "ToastClickMonitor.h"

#include <QPointer>
#include <QQmlEngine>

void WindowSetup::prepare(QQmlEngine &engine, AppState &session, AppDelegate &delegate)
{
    // The session and the delegate outlive every engine; QML must never take ownership of them.
    QQmlEngine::setObjectOwnership(&session, QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(&delegate, QQmlEngine::CppOwnership);
    qmlRegisterSingletonInstance<AppState>("Kestrava", 1, 0, "Session", &session);
    qmlRegisterSingletonInstance<AppDelegate>("Kestrava", 1, 0, "AppDelegate", &delegate);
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
