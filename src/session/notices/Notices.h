#pragma once

#include "AppToast.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUuid>
#include <QVariant>
#include <functional>
#include <optional>

// The notice line under the controls and the toast that shows each new notice. A toast stays at
// least two seconds and then leaves at the first click.
class Notices : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString notice READ noticeText NOTIFY noticeChanged)
    // A map with "id", "text" (English), "phrase" (what the window says), "isError", "shownAt" and
    // "undoID" (the operation its Undo undoes, empty for none); invalid when no toast is shown.
    Q_PROPERTY(QVariant toast READ toastVariant NOTIFY toastChanged)

public:
    // What the session takes as "now" for the toast's minimum time on screen; tests replace it.
    using Clock = std::function<QDateTime()>;

    explicit Notices(QObject *parent = nullptr);

    // The notice in English, as the assistant and the status read it.
    std::optional<QString> notice() const;
    const std::optional<Phrase> &noticePhrase() const { return m_notice; }
    // Also shows a non-empty notice as the toast, marked as an error when it is one, with an Undo
    // for `undoOperation` when one is given.
    void setNotice(std::optional<Phrase> notice, std::optional<qint64> undoOperation = std::nullopt);
    // Whether a notice reports something the user must put right.
    static bool isError(const QString &text);
    // Whether the notice asks for a number in the target size field.
    bool showsTargetSizeWarning() const;

    const std::optional<AppToast> &toast() const { return m_toast; }
    void showToast(const Phrase &text, bool isError, std::optional<qint64> undoOperation = std::nullopt);
    Q_INVOKABLE void dismissToast();
    // The window reports every mouse click; a toast leaves at the first one after its two
    // seconds on screen.
    Q_INVOKABLE void noteUserClick();
    // A dismissal is scheduled for the first click that came too early.
    bool toastAwaitingClick() const { return m_toastAwaitingClick; }
    void setClock(Clock clock);

Q_SIGNALS:
    void noticeChanged();
    void toastChanged();

private:
    void scheduleToastDismissal(qint64 afterMs);
    QString noticeText() const { return m_notice ? m_notice->english() : QString(); }
    QVariant toastVariant() const;

    std::optional<Phrase> m_notice;
    std::optional<AppToast> m_toast;
    Clock m_clock;
    // The pending dismissal of the toast with `m_toastDismissID`; a single-shot main-thread timer.
    QTimer m_toastDismiss;
    QUuid m_toastDismissID;
    bool m_toastAwaitingClick = false;
};
