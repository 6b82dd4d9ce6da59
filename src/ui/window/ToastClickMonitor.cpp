#include "ToastClickMonitor.h"

#include <QCoreApplication>
#include <QKeyEvent>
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
    if (!watched->isWindowType()) {
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton || press->button() == Qt::RightButton) {
            m_action();
        }
    } else if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent *>(event)->isAutoRepeat()) {
        // A person working with the keyboard alone never clicks; their next key press is the
        // moment a click would have been, or the notice would stay over the list for good.
        m_action();
    }
    return false;
}
