/*
 * Spells match kinds as text and adds up what is marked for removal. matchName and matchTitle
 * differ only for samePhoto and otherFormat, so neither can stand in for the other. The totals are
 * worked out afresh from the members' marks on each call, the scan asking its groups and each
 * group its members, so nothing needs updating when a mark changes.
 */
#include "SimilarScan.h"

QString matchName(SimilarMatch match)
{
    switch (match) {
    case SimilarMatch::samePhoto:
        return QStringLiteral("samePhoto");
    case SimilarMatch::resized:
        return QStringLiteral("resized");
    case SimilarMatch::otherFormat:
        return QStringLiteral("otherFormat");
    case SimilarMatch::turned:
        return QStringLiteral("turned");
    case SimilarMatch::mirrored:
        return QStringLiteral("mirrored");
    case SimilarMatch::cropped:
        return QStringLiteral("cropped");
    case SimilarMatch::edited:
        return QStringLiteral("edited");
    case SimilarMatch::series:
        return QStringLiteral("series");
    }
    // Reached only by a value outside the enumerators, which gives a null string. Without a
    // default case, compilers with switch warnings on can point out an enumerator that is not
    // handled here.
    return {};
}

QString matchTitle(SimilarMatch match)
{
    switch (match) {
    case SimilarMatch::samePhoto:
        return QStringLiteral("same photo");
    case SimilarMatch::resized:
        return QStringLiteral("resized");
    case SimilarMatch::otherFormat:
        return QStringLiteral("other format");
    case SimilarMatch::turned:
        return QStringLiteral("turned");
    case SimilarMatch::mirrored:
        return QStringLiteral("mirrored");
    case SimilarMatch::cropped:
        return QStringLiteral("cropped");
    case SimilarMatch::edited:
        return QStringLiteral("edited");
    case SimilarMatch::series:
        return QStringLiteral("series");
    }
    return {};
}

qsizetype SimilarGroup::markedCount() const
{
    qsizetype count = 0;
    for (const SimilarMember &member : members) {
        count += member.marked ? 1 : 0;
    }
    return count;
}

qint64 SimilarGroup::markedBytes() const
{
    qint64 bytes = 0;
    for (const SimilarMember &member : members) {
        // Only members are summed, never the group's kept photo: members of 300 and 200 bytes with
        // just the first marked give 300.
        bytes += member.marked ? member.photo.fileBytes : 0;
    }
    return bytes;
}

qsizetype SimilarScan::markedCount() const
{
    qsizetype count = 0;
    for (const SimilarGroup &group : groups) {
        count += group.markedCount();
    }
    return count;
}

qint64 SimilarScan::markedBytes() const
{
    qint64 bytes = 0;
    for (const SimilarGroup &group : groups) {
        bytes += group.markedBytes();
    }
    return bytes;
}
