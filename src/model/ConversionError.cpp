/*
 * Builds the failures an engine can report and words the sentence for each. The named factories
 * pick a case with its format or text, and all go through the private constructor, which renders
 * the sentence once into UTF-8. what() then hands out that stored buffer, so the pointer it
 * returns is valid only while the error object lives.
 */
#include "ConversionError.h"

ConversionError::ConversionError(Case errorCase, OutputFormat format, QString payload)
    : m_case(errorCase)
    , m_format(format)
    , m_payload(std::move(payload))
{
    // Runs in the body because errorDescription() reads the three members set above. what() is
    // noexcept, so the text is built here, where an allocation may still throw.
    m_utf8 = errorDescription().toUtf8();
}

ConversionError ConversionError::unsupportedFormat(OutputFormat format)
{
    return ConversionError(Case::unsupportedFormat, format, {});
}

ConversionError ConversionError::unreadableFile(const QString &fileName)
{
    return ConversionError(Case::unreadableFile, OutputFormat::jpeg, fileName);
}

ConversionError ConversionError::encodeFailed(const QString &message)
{
    return ConversionError(Case::encodeFailed, OutputFormat::jpeg, message);
}

ConversionError ConversionError::programFailed(const QString &lastLines, bool outOfMemory)
{
    ConversionError error(Case::encodeFailed, OutputFormat::jpeg, lastLines);
    // Both flags are set after the sentence was built, which works because errorDescription() does
    // not read them. Equality ignores them too: programFailed("x", true) equals encodeFailed("x").
    error.m_programText = true;
    error.m_outOfMemory = outOfMemory;
    return error;
}

ConversionError ConversionError::probeFailed(const QString &message)
{
    return ConversionError(Case::probeFailed, OutputFormat::jpeg, message);
}

ConversionError ConversionError::cancelled()
{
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

QString ConversionError::errorDescription() const
{
    switch (m_case) {
    case Case::unsupportedFormat:
        return QStringLiteral("Cannot write ") + m_format.displayName() +
               QStringLiteral(" with the current engine.");
    case Case::unreadableFile:
        return QStringLiteral("Could not read ") + m_payload + QStringLiteral(".");
    case Case::encodeFailed:
    case Case::probeFailed:
        return m_payload;
    case Case::cancelled:
        return QStringLiteral("Conversion cancelled.");
    case Case::missingEngine:
        return QStringLiteral("No conversion engine is available.");
    case Case::noOutputFolder:
        return QStringLiteral("Choose an output folder first.");
    case Case::outputNotWritable:
        return QStringLiteral("The output folder is not writable.");
    }
    return {};
}
