#pragma once

#include "WindowHarness.h"

#include <QObject>
#include <QString>
#include <memory>

// The window as a person sees it in another language: each state at the default window size and
// at the smallest one, every visible text inside its control and over no other text, an elided
// one with its full words in a tooltip. Run with the pseudo-translation (the default), every text
// must come through a translation too, or it was never marked for one; run with a desktop's
// language (LANGUAGE set), the window must have chosen it.
class WindowTextsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void everyTextFitsAndIsTranslated_data();
    void everyTextFitsAndIsTranslated();
    void menusFitAndAreTranslated_data();
    void menusFitAndAreTranslated();

private:
    // Checks every visible text under the window; returns one line per problem.
    QStringList problems(const QString &where) const;
    void keepScreenshot(const QString &name) const;

    std::unique_ptr<WindowHarness> m_harness;
    // The translation installed: "pseudo" for the bracketed one, or a language such as "de".
    QString m_language;
};
