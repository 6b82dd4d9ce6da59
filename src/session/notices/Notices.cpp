/*
 * Holds the current notice and the toast that repeats it, and decides when a click may remove the
 * toast. setNotice shows the toast first and then signals a notice only if the phrase changed. A
 * click after the minimum time dismisses at once, while an earlier one starts a timer for the time
 * left. That timer, the id it was started for and the waiting flag change together, and a new
 * toast cancels them.
 */
#include "Notices.h"

#include "NoticeTexts.h"

#include <QVariantMap>
#include <algorithm>
#include <array>

namespace {

// A toast stays on screen at least this long before a click may take it away.
constexpr qint64 kToastMinimumMs = 2000;

} // namespace

Notices::Notices(QObject *parent)
    : QObject(parent)
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
    // The toast must never leave before its two seconds are up, so the timer may not fire early.
    m_toastDismiss.setSingleShot(true);
    m_toastDismiss.setTimerType(Qt::PreciseTimer);
    connect(&m_toastDismiss, &QTimer::timeout, this, [this] {
        m_toastAwaitingClick = false;
        // The id ties the dismissal to the toast that was clicked, so a newer toast stays.
        if (m_toast && m_toast->id == m_toastDismissID) {
            dismissToast();
        }
    });
}

bool Notices::isError(const QString &text)
{
    return NoticeTexts::isError(text);
}

bool Notices::showsTargetSizeWarning() const
{
    // Without a notice the text is empty and matches neither sentence, so the answer is false.
    return NoticeTexts::asksForTargetSize(noticeText());
}

std::optional<QString> Notices::notice() const
{
    if (!m_notice) {
        return std::nullopt;
    }
    return m_notice->english();
}

void Notices::setNotice(std::optional<Phrase> notice, std::optional<qint64> undoOperation)
{
    // The same sentence set again still reports a new action, so the toast shows it again.
    if (notice && !notice->isEmpty()) {
        showToast(*notice, isError(notice->english()), undoOperation);
    }
    if (m_notice == notice) {
        return;
    }
    m_notice = std::move(notice);
    Q_EMIT noticeChanged();
}

void Notices::showToast(const Phrase &text, bool isError, std::optional<qint64> undoOperation)
{
    // A click on the previous toast must not take this one away, so its pending dismissal is
    // dropped.
    m_toastDismiss.stop();
    m_toastAwaitingClick = false;
    m_toast = AppToast{QUuid::createUuid(), text.english(), text, isError, m_clock(), undoOperation};
    Q_EMIT toastChanged();
}

void Notices::dismissToast()
{
    m_toastDismiss.stop();
    m_toastAwaitingClick = false;
    if (!m_toast) {
        return;
    }
    m_toast.reset();
    Q_EMIT toastChanged();
}

void Notices::noteUserClick()
{
    if (!m_toast) {
        return;
    }
    // A click 500 ms after the toast appeared leaves 1500 ms to wait; one at 2000 ms or later
    // dismisses at once.
    const qint64 shownFor = m_toast->shownAt.msecsTo(m_clock());
    if (shownFor >= kToastMinimumMs) {
        dismissToast();
        return;
    }
    // Further early clicks keep the first schedule.
    if (m_toastAwaitingClick) {
        return;
    }
    scheduleToastDismissal(kToastMinimumMs - shownFor);
}

void Notices::scheduleToastDismissal(qint64 afterMs)
{
    m_toastAwaitingClick = true;
    m_toastDismissID = m_toast->id;
    // If the clock was set back, shownFor is negative: -5000 would ask for a wait of 7000 ms,
    // which is cut to 2000.
    m_toastDismiss.start(int(std::min<qint64>(afterMs, kToastMinimumMs)));
}

void Notices::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

QVariant Notices::toastVariant() const
{
    if (!m_toast) {
        return {};
    }
    // The operation id travels as text, the form that History::undo parses.
    return QVariantMap{
        {QStringLiteral("id"), m_toast->id.toString(QUuid::WithoutBraces)},
        {QStringLiteral("text"), m_toast->text},
        {QStringLiteral("phrase"), QVariant::fromValue(m_toast->phrase)},
        {QStringLiteral("isError"), m_toast->isError},
        {QStringLiteral("shownAt"), m_toast->shownAt},
        {QStringLiteral("undoID"),
         m_toast->undoOperation ? QString::number(*m_toast->undoOperation) : QString()},
    };
}
