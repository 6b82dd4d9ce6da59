#include "AppState.h"
#include "QFileDialogPresenter.h"
#include "WindowSetup.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KestravaPlugin)

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrava"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrava Media Converter"));

    AppState session(std::make_shared<QFileDialogPresenter>());
    QQmlApplicationEngine engine;
    WindowSetup::prepare(engine, session);
    engine.load(QUrl(QStringLiteral("qrc:/Kestrava/Main.qml")));
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    return app.exec();
}
