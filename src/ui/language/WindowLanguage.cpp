/*
 * Picks the window's translation from the locale variables, loads it once per process, and turns
 * phrases, numbers and byte counts into text. install() passes the results of requestedLanguages()
 * and availableTranslations() to chosenTranslation(), then keeps the loaded translators in one
 * shared state that say() reads through translated(). Until install() succeeds that state holds no
 * translators, so translated() returns empty text. Numbers follow the system locale, whichever
 * translation was chosen.
 */
#include "WindowLanguage.h"

#include "ByteFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>
#include <vector>

namespace {

// Where the build puts the application's translations among the resources.
const QString kTranslationFolder = QStringLiteral(":/i18n");
const QString kTranslationPrefix = QStringLiteral("kestrava_");

struct Installed
{
    QString name;
    // The application's own translations, asked first by say(); Qt's follow for its dialogs.
    std::vector<std::unique_ptr<QTranslator>> own;
    std::vector<std::unique_ptr<QTranslator>> qt;
    // Set when the first install() begins, not when it succeeds, so a failed load is not tried
    // again.
    bool done = false;
};

Installed &installedState()
{
    static Installed state;
    return state;
}

// "de_DE.UTF-8@euro" gives "de_DE"; "C", "POSIX" and nothing give an empty name.
QString localeName(QString value)
{
    value = value.section(u'.', 0, 0).section(u'@', 0, 0).trimmed();
    if (value == QLatin1String("C") || value == QLatin1String("POSIX")) {
        return {};
    }
    // The lookups split names at underscores, so "pt-BR" has to become "pt_BR" first.
    return value.replace(u'-', u'_');
}

// Tries the exact language and region, then the bare language, then any region of that language:
// "de_AT" falls back to "de", and "pt" reaches "pt_BR".
QString translationFor(const QString &requested, const QStringList &available)
{
    const QString language = requested.section(u'_', 0, 0).toLower();
    const QString rest = requested.section(u'_', 1);
    if (language == QLatin1String("zh")) {
        static const QStringList traditional{QStringLiteral("TW"), QStringLiteral("HK"), QStringLiteral("MO"),
                                             QStringLiteral("Hant")};
        // Script and region are both tested, so "zh_Hant" and "zh_HK" each lead to "zh_TW".
        // Without that translation the result is empty, which keeps the request from falling
        // through to another Chinese one.
        for (const QString &part : rest.split(u'_', Qt::SkipEmptyParts)) {
            if (traditional.contains(part, Qt::CaseInsensitive)) {
                return available.contains(QStringLiteral("zh_TW")) ? QStringLiteral("zh_TW") : QString();
            }
        }
    }
    // The last part counts as the region, so a script in between is skipped: "zh_Hans_CN" looks
    // for "zh_CN".
    const QString region = rest.section(u'_', -1).toUpper();
    const QString exact = region.isEmpty() ? language : language + u'_' + region;
    if (available.contains(exact)) {
        return exact;
    }
    if (available.contains(language)) {
        return language;
    }
    // The order of `available` decides here: plain "zh" takes "zh_CN" if it is listed before
    // "zh_TW".
    for (const QString &name : available) {
        if (name.section(u'_', 0, 0) == language) {
            return name;
        }
    }
    return {};
}

QString translated(const char *context, const char *source, int count)
{
    for (const std::unique_ptr<QTranslator> &translator : installedState().own) {
        QString text = translator->translate(context, source, nullptr, count);
        if (!text.isEmpty()) {
            return text;
        }
    }
    return {};
}

const Phrase::Language &windowLanguage()
{
    static const Phrase::Language language{
        translated,
        [](qint64 value) { return WindowLanguage::locale().toString(value); },
        [](qint64 count) { return WindowLanguage::bytes(count); },
    };
    return language;
}

} // namespace

