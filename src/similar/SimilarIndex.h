#pragma once

#include "PhotoHash.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <stop_token>
#include <vector>

// Finds the pairs of photos whose hashes lie within a radius of each other in some form. Up to
// kScanLimit photos every pair is compared: the hashes sit in one contiguous array and a block of
// them is compared against all later ones with popcount over XOR, eight forms per pair, which at
// 256 bits and the radii used here beats every tree (a BK-tree prunes almost nothing). Beyond
// that, multi-index hashing: each photo's hash is filed under its 16 slots of 16 bits, and a
// query probes every slot value within r / 16 bits of its own, which finds every pair within r by
// the pigeonhole principle.
namespace SimilarIndex {

// What the index reads of a photo: the hashes of its eight forms and of its crop windows.
struct Forms
{
    std::array<PhotoHash::Hash256, PhotoHash::kFormCount> forms{};
    std::array<PhotoHash::Hash256, 15> windows{};
};

inline constexpr std::size_t kScanLimit = 300000;
// The largest radius multi-index hashing is used with: one bit per slot, 17 probes a slot. Two bits
// a slot would cost 137 probes, each reaching a bucket that grows with the library.
inline constexpr int kIndexedRadius = 31;

// A pair within reach: `second` (a later photo) shows `form` of `first` at `distance` bits.
struct Candidate
{
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::uint8_t form = 0;
    std::uint16_t distance = 0;

    friend bool operator==(const Candidate &, const Candidate &) = default;
};

// Every pair within `radius` bits in some form, or with some form of one within `cropRadius` bits of
// a crop window of the other, each once, sorted by first then second, by the method that suits the
// count. Runs on `threads` threads; throws Cancelled when `stop` is requested.
// `keep`, called from the index's threads, says which pairs to return; the others are dropped at
// once, so a large library never holds every proposed pair.
using Keep = std::function<bool(const Candidate &)>;
std::vector<Candidate> candidates(std::span<const Forms> forms, int radius, int cropRadius, int threads,
                                  std::stop_token stop, const Keep &keep = {});

// The same by the method named, for tests and benchmarks that compare them. Multi-index hashing
// files the photos' own hashes and their crop windows and probes within kIndexedRadius at most.
std::vector<Candidate> scanAllPairs(std::span<const Forms> forms, int radius, int cropRadius, int threads,
                                    std::stop_token stop, const Keep &keep = {});
std::vector<Candidate> multiIndex(std::span<const Forms> forms, int radius, int cropRadius, int threads,
                                  std::stop_token stop, const Keep &keep = {});

} // namespace SimilarIndex
