#pragma once

#include "Phrase.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>

// The language the window speaks. It follows the desktop's locale, is chosen once at start, and
// is the window's alone: the session, the assistant and the command line keep English, and the
// window says their phrases through the translations installed here. English needs none.
class WindowLanguage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The languages the desktop asks for, best first, as locale names without encoding or
    // modifier ("de_DE", "pt_BR", "ja"): the entries of LANGUAGE (a colon-separated list), then
    // LC_ALL, LC_MESSAGES and LANG. "C" and "POSIX" ask for none. `variable` reads the
    // environment.
    static QStringList requestedLanguages(const std::function<QString(const char *)> &variable);
    // The translation, among the `available` ones named like "de", "pt_BR" or "zh_CN", for the
    // first requested language that one serves; empty when none does and the window stays in
    // English. A language name alone takes the translation of its region (Portuguese takes
    // Brazil's), Chinese takes the simplified one unless Taiwan, Hong Kong, Macao or the
    // traditional script is asked for, and English stops the search.
    static QString chosenTranslation(const QStringList &requested, const QStringList &available);
    // The translations built into the application.
    static QStringList availableTranslations();

    // Installs the translation chosen for this desktop, with Qt's own for its dialogs and
    // standard buttons, once per process. A non-empty `translationFile` is loaded in its place (a
    // test's pseudo-translation). Returns the name of the translation installed, empty for none.
    static QString install(const QString &translationFile = {});
    // The translation installed, empty for English.
    static QString installed();

    // A phrase in the window's language, numbers as the locale writes them.
    static QString say(const Phrase &phrase);
    // A byte count as the window writes it: the application's units with the locale's
    // separators.
    static QString bytes(qint64 count);
    static QLocale locale();

    // For QML: says a phrase carried in a variant; any other value is shown as its text.
    Q_INVOKABLE static QString phrase(const QVariant &value);
    // A shortcut written portably ("Ctrl+S") as the desktop's language writes it ("Strg+S").
    Q_INVOKABLE static QString shortcut(const QString &portable);
};
