#pragma once

#include "OutputFormat.h"
#include "Phrase.h"

#include <QByteArray>
#include <QString>
#include <exception>

// A failure an engine reports, with the one sentence the row shows for it.
class ConversionError : public std::exception
{
public:
    enum class Case
    {
        unsupportedFormat,
        unreadableFile,
        encodeFailed,
        probeFailed,
        cancelled,
        missingEngine,
        noOutputFolder,
        outputNotWritable,
    };

    static ConversionError unsupportedFormat(OutputFormat format);
    static ConversionError unreadableFile(const QString &fileName);
    // `sentence` is a literal marked QT_TRANSLATE_NOOP("ConversionError", …) where it is written.
    static ConversionError encodeFailed(const char *sentence);
    static ConversionError encodeFailed(const Phrase &message);
    // An outside program's failure: encodeFailed carrying the program's own last lines, marked as
    // its words so that a caller who knows the file can log them and show a sentence of ours.
    // `outOfMemory` when the program ran into the memory limit it was started under. Without
    // lines the failure reads "Conversion failed.".
    static ConversionError programFailed(const QString &lastLines, bool outOfMemory);
    static ConversionError probeFailed(const char *sentence);
    // A PDF that needs a password: encodeFailed with the sentence that names it.
    static ConversionError passwordProtected(const QString &fileName);
    static ConversionError cancelled();
    static ConversionError missingEngine();
    static ConversionError noOutputFolder();
    static ConversionError outputNotWritable();

    Case errorCase() const { return m_case; }
    // The format of `unsupportedFormat`; jpeg for every other case.
    OutputFormat format() const { return m_format; }
    // The file name or the program's text carried by the cases that have one, or the English of
    // their message.
    const QString &payload() const { return m_payload; }
    // Whether the payload is an outside program's own text (see programFailed).
    bool isProgramText() const { return m_programText; }
    bool programRanOutOfMemory() const { return m_outOfMemory; }
    // The row's sentence: description() is what the window says, errorDescription() its English.
    Phrase description() const;
    QString errorDescription() const { return description().english(); }
    const char *what() const noexcept override { return m_utf8.constData(); }

    friend bool operator==(const ConversionError &a, const ConversionError &b)
    {
        return a.m_case == b.m_case && a.m_format == b.m_format && a.m_payload == b.m_payload;
    }

private:
    ConversionError(Case errorCase, OutputFormat format, QString payload, Phrase message = {});

    Case m_case;
    OutputFormat m_format;
    QString m_payload;
    Phrase m_message;
    bool m_programText = false;
    bool m_outOfMemory = false;
    QByteArray m_utf8;
};

// The signal that a run or check was stopped. Distinct from ConversionError::cancelled, which
// is a row's outcome; this one unwinds the work that noticed the stop.
class Cancelled : public std::exception
{
public:
    const char *what() const noexcept override { return "cancelled"; }
};

// A failure of the system itself (a file that could not be copied, a folder that could not be
// made), carrying the system's own description.
class SystemError : public std::exception
{
public:
    explicit SystemError(const QString &description)
        : m_description(description)
        , m_utf8(description.toUtf8())
    {}
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_description;
    QByteArray m_utf8;
};
