#pragma once

#include "MediaKind.h"
#include "Phrase.h"

#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

// Where one queued file stands in the current run.
class ItemStatus
{
public:
    enum class Case
    {
        queued,
        converting,
        succeeded,
        failed,
        skipped
    };

    static ItemStatus queued() { return ItemStatus(Case::queued, 0.0, {}); }
    static ItemStatus converting(double progress) { return ItemStatus(Case::converting, progress, {}); }
    static ItemStatus succeeded() { return ItemStatus(Case::succeeded, 0.0, {}); }
    static ItemStatus failed(const Phrase &message) { return ItemStatus(Case::failed, 0.0, message); }
    static ItemStatus skipped(const Phrase &message) { return ItemStatus(Case::skipped, 0.0, message); }

    Case state() const { return m_case; }
    // The state as the window and the assistant name it.
    static QString stateName(Case state)
    {
        switch (state) {
        case Case::queued:
            return QStringLiteral("queued");
        case Case::converting:
            return QStringLiteral("converting");
        case Case::succeeded:
            return QStringLiteral("succeeded");
        case Case::failed:
            return QStringLiteral("failed");
        case Case::skipped:
            return QStringLiteral("skipped");
        }
        return {};
    }
    // Meaningful for `converting` only.
    double progress() const { return m_progress; }
    // Meaningful for `failed` and `skipped` only: the sentence in English, as the assistant reads
    // it, and the phrase the window says.
    QString message() const { return m_message.english(); }
    const Phrase &messagePhrase() const { return m_message; }

    // Processed by the next run: queued, failed or skipped.
    bool isWaiting() const
    {
        return m_case == Case::queued || m_case == Case::failed || m_case == Case::skipped;
    }
    bool isBusy() const { return m_case == Case::converting; }
    // Finished work: succeeded or skipped.
    bool isDone() const { return m_case == Case::succeeded || m_case == Case::skipped; }

    friend bool operator==(const ItemStatus &, const ItemStatus &) = default;

private:
    ItemStatus(Case state, double progress, Phrase message)
        : m_case(state)
        , m_progress(progress)
        , m_message(std::move(message))
    {}

    Case m_case;
    double m_progress;
    Phrase m_message;
};

// One file in the session's list. File locations throughout the application are absolute,
// cleaned local paths; symbolic links are kept as given.
struct MediaItem
{
    QUuid id = QUuid::createUuid();
    QString url;
    QString displayPath;
    MediaKind kind = MediaKind::photo;
    qint64 originalBytes = 0;
    ItemStatus status = ItemStatus::queued();
    std::optional<qint64> outputBytes;
    std::optional<QString> outputURL;
    QStringList outputURLs;
    std::optional<Phrase> errorMessage;
    std::optional<QString> subtitleURL;

    // Records are one item when their ids match, whatever else differs.
    friend bool operator==(const MediaItem &a, const MediaItem &b) { return a.id == b.id; }
    friend size_t qHash(const MediaItem &item, size_t seed = 0) { return qHash(item.id, seed); }
};

// What one successful conversion returns.
struct ConversionOutcome
{
    QString outputURL;
    qint64 outputBytes = 0;
    // Every output when one input gave several, else empty.
    QStringList outputURLs;

    friend bool operator==(const ConversionOutcome &, const ConversionOutcome &) = default;
};
