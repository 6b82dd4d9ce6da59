#pragma once

#include <QObject>

// How the window picks its language from the desktop's variables, and how a phrase is said in
// one: its translation, the plural form for its count, what fills its placeholders, and sizes
// written with the locale's separators and the application's own units.
class WindowLanguageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chosenTranslation_data();
    void chosenTranslation();
    void phraseIsSaidInTheLanguage_data();
    void phraseIsSaidInTheLanguage();
    void sizesTakeTheLocalesSeparators_data();
    void sizesTakeTheLocalesSeparators();
    void everyLanguageIsBuiltIn();
};
