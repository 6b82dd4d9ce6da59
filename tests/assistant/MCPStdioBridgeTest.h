#pragma once

#include <QObject>

// The --mcp bridge against a running endpoint, a missing one, and endpoints that answer oddly.
class MCPStdioBridgeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void skipsBlankLines();
    void relaysMessagesToTheRunningApplication();
    void reportsAMissingApplication_data();
    void reportsAMissingApplication();
    void reportsAnEndpointThatDoesNotAnswer();
    void reportsRefusals_data();
    void reportsRefusals();
    void followsTheEndpointToANewPort();
};
