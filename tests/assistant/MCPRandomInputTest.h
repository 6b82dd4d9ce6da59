#pragma once

#include <QObject>

// Random and mutated input for the framing and the dispatcher; the seed is printed so that a
// failure can be replayed with KESTRAVA_RANDOM_SEED.
class MCPRandomInputTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void framingSurvivesMutatedRequests();
    void framingIgnoresHowBytesAreSplit();
    void dispatcherAnswersEveryMessageWellFormed();

private:
    quint32 m_seed = 0;
};
