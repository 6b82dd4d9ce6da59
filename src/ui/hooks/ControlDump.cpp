/*
 * Keeps a text snapshot of the visible windows in a file. A repeating timer calls describeWindows,
 * which walks Qt Quick windows through their item tree and top-level widgets through their
 * accessibility tree; both walks append tab-separated lines to one shared list. The snapshot is
 * compared with the last one committed, so an unchanged screen costs a walk but no write.
 */
#include "ControlDump.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace {

// How often the file is refreshed; it is rewritten only when its text changed.
constexpr int kRefreshMilliseconds = 120;

QString roleName(QAccessible::Role role)
{
    // valueToKey gives null for a role without an enumerator, so such a role appears as its
    // number.
    const char *key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
    return key ? QString::fromLatin1(key) : QString::number(role);
}

// Tabs and line breaks would break the line format; names never need them.
QString flattened(QString text)
{
    text.replace(u'\t', u' ');
    text.replace(u'\n', u' ');
    return text;
}

// Builds seven fields, e.g. Button, Convert, 10, 20, 80, 24 and "enabled,focused". The caller
// supplies the focus, since Quick items take it from hasActiveFocus and widgets from their
// accessible state.
QString line(QAccessibleInterface *face, bool focused)
{
    const QAccessible::State state = face->state();
    const QRect rect = face->rect();
    QStringList flags{state.disabled ? QStringLiteral("disabled") : QStringLiteral("enabled")};
    if (focused) {
        flags.append(QStringLiteral("focused"));
    }
    if (state.checked) {
        flags.append(QStringLiteral("checked"));
    }
    return QStringList{roleName(face->role()),
                       flattened(face->text(QAccessible::Name)),
                       QString::number(rect.x()),
                       QString::number(rect.y()),
                       QString::number(rect.width()),
                       QString::number(rect.height()),
                       flags.join(u',')}
        .join(u'\t');
}

// The open panels are widget dialogs: their controls are read through their accessibility tree.
void describeWidgetTree(QAccessibleInterface *face, QStringList &lines, int depth)
{
    // An invisible element hides its whole subtree. The root has depth 0, so the limit ends the
    // recursion below 41 levels.
    if (!face || !face->isValid() || face->state().invisible || depth > 40) {
        return;
    }
    // An unnamed element gets no line, but its children are still visited.
    if (!face->text(QAccessible::Name).isEmpty()) {
        lines.append(line(face, face->state().focused));
    }
    for (int i = 0; i < face->childCount(); ++i) {
        describeWidgetTree(face->child(i), lines, depth + 1);
    }
}

// Follows the Quick item tree, so items without an accessible interface still lead to their
// children. An accessible state of invisible drops only the item's own line.
void describe(QQuickItem *item, QStringList &lines)
{
    // Hidden or fully transparent parts are not seen, nor anything inside them.
    if (!item->isVisible() || item->opacity() <= 0.0) {
        return;
    }
    if (QAccessibleInterface *face = QAccessible::queryAccessibleInterface(item); face && face->isValid()) {
        if (!face->text(QAccessible::Name).isEmpty() && !face->state().invisible) {
            lines.append(line(face, item->hasActiveFocus()));
        }
    }
    for (QQuickItem *child : item->childItems()) {
        describe(child, lines);
    }
}

} // namespace

QString ControlDump::describeWindows()
{
    QStringList lines;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        auto *quick = qobject_cast<QQuickWindow *>(window);
        if (!quick || !quick->isVisible()) {
            continue;
        }
        const QRect frame = quick->geometry();
        // Has the same seven fields as an element line, with active or inactive in place of the
        // flags.
        lines.append(QStringList{QStringLiteral("Window"), flattened(quick->title()),
                                 QString::number(frame.x()), QString::number(frame.y()),
                                 QString::number(frame.width()), QString::number(frame.height()),
                                 quick->isActive() ? QStringLiteral("active") : QStringLiteral("inactive")}
                         .join(u'\t'));
        describe(quick->contentItem(), lines);
    }
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isWindow()) {
            describeWidgetTree(QAccessible::queryAccessibleInterface(widget), lines, 0);
        }
    }
    return lines.join(u'\n') + u'\n';
}

void ControlDump::startIfRequested()
{
    const QString path = qEnvironmentVariable("KESTRAVA_DUMP_CONTROLS");
    if (path.isEmpty()) {
        return;
    }
    // Controls create their accessible names and roles only while accessibility is active.
    QAccessible::setActive(true);
    auto *timer = new QTimer(QCoreApplication::instance());
    // Starts empty, while every snapshot ends in a line break, so the first tick always tries to
    // write.
    auto last = std::make_shared<QString>();
    QObject::connect(timer, &QTimer::timeout, timer, [path, last] {
        const QString text = describeWindows();
        if (text == *last) {
            return;
        }
        // QSaveFile replaces the target only on commit, so a reader never meets a half-written
        // list. A failed write leaves the remembered text alone, and the next tick tries again.
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit()) {
            *last = text;
        }
    });
    timer->start(kRefreshMilliseconds);
}
