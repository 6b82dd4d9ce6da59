#pragma once

#include "PreferencesFile.h"

#include <QSettings>
#include <memory>

// What the review prompt has counted so far.
struct ReviewPromptDecision
{
    // Runs that made at least one output.
    int successfulRuns = 0;
    // The window has asked for a rating once; it never asks again.
    bool hasAsked = false;

    friend bool operator==(const ReviewPromptDecision &, const ReviewPromptDecision &) = default;
};

// Counts successful runs across launches and remembers whether the rating was asked for, in the
// preferences file under "successfulConversionRuns" and "didAskForAppStoreReview". Every change is
// written at once. Main thread only.
class ReviewPromptStore
{
public:
    // The number of successful runs after which the window asks for a rating.
    static constexpr int kRunsBeforeAsking = 30;

    // Reads both values; absent or unreadable values count as 0 and false. Kept in memory only,
    // the counts start at 0 and false and are never stored.
    explicit ReviewPromptStore(Persistence persistence = Persistence::preferencesFile);

    const ReviewPromptDecision &decision() const { return m_decision; }

    // Counts one more successful run and stores it. True when the rating should be asked for now:
    // enough runs were counted and it was never asked for.
    bool recordSuccessfulRun();
    // The rating was asked for; stored so it is never asked for again.
    void markAsked();

private:
    // None when the counts are kept in memory only.
    std::unique_ptr<QSettings> m_settings;
    ReviewPromptDecision m_decision;
};