QStringList WindowLanguage::requestedLanguages(const std::function<QString(const char *)> &variable)
{
    QStringList requested;
    const auto add = [&requested](const QString &value) {
        const QString name = localeName(value);
        // A repeated name keeps its first, better place: LANGUAGE "de:en" with LANG "de_DE.UTF-8"
        // gives "de", "en", "de_DE".
        if (!name.isEmpty() && !requested.contains(name)) {
            requested.append(name);
        }
    };
    // LANGUAGE is only heeded with a real locale set, as gettext does: under C it names nothing.
    const QString messages = [&variable] {
        // The first variable that is not empty wins even when it names no language, so LC_ALL=C
        // hides LANG=de_DE.
        for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const QString value = variable(name);
            if (!value.isEmpty()) {
                return value;
            }
        }
        return QString();
    }();
    if (!localeName(messages).isEmpty()) {
        for (const QString &entry : variable("LANGUAGE").split(u':', Qt::SkipEmptyParts)) {
            add(entry);
        }
    }
    add(messages);
    return requested;
}

QString WindowLanguage::chosenTranslation(const QStringList &requested, const QStringList &available)
{
    for (const QString &language : requested) {
        // Returning ends the search, so "en_GB" followed by "de" stays English instead of moving
        // on to German.
        if (language.section(u'_', 0, 0).toLower() == QLatin1String("en")) {
            return {};
        }
        if (const QString found = translationFor(language, available); !found.isEmpty()) {
            return found;
        }
    }
    return {};
}

QStringList WindowLanguage::availableTranslations()
{
    QStringList names;
    const QStringList files =
        QDir(kTranslationFolder).entryList({kTranslationPrefix + QStringLiteral("*.qm")});
    for (const QString &file : files) {
        // Cuts the prefix and the three characters of ".qm": "kestrava_pt_BR.qm" becomes "pt_BR".
        names.append(file.mid(kTranslationPrefix.size()).chopped(3));
    }
    return names;
}

QString WindowLanguage::install(const QString &translationFile)
{
    Installed &state = installedState();
    // Later calls get the first call's result, and their `translationFile` is ignored.
    if (state.done) {
        return state.name;
    }
    state.done = true;
    QString file = translationFile;
    QString name;
    if (file.isEmpty()) {
        name = chosenTranslation(
            requestedLanguages([](const char *variable) { return qEnvironmentVariable(variable); }),
            availableTranslations());
        if (name.isEmpty()) {
            return {};
        }
        file = kTranslationFolder + u'/' + kTranslationPrefix + name + QStringLiteral(".qm");
    } else {
        name = QFileInfo(file).completeBaseName();
    }
    auto own = std::make_unique<QTranslator>();
    if (!own->load(file)) {
        return {};
    }
    // Qt does not take ownership of an installed translator, so the shared state must keep it
    // alive.
    QCoreApplication::installTranslator(own.get());
    state.own.push_back(std::move(own));
    state.name = name;
    // Qt's own words (the file dialog, standard buttons, text fields' menus) in the same language.
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString &module : {QStringLiteral("qtbase_"), QStringLiteral("qtdeclarative_")}) {
        auto qt = std::make_unique<QTranslator>();
        // Qt's translations are optional: a module that fails to load is skipped and the
        // application's own translation stays installed.
        if (qt->load(module + name, qtFolder)) {
            QCoreApplication::installTranslator(qt.get());
            state.qt.push_back(std::move(qt));
        }
    }
    return name;
}

QString WindowLanguage::installed()
{
    return installedState().name;
}

QString WindowLanguage::say(const Phrase &phrase)
{
    return phrase.said(windowLanguage());
}

QString WindowLanguage::bytes(qint64 count)
{
    return ByteFormat::string(count, locale());
}

QLocale WindowLanguage::locale()
{
    return QLocale::system();
}

QString WindowLanguage::shortcut(const QString &portable)
{
    return QKeySequence(portable, QKeySequence::PortableText).toString(QKeySequence::NativeText);
}

QString WindowLanguage::phrase(const QVariant &value)
{
    // The exact type is compared too, because canConvert() alone also accepts types that merely
    // convert to Phrase.
    if (value.canConvert<Phrase>() && value.metaType() == QMetaType::fromType<Phrase>()) {
        return say(value.value<Phrase>());
    }
    return value.toString();
}
