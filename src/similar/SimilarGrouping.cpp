/*
 * Splits photos into disjoint groups from confirmed pairs. Each pair becomes two neighbour
 * entries, one per photo, in a copies table or a bursts table, and both tables are then walked in
 * the same keep-rule ranking. The `placed` flags are shared by the two walks, so the copies walk
 * has to run first for a copy to take precedence over a burst. Groups leave in the list order of
 * their kept photos, not in ranking order.
 */
#include "SimilarGrouping.h"

#include <QCryptographicHash>
#include <algorithm>
#include <numeric>

namespace SimilarGrouping {

namespace {

// A group's identifier from its photos' digests, whichever of them is kept.
QUuid groupID(const SimilarGroup &group)
{
    QList<QByteArray> digests{group.kept.digest};
    for (const SimilarMember &member : group.members) {
        digests.append(member.photo.digest);
    }
    // Sorting makes the joined bytes independent of member order, and a version 5 UUID is a hash
    // of its input, so the same set of digests gives the same identifier on every run. Changing
    // the namespace UUID below would change every identifier.
    std::sort(digests.begin(), digests.end());
    static const QUuid space(QStringLiteral("{5b0c6a52-8d0e-4f0b-9a55-0f6d2d3c9e41}"));
    return QUuid::createUuidV5(space, digests.join());
}

struct Neighbour
{
    int photo = 0;
    // The form the neighbour shows of this photo.
    PairCheck::Verdict verdict;
};

} // namespace

// The first test that holds decides, so a cropped and mirrored copy is reported as cropped, and
// size or format counts only for an upright, uncropped, close match.
SimilarMatch matchOf(const PhotoSignature &kept, const PhotoSignature &member,
                     const PairCheck::Verdict &verdict)
{
    if (verdict.cropped) {
        return SimilarMatch::cropped;
    }
    if (verdict.form != 0) {
        return PhotoHash::isMirror(verdict.form) ? SimilarMatch::mirrored : SimilarMatch::turned;
    }
    if (verdict.loose) {
        return SimilarMatch::edited;
    }
    // Compares pixel counts, not sides: 4000 × 3000 against 3000 × 4000 passes on to the format
    // test.
    if (kept.pixelWidth * kept.pixelHeight != member.pixelWidth * member.pixelHeight) {
        return SimilarMatch::resized;
    }
    if (kept.format != member.format) {
        return SimilarMatch::otherFormat;
    }
    return SimilarMatch::samePhoto;
}

std::vector<SimilarGroup> group(const std::vector<Photo> &photos, const std::vector<Edge> &edges)
{
    const int count = int(photos.size());
    std::vector<std::vector<Neighbour>> copies(static_cast<size_t>(count));
    std::vector<std::vector<Neighbour>> bursts(static_cast<size_t>(count));
    for (const Edge &edge : edges) {
        auto &lists = edge.series ? bursts : copies;
        lists[size_t(edge.first)].push_back({edge.second, edge.verdict});
        // The verdict describes `second` as seen from `first`; the reverse entry needs the inverse
        // form, as a quarter turn one way is undone by a quarter turn the other way.
        PairCheck::Verdict back = edge.verdict;
        back.form = PhotoHash::inverse(edge.verdict.form);
        lists[size_t(edge.second)].push_back({edge.first, back});
    }
    std::vector<int> ranked(static_cast<size_t>(count));
    std::iota(ranked.begin(), ranked.end(), 0);
    std::sort(ranked.begin(), ranked.end(), [&](int a, int b) {
        return KeepRule::staysBefore(photos[size_t(a)].facts, photos[size_t(b)].facts);
    });

    std::vector<bool> placed(static_cast<size_t>(count), false);
    std::vector<SimilarGroup> groups;
    auto gather = [&](const std::vector<std::vector<Neighbour>> &lists, bool series) {
        for (const int centre : ranked) {
            if (placed[size_t(centre)]) {
                continue;
            }
            // A photo matched twice (by hash and as a burst) joins once, by its first pair.
            std::vector<Neighbour> chosen;
            for (const Neighbour &neighbour : lists[size_t(centre)]) {
                if (!placed[size_t(neighbour.photo)] &&
                    std::none_of(chosen.begin(), chosen.end(),
                                 [&](const Neighbour &taken) { return taken.photo == neighbour.photo; })) {
                    chosen.push_back(neighbour);
                }
            }
            // A photo with no free neighbour stays unplaced, so the burst walk can still take it.
            // With pairs A–B and B–C ranked A, B, C, A takes B and C is left over.
            if (chosen.empty()) {
                continue;
            }
            std::sort(chosen.begin(), chosen.end(), [&](const Neighbour &a, const Neighbour &b) {
                return photos[size_t(a.photo)].facts.photo.order < photos[size_t(b.photo)].facts.photo.order;
            });
            SimilarGroup group;
            group.series = series;
            group.kept = photos[size_t(centre)].facts.photo;
            placed[size_t(centre)] = true;
            for (const Neighbour &neighbour : chosen) {
                const Photo &member = photos[size_t(neighbour.photo)];
                placed[size_t(neighbour.photo)] = true;
                SimilarMember entry;
                entry.photo = member.facts.photo;
                entry.match =
                    series ? SimilarMatch::series
                           : matchOf(*photos[size_t(centre)].signature, *member.signature, neighbour.verdict);
                entry.distance = neighbour.verdict.distance;
                // Copies start out marked, burst shots do not.
                entry.marked = !series;
                group.members.append(entry);
            }
            group.id = groupID(group);
            groups.push_back(std::move(group));
        }
    };
    gather(copies, false);
    gather(bursts, true);
    std::sort(groups.begin(), groups.end(),
              [](const SimilarGroup &a, const SimilarGroup &b) { return a.kept.order < b.kept.order; });
    return groups;
}

} // namespace SimilarGrouping
