#pragma once

#include <QObject>
#include <functional>

// Watches every left and right mouse-button press and every key press (not its repeats)
// delivered to the application's windows and calls its action once per press; the press
// continues to its target unchanged. Installed on the application while it exists.
class ToastClickMonitor : public QObject
{
    Q_OBJECT

public:
    explicit ToastClickMonitor(std::function<void()> action, QObject *parent = nullptr);
    ~ToastClickMonitor() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_action;
};
