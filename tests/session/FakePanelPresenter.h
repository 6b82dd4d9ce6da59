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
        co_return answer;
    }

Q_SIGNALS:
    void released();
};
