#pragma once

#include "FolderPicker.h"

#include <QCoro/QCoroSignal>
#include <QObject>

// An open panel that answers with a fixed choice, optionally only once the test releases it.
class FakePanelPresenter : public QObject, public PanelPresenter
{
    Q_OBJECT

public:
    std::optional<QStringList> answer;
    bool holdUntilReleased = false;
    int presented = 0;
    PanelRequest lastRequest;

    QCoro::Task<std::optional<QStringList>> present(PanelRequest request) override
    {
        ++presented;
        lastRequest = request;
        if (holdUntilReleased) {
            co_await qCoro(this, &FakePanelPresenter::released);
        }
        // Returned through a copy: QCoro moves from an lvalue handed to co_return, which emptied
        // the answer after the first panel and made every later panel choose nothing.
        std::optional<QStringList> reply = answer;
        co_return reply;
    }

Q_SIGNALS:
    void released();
};
