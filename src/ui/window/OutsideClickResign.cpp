/*
 * Filters the events of the whole application and drops a text item's focus when a left press
 * lands outside it. Every path returns false, so the press still reaches its target.
 */
#include "OutsideClickResign.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

bool editsText(const QQuickItem *item)
{
    // Matched by class name, which also accepts types derived from these two.
    return item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

} // namespace

OutsideClickResign::OutsideClickResign(QObject *parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

OutsideClickResign::~OutsideClickResign()
{
    if (QCoreApplication *app = QCoreApplication::instance()) {
        app->removeEventFilter(this);
    }
}

bool OutsideClickResign::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress) {
        return false;
    }
    auto *window = qobject_cast<QQuickWindow *>(watched);
    const auto *press = static_cast<QMouseEvent *>(event);
    if (window == nullptr || press->button() != Qt::LeftButton) {
        return false;
    }
    QQuickItem *focused = window->activeFocusItem();
    if (focused == nullptr || !editsText(focused)) {
        return false;
    }
    // contains() expects the item's own coordinates: for an unscaled field at (100, 50), a scene
    // press at (110, 60) becomes (10, 10).
    const QPointF inField = focused->mapFromScene(press->scenePosition());
    if (!focused->contains(inField)) {
        // The field gives up the focus within its scope, so its scope holds the active focus.
        focused->setFocus(false, Qt::MouseFocusReason);
    }
    return false;
}
