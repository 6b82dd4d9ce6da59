#include "WindowSetup.h"

#include "AppState.h"
#include "MediaThumbnailProvider.h"

#include <QQmlEngine>

void WindowSetup::prepare(QQmlEngine &engine, AppState &session)
{
    // The session outlives every engine; QML must never take ownership of it.
    QQmlEngine::setObjectOwnership(&session, QQmlEngine::CppOwnership);
    qmlRegisterSingletonInstance<AppState>("Kestrava", 1, 0, "Session", &session);
    engine.addImportPath(QStringLiteral("qrc:/"));
    // Rows ask for their pictures as image://thumbnail/<percent-encoded path>; the engine owns
    // the provider.
    engine.addImageProvider(MediaThumbnailProvider::providerId(), new MediaThumbnailProvider);
}
