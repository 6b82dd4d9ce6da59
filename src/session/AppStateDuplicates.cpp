/*
 * Duplicate checking does nothing here: the commands return at once and both queries answer false.
 */
#include "AppState.h"

void AppState::findDuplicates() {}

void AppState::stopDuplicateCheck() {}

bool AppState::duplicateCheckRunning() const
{
    return false;
}

bool AppState::duplicateScanHasCopies() const
{
    return false;
}

QCoro::Task<void> AppState::runDuplicateRemoval(DuplicateScan)
{
    co_return;
}
