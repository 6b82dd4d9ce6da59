/*
 * Checks how the window's language is chosen from the locale variables, which translations are
 * built in, how a Phrase is worded in a given language and how byte sizes follow a locale's
 * separators. Each function ending in _data fills a table, and the test of the same name runs once
 * for each row, fetching the columns by name. The tests pass variables, translators and locales in
 * directly, so a row describes its whole setting without changing the process's own.
 */
#include "WindowLanguageTest.h"

#include "ByteFormat.h"
#include "Phrase.h"
#include "WindowLanguage.h"

#include <QHash>
#include <QLocale>
#include <QTest>
#include <QTranslator>

namespace {

// Kept in sorted order, because everyLanguageIsBuiltIn compares it item by item with a sorted
// list. It is also the set of translations that chosenTranslation may pick from, so adding a
// language can change the expected result of rows that now fall back to English.
const QStringList kBuiltIn{QStringLiteral("de"),   QStringLiteral("es"), QStringLiteral("fr"),
                           QStringLiteral("it"),   QStringLiteral("ja"), QStringLiteral("pt_BR"),
                           QStringLiteral("zh_CN")};

} // namespace

// The first four columns are the values of the variables, where an empty string stands for one
// that is not set. An empty `chosen` means that no translation is loaded and the English source
// texts are shown.
void WindowLanguageTest::chosenTranslation_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("lcAll");
    QTest::addColumn<QString>("lcMessages");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("chosen");

    QTest::newRow("German desktop") << ""
                                    << ""
                                    << ""
                                    << "de_DE.UTF-8"
                                    << "de";
    // The encoding, the modifier and the region all have to drop away: de_AT.UTF-8@euro has no
    // entry of its own in kBuiltIn and ends at "de".
    QTest::newRow("Austrian German takes German") << ""
                                                  << ""
                                                  << ""
                                                  << "de_AT.UTF-8@euro"
                                                  << "de";
    QTest::newRow("messages over the rest") << ""
                                            << ""
                                            << "fr_FR.UTF-8"
                                            << "de_DE.UTF-8"
                                            << "fr";
    QTest::newRow("LC_ALL over messages") << ""
                                          << "it_IT.UTF-8"
                                          << "fr_FR.UTF-8"
                                          << "de_DE.UTF-8"
                                          << "it";
    // LANGUAGE is a list separated by colons, in order of preference, so "ja" wins over both the
    // "de" after it and the German LANG.
    QTest::newRow("LANGUAGE first") << "ja:de"
                                    << ""
                                    << ""
                                    << "de_DE.UTF-8"
                                    << "ja";
    // Swedish is not built in, so the search moves on to es_MX, which is served by the plain "es".
    QTest::newRow("LANGUAGE's first served entry") << "sv:es_MX"
                                                   << ""
                                                   << ""
                                                   << "sv_SE.UTF-8"
                                                   << "es";
    // As in gettext, LANGUAGE counts only when the locale itself is not C, so its "de" has no
    // effect here.
    QTest::newRow("LANGUAGE ignored under C") << "de"
                                              << ""
                                              << ""
                                              << "C"
                                              << "";
    // kBuiltIn has neither pt_PT nor a plain "pt", so a match on the exact name or on the bare
    // language would find nothing.
    QTest::newRow("Portugal takes Brazil's") << ""
                                             << ""
                                             << ""
                                             << "pt_PT.UTF-8"
                                             << "pt_BR";
    QTest::newRow("Brazil") << ""
                            << ""
                            << ""
                            << "pt_BR.UTF-8"
                            << "pt_BR";
    QTest::newRow("Singapore Chinese is simplified") << ""
                                                     << ""
                                                     << ""
                                                     << "zh_SG.UTF-8"
                                                     << "zh_CN";
    // Taiwan writes traditional characters, so sharing the language code "zh" must not be enough
    // to select zh_CN.
    QTest::newRow("Taiwan is not simplified") << ""
                                              << ""
                                              << ""
                                              << "zh_TW.UTF-8"
                                              << "";
    // The source texts are English already, so en_GB is satisfied without a translation. Skipping
    // it as not built in would wrongly reach "de".
    QTest::newRow("English stops the search") << "en_GB:de"
                                              << ""
                                              << ""
                                              << "de_DE.UTF-8"
                                              << "";
    QTest::newRow("no translation for Swedish") << ""
                                                << ""
                                                << ""
                                                << "sv_SE.UTF-8"
                                                << "";
    QTest::newRow("nothing set") << ""
                                 << ""
                                 << ""
                                 << ""
                                 << "";
    QTest::newRow("POSIX") << ""
                           << "POSIX"
                           << ""
                           << ""
                           << "";
}

void WindowLanguageTest::chosenTranslation()
{
    QFETCH(QString, language);
    QFETCH(QString, lcAll);
    QFETCH(QString, lcMessages);
    QFETCH(QString, lang);
    QFETCH(QString, chosen);

    const QHash<QString, QString> variables{{QStringLiteral("LANGUAGE"), language},
                                            {QStringLiteral("LC_ALL"), lcAll},
                                            {QStringLiteral("LC_MESSAGES"), lcMessages},
                                            {QStringLiteral("LANG"), lang}};
    // The lookup returns an empty string for a name that is not in the table too, so any other
    // variable asked for looks unset.
    const QStringList requested = WindowLanguage::requestedLanguages(
        [&variables](const char *name) { return variables.value(QString::fromLatin1(name)); });
    QCOMPARE(WindowLanguage::chosenTranslation(requested, kBuiltIn), chosen);
}

