#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <span>

// The 256-bit perceptual hash of a photo and its turned and mirrored forms. The photo's brightness
// is averaged down to a 64 × 64 grid, the grid's two-dimensional DCT is taken, and each of the
// 16 × 16 coefficients of the lowest frequencies becomes one bit: set when the coefficient lies
// above their median. Re-encoding, resizing, gamma and mild noise move the coefficients little
// against their median, so copies land a few bits apart while unrelated photos differ in about half.
//
// Turning or mirroring the grid only swaps coefficients and flips the signs of the odd
// frequencies, so the hashes of all eight forms come from one transform.
namespace PhotoHash {

// The side of the brightness grid the transform reads and of the coefficient block it keeps.
inline constexpr int kGridSide = 64;
inline constexpr int kCoefficientSide = 16;

// Four words, bit i of the hash in bit (i % 64) of word i / 64: laid out for popcount over XOR.
struct Hash256
{
    std::array<std::uint64_t, 4> words{};

    friend bool operator==(const Hash256 &, const Hash256 &) = default;
};

inline int distance(const Hash256 &a, const Hash256 &b)
{
    return std::popcount(a.words[0] ^ b.words[0]) + std::popcount(a.words[1] ^ b.words[1]) +
           std::popcount(a.words[2] ^ b.words[2]) + std::popcount(a.words[3] ^ b.words[3]);
}

// The eight forms a photo can take by turning and mirroring. A form maps the point (x, y) of the
// transformed square to the point of the original it shows: the coordinates are swapped first
// when `transposes`, then x is mirrored when `mirrorsX`, then y when `mirrorsY`. Form 0 is the
// photo as it is.
inline constexpr int kFormCount = 8;
inline constexpr bool transposes(int form)
{
    return (form & 4) != 0;
}
inline constexpr bool mirrorsX(int form)
{
    return (form & 1) != 0;
}
inline constexpr bool mirrorsY(int form)
{
    return (form & 2) != 0;
}
// Whether a form shows the photo mirrored rather than only turned: an odd count of reflections.
inline constexpr bool isMirror(int form)
{
    return ((transposes(form) ? 1 : 0) + (mirrorsX(form) ? 1 : 0) + (mirrorsY(form) ? 1 : 0)) % 2 == 1;
}
// The form that undoes `form`.
int inverse(int form);
// The index in a side × side square of the original point that point (x, y) of `form` shows.
int sourceIndex(int form, int x, int y, int side);

// The hashes of all eight forms, in form order, and the quality of the photo's texture.
struct Hashes
{
    std::array<Hash256, kFormCount> forms{};
    // 0…100: how much detail the grid holds. Flat or nearly flat photos score low, and their bits
    // are decided by noise, so a hash match means little for them.
    int quality = 0;

    friend bool operator==(const Hashes &, const Hashes &) = default;
};

// The hashes of a brightness grid of kGridSide × kGridSide values (row after row, 0…255).
Hashes compute(std::span<const float> grid);

// The quality below which a hash alone never counts as a match.
inline constexpr int kLowQuality = 40;

} // namespace PhotoHash
