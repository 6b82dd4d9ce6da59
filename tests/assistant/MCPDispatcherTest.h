#pragma once

#include <QObject>

// The JSON-RPC dispatcher with a fake tool set, and the JSON helpers the bridge uses.
class MCPDispatcherTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersMessages_data();
    void answersMessages();
    void initializesWithTheAskedVersion_data();
    void initializesWithTheAskedVersion();
    void runsToolsOnlyForRequests();
    void refusesCallsWhenTheSessionIsGone();
    void readsRequestIds_data();
    void readsRequestIds();
    void buildsBridgeErrors();
};
