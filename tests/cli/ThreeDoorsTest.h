#pragma once

#include <QObject>
#include <QString>

// The window, the assistant and the command line are three doors onto one session: each case of
// the table runs through the window's session (as the window's controls set it), through the
// assistant's tools, and through the command line in a fresh process, on identical copies of
// the same files. All three must name the same outputs, write the same bytes (or, where an
// encoder is not deterministic, the same decoded pixels and samples), give each file the same
// outcome and say the same notices.
class ThreeDoorsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void sameOutcomeThroughEveryDoor_data();
    void sameOutcomeThroughEveryDoor();

private:
    QString m_master;
};
