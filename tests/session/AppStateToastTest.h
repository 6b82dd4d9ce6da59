#pragma once

#include <QObject>

// The notice line and the toast that repeats it: which notices are errors, and how long a toast
// stays once someone clicks.
class AppStateToastTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noticeIsError_data();
    void noticeIsError();
    void noticeShowsToast();
    void clickDismissal_data();
    void clickDismissal();
    void newToastCancelsPendingDismissal();
    void dismissToast();
};
