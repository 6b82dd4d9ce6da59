// The smallest Qt Quick window: one Window holding one Rectangle. Prints "first-frame <ms>"
// (CLOCK_MONOTONIC milliseconds) when its first frame is swapped, then quits, like the
// application does with KESTRAVA_FIRST_FRAME=1.
#include <QGuiApplication>
#include <QMetaObject>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <cstdio>
#include <ctime>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(QByteArrayLiteral(
        "import QtQuick\n"
        "Window { width: 920; height: 640; visible: true\n"
        "  Rectangle { anchors.fill: parent; anchors.margins: 20; color: \"steelblue\" } }\n"));
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    bool reported = false;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&reported] {
        if (reported) {
            return;
        }
        reported = true;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("first-frame %.3f\n",
                    static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6);
        std::fflush(stdout);
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
    });
    return app.exec();
}
