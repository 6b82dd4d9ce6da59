/*
 * Keeps the count of successful runs and the asked flag in memory, and writes them through to the
 * preferences when it has a settings object. The constructor loads both values,
 * recordSuccessfulRun() raises the count and reports whether to ask, and that answer stays true on
 * later runs until markAsked() is called.
 */
#include "ReviewPromptStore.h"

#include "PreferencesFile.h"

#include <limits>

namespace {

const QString kSuccessfulRuns = QStringLiteral("successfulConversionRuns");
const QString kDidAsk = QStringLiteral("didAskForAppStoreReview");

// The preferences file may have been edited by hand: only whole numbers count, and only a real
// boolean or its INI text "true" means the rating was asked for.
int storedCount(const QSettings &settings)
{
    bool ok = false;
    const int count = settings.value(kSuccessfulRuns).toInt(&ok);
    return ok && count > 0 ? count : 0;
}

bool storedAsked(const QSettings &settings)
{
    const QVariant value = settings.value(kDidAsk);
    // A value set in this process can still be a boolean, while one read back from an INI file is
    // a string, so both forms are accepted.
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    return value.typeId() == QMetaType::QString && value.toString() == QLatin1String("true");
}

} // namespace

ReviewPromptStore::ReviewPromptStore(Persistence persistence)
{
    if (persistence == Persistence::preferencesFile) {
        m_settings = PreferencesFile::open();
        m_decision.successfulRuns = storedCount(*m_settings);
        m_decision.hasAsked = storedAsked(*m_settings);
    }
}

bool ReviewPromptStore::recordSuccessfulRun()
{
    // The count stops at the largest int instead of overflowing.
    if (m_decision.successfulRuns < std::numeric_limits<int>::max()) {
        ++m_decision.successfulRuns;
    }
    if (m_settings) {
        m_settings->setValue(kSuccessfulRuns, m_decision.successfulRuns);
        PreferencesFile::sync(*m_settings);
    }
    return m_decision.successfulRuns >= kRunsBeforeAsking && !m_decision.hasAsked;
}

void ReviewPromptStore::markAsked()
{
    m_decision.hasAsked = true;
    if (m_settings) {
        m_settings->setValue(kDidAsk, true);
        PreferencesFile::sync(*m_settings);
    }
}
