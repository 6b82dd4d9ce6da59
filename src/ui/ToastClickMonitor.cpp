#include "ToastClickMonitor.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWindow>

ToastClickMonitor::ToastClickMonitor(std::function<void()> action, QObject *parent)
    : QObject(parent)
    , m_action(std::move(action))
{
    QCoreApplication::instance()->installEventFilter(this);
}

ToastClickMonitor::~ToastClickMonitor()
{
    if (QCoreApplication *app = QCoreApplication::instance()) {
        app->removeEventFilter(this);
    }
}

bool ToastClickMonitor::eventFilter(QObject *watched, QEvent *event)
{
    // A press reaches the window first and then the items under it; counting it at the window
    // counts it once.
    if (event->type() == QEvent::MouseButtonPress && watched->isWindowType()) {
        const auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton || press->button() == Qt::RightButton) {
            m_action();
        }
    }
    return false;
}
