#pragma once

#include <QObject>

// Ends text editing when the user presses the mouse anywhere else in the same window: while a
// text field of a Qt Quick window has the focus, a left press outside that field takes the focus
// away from it, so it reports the loss of focus. Presses inside the field, and presses in other
// windows, change nothing. Installed on the application while it exists.
class OutsideClickResign : public QObject
{
    Q_OBJECT

public:
    explicit OutsideClickResign(QObject *parent = nullptr);
    ~OutsideClickResign() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
