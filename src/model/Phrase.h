#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <functional>
#include <vector>

// A text the application says to a person, kept as its English source and what goes into it, so
// that the session, the assistant and the command line read it in English while the window says
// it in the desktop's language. Each source is written once, where it is marked for translation
// with QT_TRANSLATE_NOOP or QT_TRANSLATE_N_NOOP; the window finds its translation by the context
// and the English text. Arguments (file names, numbers, other phrases) fill %1 to %9 in one pass,
// so a file name that holds "%2" is shown as it is and never read as a placeholder.
class Phrase
{
    Q_GADGET

public:
    Phrase() = default;

    // One of our own texts. `context` and `source` must be string literals: only their addresses
    // are kept.
    static Phrase text(const char *context, const char *source);
    // A text that says how many: `plural` is the English for every count but one, with the count
    // as %n, and the key its translations are found by (each language has its own forms for it);
    // `singular` is the English for one. Both are string literals.
    static Phrase counted(const char *context, const char *plural, const char *singular, qint64 count);
    // Words every language shows as they are: a file name, a program's own output, the system's
    // description of a failure.
    static Phrase verbatim(const QString &words);
    // A number, written as the reader's locale writes numbers.
    static Phrase number(qint64 value);
    // A byte count: `english` is its text in English (ByteFormat::phrase makes both).
    static Phrase bytes(qint64 count, const QString &english);
    // Sentences said one after another. Empty phrases are left out.
    static Phrase sentences(const QList<Phrase> &parts);
    // Parts shown one after another with `separator` (such as " · ") between them in every
    // language. Empty phrases are left out.
    static Phrase joined(const QList<Phrase> &parts, const QString &separator);

    // The same phrase with its next placeholder, %1 first, filled.
    Phrase arg(const Phrase &value) const;
    Phrase arg(const QString &verbatimWords) const;

    bool isEmpty() const;
    QString english() const;
    // Whether this is the text (or counted text) of that context and source, whatever fills it.
    bool isText(const char *context, const char *source) const;

    // What the window brings to say a phrase in its language: the translation of a source (empty
    // when there is none, so the English is said; `count` is -1 for a text without one), and how
    // its locale writes a number and a byte count.
    struct Language
    {
        std::function<QString(const char *context, const char *source, int count)> translation;
        std::function<QString(qint64)> number;
        std::function<QString(qint64)> bytes;
    };
    QString said(const Language &language) const;

    // Two phrases are the same text when they read the same in English.
    friend bool operator==(const Phrase &a, const Phrase &b) { return a.english() == b.english(); }

private:
    enum class Kind
    {
        empty,
        text,
        counted,
        verbatim,
        number,
        bytes,
        sentences
    };

    QString spoken(const Language *language) const;

    Kind m_kind = Kind::empty;
    const char *m_context = nullptr;
    const char *m_source = nullptr;
    const char *m_singular = nullptr;
    qint64 m_count = 0;
    // The words of a verbatim phrase, the English of a byte count, the separator of joined parts
    // (none between sentences).
    QString m_words;
    // The arguments of a text, or the parts of a `sentences` phrase.
    std::vector<Phrase> m_parts;
};

Q_DECLARE_METATYPE(Phrase)

// The context of the texts that join sentences, which a language without spaces between its
// sentences translates without one.
inline constexpr char kPhraseContext[] = "Phrase";
