#include "AppState.h"

void AppState::chainFinishedOutputs() {}

void AppState::prepareFinishedFilesForRun() {}

void AppState::countSuccessfulRun() {}
