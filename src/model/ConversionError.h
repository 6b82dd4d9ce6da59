#pragma once

#include "OutputFormat.h"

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
    static ConversionError encodeFailed(const QString &message);
    // An outside program's failure: encodeFailed carrying the program's own last lines, marked as
    // its words so that a caller who knows the file can log them and show a sentence of ours.
    // `outOfMemory` when the program ran into the memory limit it was started under.
    static ConversionError programFailed(const QString &lastLines, bool outOfMemory);
    static ConversionError probeFailed(const QString &message);
    static ConversionError cancelled();
    static ConversionError missingEngine();
    static ConversionError noOutputFolder();
    static ConversionError outputNotWritable();

    Case errorCase() const { return m_case; }
    // The format of `unsupportedFormat`; jpeg for every other case.
    OutputFormat format() const { return m_format; }
    // The file name or message carried by the cases that have one.
    const QString &payload() const { return m_payload; }
    // Whether the payload is an outside program's own text (see programFailed).
    bool isProgramText() const { return m_programText; }
    bool programRanOutOfMemory() const { return m_outOfMemory; }
    QString errorDescription() const;
    const char *what() const noexcept override { return m_utf8.constData(); }

    friend bool operator==(const ConversionError &a, const ConversionError &b)
    {
        return a.m_case == b.m_case && a.m_format == b.m_format && a.m_payload == b.m_payload;
    }

private:
    ConversionError(Case errorCase, OutputFormat format, QString payload);

    Case m_case;
    OutputFormat m_format;
    QString m_payload;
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
