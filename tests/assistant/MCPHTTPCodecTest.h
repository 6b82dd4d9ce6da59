/*
 * Declares a Qt Test class for the HTTP codec. Each slot whose name ends in _data fills the table
 * of rows for the slot of the same name without that ending, which Qt Test then runs once per row;
 * the remaining slots run once.
 */
#pragma once

#include <QObject>

// The endpoint's framing and its refusals, as pure functions.
class MCPHTTPCodecTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void extractsOneMessage_data();
    void extractsOneMessage();
    void refusesMalformedRequests_data();
    void refusesMalformedRequests();
    void waitsForTheWholeMessage_data();
    void waitsForTheWholeMessage();
    void framesByteAtATime();
    void leavesTheNextMessageInTheBuffer();
    void acceptsABodyAtTheLimit();
    void derivesRouteMethodAndStatus_data();
    void derivesRouteMethodAndStatus();
    void encodesHeadersInOrder();
    void writesResponses_data();
    void writesResponses();
    void answersRequests_data();
    void answersRequests();
    void judgesOrigins_data();
    void judgesOrigins();
    void readsBearerTokens_data();
    void readsBearerTokens();
    void matchesTokens_data();
    void matchesTokens();
};
