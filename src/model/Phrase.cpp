/*
 * Builds phrases as small trees and turns them into text on demand. The factories record a kind
 * and its fields, and arg() and joined() attach other phrases as parts. english() and said() both
 * run spoken(), which walks the parts recursively with the same language and lets filled() put
 * arguments into the pattern. Without a language, a callback or a translation, spoken() falls back
 * to the English source or plain digits.
 */
#include "Phrase.h"

#include <algorithm>
#include <climits>

namespace {

// Fills %1 to %9 from `args` and %n (or %Ln) with `count` in one pass over `pattern`; a
// placeholder without a value stays as written.
QString filled(const QString &pattern, const QStringList &args, const QString &count)
{
    QString out;
    out.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c != u'%' || i + 1 >= pattern.size()) {
            out.append(c);
            continue;
        }
        const QChar next = pattern.at(i + 1);
        if (next >= u'1' && next <= u'9') {
            // Only one digit is read, so "%12" is the first argument followed by "2".
            const qsizetype index = next.unicode() - u'1';
            if (index < args.size()) {
                out.append(args.at(index));
                // Skips the digit; the loop's own increment skips the percent sign.
                ++i;
                continue;
            }
        } else if (next == u'n' && !count.isNull()) {
            // A null count marks a phrase that is not counted, and its %n then stays as written.
            out.append(count);
            ++i;
            continue;
        } else if (next == u'L' && i + 2 < pattern.size() && pattern.at(i + 2) == u'n' && !count.isNull()) {
            out.append(count);
            i += 2;
            continue;
        }
        // Copies only the percent sign and leaves the next character for the next turn, so "%%1"
        // gives "%" and then the first argument.
        out.append(c);
    }
    return out;
}

} // namespace

Phrase Phrase::text(const char *context, const char *source)
{
    Phrase phrase;
    phrase.m_kind = Kind::text;
    phrase.m_context = context;
    phrase.m_source = source;
    return phrase;
}

Phrase Phrase::counted(const char *context, const char *plural, const char *singular, qint64 count)
{
    Phrase phrase;
    phrase.m_kind = Kind::counted;
    phrase.m_context = context;
    phrase.m_source = plural;
    phrase.m_singular = singular;
    phrase.m_count = count;
    return phrase;
}

Phrase Phrase::verbatim(const QString &words)
{
    Phrase phrase;
    phrase.m_kind = Kind::verbatim;
    phrase.m_words = words;
    return phrase;
}

Phrase Phrase::number(qint64 value)
{
    Phrase phrase;
    phrase.m_kind = Kind::number;
    phrase.m_count = value;
    return phrase;
}

Phrase Phrase::bytes(qint64 count, const QString &english)
{
    Phrase phrase;
    phrase.m_kind = Kind::bytes;
    phrase.m_count = count;
    phrase.m_words = english;
    return phrase;
}

Phrase Phrase::sentences(const QList<Phrase> &parts)
{
    // The empty separator is what makes spoken() use the translatable joiner, so joined() with an
    // empty separator behaves the same way.
    return joined(parts, QString());
}

Phrase Phrase::joined(const QList<Phrase> &parts, const QString &separator)
{
    Phrase phrase;
    phrase.m_kind = Kind::sentences;
    phrase.m_words = separator;
    for (const Phrase &part : parts) {
        if (!part.isEmpty()) {
            phrase.m_parts.push_back(part);
        }
    }
    // spoken() takes the front of m_parts for this kind, so a `sentences` phrase must never be
    // built without parts.
    if (phrase.m_parts.empty()) {
        return {};
    }
    // A lone part is returned as itself, so isText() still recognises it and arg() still fills its
    // placeholders.
    if (phrase.m_parts.size() == 1) {
        return phrase.m_parts.front();
    }
    return phrase;
}

Phrase Phrase::arg(const Phrase &value) const
{
    Phrase phrase = *this;
    // The order of calls sets the number: the first arg() fills %1, the second %2. An empty value
    // is kept too, so later arguments do not move up.
    phrase.m_parts.push_back(value);
    return phrase;
}

Phrase Phrase::arg(const QString &verbatimWords) const
{
    return arg(verbatim(verbatimWords));
}

bool Phrase::isEmpty() const
{
    switch (m_kind) {
    case Kind::empty:
        return true;
    case Kind::verbatim:
        return m_words.isEmpty();
    case Kind::text:
    case Kind::counted:
        // Only the source counts here, not the arguments or the translation.
        return m_source == nullptr || *m_source == '\0';
    case Kind::number:
    case Kind::bytes:
    case Kind::sentences:
        return false;
    }
    return true;
}

bool Phrase::isText(const char *context, const char *source) const
{
    // Compares characters, not addresses, because equal literals in different places may have
    // different addresses. A counted phrase is matched by its plural.
    return (m_kind == Kind::text || m_kind == Kind::counted) && qstrcmp(m_context, context) == 0 &&
           qstrcmp(m_source, source) == 0;
}

QString Phrase::english() const
{
    return spoken(nullptr);
}

QString Phrase::said(const Language &language) const
{
    return spoken(&language);
}

QString Phrase::spoken(const Language *language) const
{
    const auto numberText = [language](qint64 value) {
        return language && language->number ? language->number(value) : QString::number(value);
    };
    const auto translation = [language](const char *context, const char *source, int count) {
        return language && language->translation ? language->translation(context, source, count) : QString();
    };
    switch (m_kind) {
    case Kind::empty:
        return {};
    case Kind::verbatim:
        return m_words;
    case Kind::number:
        return numberText(m_count);
    case Kind::bytes:
        return language && language->bytes ? language->bytes(m_count) : m_words;
    case Kind::text:
    case Kind::counted: {
        QStringList args;
        for (const Phrase &part : m_parts) {
            args.append(part.spoken(language));
        }
        const bool counts = m_kind == Kind::counted;
        // The translation takes an int, so the count is clamped only for choosing the plural form:
        // 3,000,000,000 is passed as INT_MAX, while the number shown still comes from the full
        // m_count. A text without a count passes -1.
        QString pattern =
            translation(m_context, m_source, counts ? int(std::clamp<qint64>(m_count, 0, INT_MAX)) : -1);
        if (pattern.isEmpty()) {
            // The singular is for exactly 1; zero and negative counts take the plural.
            pattern = QString::fromUtf8(counts && m_count == 1 ? m_singular : m_source);
        }
        return filled(pattern, args, counts ? numberText(m_count) : QString());
    }
    case Kind::sentences: {
        //: Two sentences said one after the other. A language that writes no space between its
        //: sentences leaves the space out.
        const char *joiner = QT_TRANSLATE_NOOP("Phrase", "%1 %2");
        // Safe to read because joined() gives this kind only to two or more parts.
        QString said = m_parts.front().spoken(language);
        for (size_t i = 1; i < m_parts.size(); ++i) {
            if (!m_words.isEmpty()) {
                said += m_words + m_parts[i].spoken(language);
                continue;
            }
            QString pattern = translation(kPhraseContext, joiner, -1);
            if (pattern.isEmpty()) {
                pattern = QString::fromUtf8(joiner);
            }
            // Folds from the left: A, B and C become "A B", which then fills %1 with C as %2.
            // Percent signs in the text so far are not expanded again.
            said = filled(pattern, {said, m_parts[i].spoken(language)}, QString());
        }
        return said;
    }
    }
    return {};
}
