#include "SimilarIndex.h"

#include "ConversionError.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <functional>
#include <mutex>
#include <thread>

namespace SimilarIndex {

namespace {

constexpr std::size_t kBlock = 64;
constexpr int kWindows = int(std::tuple_size_v<decltype(Forms::windows)>);
// A crop window lies within reach only when the first word (the lowest frequencies, which a small
// crop moves least) is this close; that one popcount spares the full comparison of almost every
// unrelated pair.
constexpr int kFirstWordReach = 20;
// Crops of a few per cent keep their full hashes within this many bits of the whole photo's (110 at
// most on the labelled set, where three in four unrelated pairs lie further apart), so the crop
// windows of pairs further apart are never compared.
constexpr int kCropGate = 112;

inline int distanceOf(const PhotoHash::Hash256 &a, const PhotoHash::Hash256 &b)
{
    return __builtin_popcountll(a.words[0] ^ b.words[0]) + __builtin_popcountll(a.words[1] ^ b.words[1]) +
           __builtin_popcountll(a.words[2] ^ b.words[2]) + __builtin_popcountll(a.words[3] ^ b.words[3]);
}

// Whether some form of `part` lies within `radius` of a crop window of `whole`.
inline bool cropWithin(const Forms &whole, const Forms &part, int radius)
{
    for (int k = 0; k < kWindows; ++k) {
        const PhotoHash::Hash256 &window = whole.windows[std::size_t(k)];
        for (int form = 0; form < PhotoHash::kFormCount; ++form) {
            const PhotoHash::Hash256 &shown = part.forms[std::size_t(form)];
            if (__builtin_popcountll(window.words[0] ^ shown.words[0]) <= kFirstWordReach &&
                distanceOf(window, shown) <= radius) {
                return true;
            }
        }
    }
    return false;
}

// Whether each target lies within reach of `query`: within `radius` in some form, or a crop of the
// other within `cropRadius`. Built for the x86-64 baseline and, chosen at run time, for processors
// with POPCNT and AVX2.
[[gnu::target_clones("avx2", "popcnt", "default")]] void withinReach(const Forms &query, const Forms *targets,
                                                                     std::size_t count, int radius,
                                                                     int cropRadius, std::uint8_t *out)
{
    for (std::size_t j = 0; j < count; ++j) {
        const Forms &target = targets[j];
        int best = 256;
        for (int form = 0; form < PhotoHash::kFormCount; ++form) {
            best = std::min(best, distanceOf(query.forms[std::size_t(form)], target.forms[0]));
        }
        out[j] =
            std::uint8_t(best <= radius || (best <= kCropGate && (cropWithin(query, target, cropRadius) ||
                                                                  cropWithin(target, query, cropRadius))));
    }
}

Candidate bestForm(const Forms &first, const Forms &second, std::uint32_t i, std::uint32_t j)
{
    Candidate candidate{i, j, 0, 256};
    for (int form = 0; form < PhotoHash::kFormCount; ++form) {
        const int d = PhotoHash::distance(first.forms[std::size_t(form)], second.forms[0]);
        if (d < candidate.distance) {
            candidate.distance = std::uint16_t(d);
            candidate.form = std::uint8_t(form);
        }
    }
    return candidate;
}

void sortPairs(std::vector<Candidate> &pairs)
{
    std::sort(pairs.begin(), pairs.end(), [](const Candidate &a, const Candidate &b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    pairs.erase(std::unique(pairs.begin(), pairs.end(),
                            [](const Candidate &a, const Candidate &b) {
                                return a.first == b.first && a.second == b.second;
                            }),
                pairs.end());
}

// Runs `work(block, found)` for blocks 0…count-1 on `threads` threads, each collecting its own pairs.
template<typename Work>
std::vector<Candidate> inParallel(std::size_t blocks, int threads, const std::stop_token &stop, Work work)
{
    std::atomic<std::size_t> next = 0;
    std::mutex lock;
    std::vector<Candidate> all;
    auto run = [&] {
        std::vector<Candidate> found;
        for (std::size_t block = next++; block < blocks && !stop.stop_requested(); block = next++) {
            work(block, found);
        }
        const std::lock_guard guard(lock);
        all.insert(all.end(), found.begin(), found.end());
    };
    {
        std::vector<std::jthread> workers;
        for (int t = 1; t < std::max(threads, 1); ++t) {
            workers.emplace_back(run);
        }
        run();
    }
    if (stop.stop_requested()) {
        throw Cancelled();
    }
    sortPairs(all);
    return all;
}

std::uint16_t slotValue(const PhotoHash::Hash256 &hash, int slot)
{
    return std::uint16_t(hash.words[std::size_t(slot / 4)] >> (16 * (slot % 4)));
}

// Every 16-bit value within `bits` flips of `value`.
void neighbours(std::uint16_t value, int bits, int from, std::vector<std::uint16_t> &out)
{
    out.push_back(value);
    if (bits == 0) {
        return;
    }
    for (int bit = from; bit < 16; ++bit) {
        neighbours(std::uint16_t(value ^ (1u << bit)), bits - 1, bit + 1, out);
    }
}

} // namespace

std::vector<Candidate> scanAllPairs(std::span<const Forms> forms, int radius, int cropRadius, int threads,
                                    std::stop_token stop, const Keep &keep)
{
    const std::size_t count = forms.size();
    const std::size_t blocks = (count + kBlock - 1) / kBlock;
    return inParallel(blocks, threads, stop, [&](std::size_t block, std::vector<Candidate> &found) {
        std::vector<std::uint8_t> near(count);
        const std::size_t begin = block * kBlock;
        const std::size_t end = std::min(count, begin + kBlock);
        for (std::size_t i = begin; i < end; ++i) {
            const std::size_t rest = count - i - 1;
            if (rest == 0) {
                continue;
            }
            withinReach(forms[i], forms.data() + i + 1, rest, radius, cropRadius, near.data());
            for (std::size_t k = 0; k < rest; ++k) {
                if (near[k] != 0) {
                    const Candidate candidate =
                        bestForm(forms[i], forms[i + 1 + k], std::uint32_t(i), std::uint32_t(i + 1 + k));
                    if (!keep || keep(candidate)) {
                        found.push_back(candidate);
                    }
                }
            }
        }
    });
}

std::vector<Candidate> multiIndex(std::span<const Forms> forms, int radius, int cropRadius, int threads,
                                  std::stop_token stop, const Keep &keep)
{
    const std::size_t count = forms.size();
    constexpr int kSlots = 16;
    radius = std::min(radius, kIndexedRadius);
    cropRadius = std::min(cropRadius, kIndexedRadius);
    const int slotBits = std::max(radius, cropRadius) / kSlots;
    // Each photo files its own hash (item 0) and its crop windows (items 1…): under each slot, the
    // items of each 16-bit value, as offsets into one array.
    constexpr std::size_t kItems = 1 + std::size_t(kWindows);
    auto itemHash = [&](std::size_t item) -> const PhotoHash::Hash256 & {
        const Forms &photo = forms[item / kItems];
        const std::size_t kind = item % kItems;
        return kind == 0 ? photo.forms[0] : photo.windows[kind - 1];
    };
    const std::size_t items = count * kItems;
    std::vector<std::vector<std::uint32_t>> starts(kSlots, std::vector<std::uint32_t>(65537, 0));
    std::vector<std::vector<std::uint32_t>> members(kSlots, std::vector<std::uint32_t>(items));
    for (int slot = 0; slot < kSlots; ++slot) {
        auto &start = starts[std::size_t(slot)];
        for (std::size_t item = 0; item < items; ++item) {
            ++start[std::size_t(slotValue(itemHash(item), slot)) + 1];
        }
        for (std::size_t v = 1; v < start.size(); ++v) {
            start[v] += start[v - 1];
        }
        std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
        for (std::size_t item = 0; item < items; ++item) {
            members[std::size_t(slot)][fill[slotValue(itemHash(item), slot)]++] = std::uint32_t(item);
        }
    }
    const std::size_t blocks = (count + kBlock - 1) / kBlock;
    return inParallel(blocks, threads, stop, [&](std::size_t block, std::vector<Candidate> &found) {
        std::vector<std::uint16_t> probes;
        std::vector<std::uint32_t> seen;
        const std::size_t begin = block * kBlock;
        const std::size_t end = std::min(count, begin + kBlock);
        for (std::size_t i = begin; i < end; ++i) {
            seen.clear();
            for (int form = 0; form < PhotoHash::kFormCount; ++form) {
                const PhotoHash::Hash256 &query = forms[i].forms[std::size_t(form)];
                for (int slot = 0; slot < kSlots; ++slot) {
                    probes.clear();
                    neighbours(slotValue(query, slot), slotBits, 0, probes);
                    const auto &start = starts[std::size_t(slot)];
                    const auto &list = members[std::size_t(slot)];
                    for (const std::uint16_t probe : probes) {
                        for (std::uint32_t k = start[probe]; k < start[std::size_t(probe) + 1]; ++k) {
                            const std::uint32_t photo = std::uint32_t(list[k] / kItems);
                            if (photo != i) {
                                seen.push_back(photo);
                            }
                        }
                    }
                }
            }
            std::sort(seen.begin(), seen.end());
            seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
            for (const std::uint32_t j : seen) {
                const std::size_t a = std::min<std::size_t>(i, j);
                const std::size_t b = std::max<std::size_t>(i, j);
                const Candidate candidate = bestForm(forms[a], forms[b], std::uint32_t(a), std::uint32_t(b));
                // A pair may be met from both of its photos; the sort at the end keeps it once.
                if ((candidate.distance <= radius || cropWithin(forms[a], forms[b], cropRadius) ||
                     cropWithin(forms[b], forms[a], cropRadius)) &&
                    (!keep || keep(candidate))) {
                    found.push_back(candidate);
                }
            }
        }
    });
}

std::vector<Candidate> candidates(std::span<const Forms> forms, int radius, int cropRadius, int threads,
                                  std::stop_token stop, const Keep &keep)
{
    if (forms.size() <= kScanLimit) {
        return scanAllPairs(forms, radius, cropRadius, threads, std::move(stop), keep);
    }
    return multiIndex(forms, radius, cropRadius, threads, std::move(stop), keep);
}

} // namespace SimilarIndex