void WindowLanguageTest::everyLanguageIsBuiltIn()
{
    // Sorted because only the set of languages matters here, not the order in which they are
    // listed.
    QStringList available = WindowLanguage::availableTranslations();
    available.sort();
    QCOMPARE(available, kBuiltIn);
}

void WindowLanguageTest::phraseIsSaidInTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<Phrase>("phrase");
    QTest::addColumn<QString>("said");

    // The context and the English text together are the key of the translation, so they must match
    // the entry in the .qm files exactly. A changed letter here would give the English sentence
    // instead.
    const auto moved = [](qint64 count) {
        return Phrase::counted("Duplicates", "Moved %n copies to the Trash.", "Moved 1 copy to the Trash.",
                               count);
    };
    QTest::newRow("German one") << "de" << moved(1) << "1 Kopie in den Papierkorb verschoben.";
    QTest::newRow("German many") << "de" << moved(3) << "3 Kopien in den Papierkorb verschoben.";
    // The point in 1.234 comes from the locale's number format; the translation only supplies the
    // sentence around it.
    QTest::newRow("German thousands") << "de" << moved(1234) << "1.234 Kopien in den Papierkorb verschoben.";
    // French counts none as it counts one.
    QTest::newRow("French none") << "fr" << moved(0) << "0 copie mise à la corbeille.";
    QTest::newRow("French many") << "fr" << moved(2) << "2 copies mises à la corbeille.";
    QTest::newRow("Japanese has one form") << "ja" << moved(3) << "3 件のコピーをゴミ箱に移動しました。";
    QTest::newRow("Chinese has one form") << "zh_CN" << moved(1) << "已将 1 个副本移到回收站。";
    // A file name that holds a placeholder's spelling is shown as it is.
    QTest::newRow("name with a percent sign")
        << "de" << Phrase::text("ConversionError", "Could not read %1.").arg(QStringLiteral("%2 100%.jpg"))
        << "%2 100%.jpg konnte nicht gelesen werden.";
    // The sentences come from two contexts, so each must be looked up under its own. The rows
    // below also show that the separator depends on the language: a space in German, none in
    // Japanese.
    const Phrase twoSentences =
        Phrase::sentences({Phrase::text("Notice", "Conversion stopped."),
                           Phrase::text("ConversionError", "Choose an output folder first.")});
    QTest::newRow("German sentences")
        << "de" << twoSentences << "Konvertierung angehalten. Wählen Sie zuerst einen Ausgabeordner.";
    QTest::newRow("Japanese sentences without a space")
        << "ja" << twoSentences << "変換を停止しました。先に出力フォルダーを選んでください。";
    QTest::newRow("a text without a translation stays English")
        << "it" << Phrase::text("Notice", "A sentence nobody wrote.") << "A sentence nobody wrote.";
    // With a count of 1 the fallback must be the separate singular text; filling in the plural
    // would give "1 things nobody wrote".
    QTest::newRow("counted text without a translation takes the English singular")
        << "es" << Phrase::counted("Notice", "%n things nobody wrote", "1 thing nobody wrote", 1)
        << "1 thing nobody wrote";
}

void WindowLanguageTest::phraseIsSaidInTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(Phrase, phrase);
    QFETCH(QString, said);

    // The translator is loaded but not installed in the application, so one row's language cannot
    // carry over into the next.
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/i18n/kestrava_") + language + QStringLiteral(".qm")));
    const QLocale locale(language);
    // The functions hold references to `translator` and `locale`, so both must outlive `spoken`.
    const Phrase::Language spoken{
        [&translator](const char *context, const char *source, int count) {
            // `count` selects the plural form among those stored for the same source text.
            return translator.translate(context, source, nullptr, count);
        },
        [&locale](qint64 value) { return locale.toString(value); },
        {},
    };
    QCOMPARE(phrase.said(spoken), said);
}

void WindowLanguageTest::sizesTakeTheLocalesSeparators_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("shown");

    // Units are decimal: 1,500,000 bytes divided by 1,000,000 is 1.5 MB, and 1,230,000,000 divided
    // by 1,000,000,000 is 1.23 GB. Only the separator differs between locales.
    QTest::newRow("English") << "en_US" << qint64(1'500'000) << "1.5 MB";
    QTest::newRow("German decimal comma") << "de_DE" << qint64(1'500'000) << "1,5 MB";
    QTest::newRow("German thousands") << "de_DE" << qint64(950'000'000) << "950 MB";
    QTest::newRow("German gigabytes") << "de_DE" << qint64(1'230'000'000) << "1,23 GB";
    QTest::newRow("French decimal comma") << "fr_FR" << qint64(2'500'000) << "2,5 MB";
    QTest::newRow("Brazil") << "pt_BR" << qint64(1'500'000) << "1,5 MB";
    QTest::newRow("Japan keeps the point") << "ja_JP" << qint64(1'500'000) << "1.5 MB";
    // 999 bytes are 0.999 KB, which is shown rounded to a whole 1 KB and not as a count of bytes.
    QTest::newRow("whole kilobytes") << "de_DE" << qint64(999) << "1 KB";
}

void WindowLanguageTest::sizesTakeTheLocalesSeparators()
{
    QFETCH(QString, locale);
    QFETCH(qint64, bytes);
    QFETCH(QString, shown);

    QCOMPARE(ByteFormat::string(bytes, QLocale(locale)), shown);
}
