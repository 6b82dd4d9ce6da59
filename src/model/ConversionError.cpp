/*
 * Makes each kind of failure through a named factory and words it as one translatable sentence. A
 * factory fills in the case and what its sentence needs, and description() builds the phrase from
 * these on each call. The constructor also stores the English as UTF-8, so what() has bytes to
 * point to for as long as the error lives.
 */
#include "ConversionError.h"

namespace {

// Has to equal the context written in the QT_TRANSLATE_NOOP marks, because translations are looked
// up by context and text together.
constexpr char kContext[] = "ConversionError";

} // namespace

ConversionError::ConversionError(Case errorCase, OutputFormat format, QString payload, Phrase message)
    : m_case(errorCase)
    , m_format(format)
    , m_payload(std::move(payload))
    , m_message(std::move(message))
{
    // Runs once the other members are set, since the sentence is built from the case, format,
    // payload and message.
    m_utf8 = errorDescription().toUtf8();
}

ConversionError ConversionError::unsupportedFormat(OutputFormat format)
{
    return ConversionError(Case::unsupportedFormat, format, {});
}

ConversionError ConversionError::unreadableFile(const QString &fileName)
{
    // The format is only a filler here: description() does not use it for this case, and one fixed
    // value keeps equal failures equal under operator==.
    return ConversionError(Case::unreadableFile, OutputFormat::jpeg, fileName);
}

ConversionError ConversionError::encodeFailed(const char *sentence)
{
    return encodeFailed(Phrase::text(kContext, sentence));
}

ConversionError ConversionError::encodeFailed(const Phrase &message)
{
    // The English goes into the payload as well because operator== compares the payload and not
    // the message; without it, two different failures would compare equal.
    return ConversionError(Case::encodeFailed, OutputFormat::jpeg, message.english(), message);
}

ConversionError ConversionError::programFailed(const QString &lastLines, bool outOfMemory)
{
    // A program that said nothing useful is reported in our own words.
    const Phrase message =
        lastLines.isEmpty()
            ? Phrase::text(kContext, QT_TRANSLATE_NOOP("ConversionError", "Conversion failed."))
            : Phrase::verbatim(lastLines);
    // The two flags are set after construction and affect neither the sentence nor operator==.
    ConversionError error(Case::encodeFailed, OutputFormat::jpeg, message.english(), message);
    error.m_programText = true;
    error.m_outOfMemory = outOfMemory;
    return error;
}

ConversionError ConversionError::probeFailed(const char *sentence)
{
    const Phrase message = Phrase::text(kContext, sentence);
    return ConversionError(Case::probeFailed, OutputFormat::jpeg, message.english(), message);
}

// The payload is the whole sentence, such as "a.pdf is password protected.", not the bare file
// name, and the case is encodeFailed.
ConversionError ConversionError::passwordProtected(const QString &fileName)
{
    //: %1 is the file name of a PDF that needs a password to open.
    return encodeFailed(
        Phrase::text(kContext, QT_TRANSLATE_NOOP("ConversionError", "%1 is password protected."))
            .arg(fileName));
}

ConversionError ConversionError::cancelled()
{
    // No payload or message is needed, as the case alone picks the sentence.
    return ConversionError(Case::cancelled, OutputFormat::jpeg, {});
}

ConversionError ConversionError::missingEngine()
{
    return ConversionError(Case::missingEngine, OutputFormat::jpeg, {});
}

ConversionError ConversionError::noOutputFolder()
{
    return ConversionError(Case::noOutputFolder, OutputFormat::jpeg, {});
}

ConversionError ConversionError::outputNotWritable()
{
    return ConversionError(Case::outputNotWritable, OutputFormat::jpeg, {});
}

// The switch has no default, so a compiler that checks enum switches can point out a new case left
// without a sentence.
Phrase ConversionError::description() const
{
    switch (m_case) {
    case Case::unsupportedFormat:
        //: %1 is an output type, such as HEIC.
        return Phrase::text(kContext,
                            QT_TRANSLATE_NOOP("ConversionError", "Cannot write %1 with the current engine."))
            .arg(m_format.displayName());
    case Case::unreadableFile:
        //: %1 is a file name.
        return Phrase::text(kContext, QT_TRANSLATE_NOOP("ConversionError", "Could not read %1."))
            .arg(m_payload);
    // These two carry a sentence chosen where the failure arose, so it is returned as it stands.
    case Case::encodeFailed:
    case Case::probeFailed:
        return m_message;
    case Case::cancelled:
        return Phrase::text(kContext, QT_TRANSLATE_NOOP("ConversionError", "Conversion cancelled."));
    case Case::missingEngine:
        return Phrase::text(kContext,
                            QT_TRANSLATE_NOOP("ConversionError", "No conversion engine is available."));
    case Case::noOutputFolder:
        return Phrase::text(kContext, QT_TRANSLATE_NOOP("ConversionError", "Choose an output folder first."));
    case Case::outputNotWritable:
        return Phrase::text(kContext,
                            QT_TRANSLATE_NOOP("ConversionError", "The output folder is not writable."));
    }
    return {};
}
