#include "PhotoHash.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace PhotoHash {

namespace {

// The rows of the DCT-II matrix for the kept frequencies, orthonormal scaling.
const std::array<std::array<float, kGridSide>, kCoefficientSide> &dctRows()
{
    static const auto rows = [] {
        std::array<std::array<float, kGridSide>, kCoefficientSide> table{};
        const double scale = std::sqrt(2.0 / kGridSide);
        for (int k = 0; k < kCoefficientSide; ++k) {
            for (int x = 0; x < kGridSide; ++x) {
                table[size_t(k)][size_t(x)] =
                    float(scale * std::cos(std::numbers::pi * k * (2 * x + 1) / (2.0 * kGridSide)));
            }
        }
        return table;
    }();
    return rows;
}

// Mean absolute difference between neighbours, scaled so that ordinary photos reach 100.
int textureQuality(std::span<const float> grid)
{
    double sum = 0;
    for (int y = 0; y < kGridSide; ++y) {
        for (int x = 0; x < kGridSide; ++x) {
            const float here = grid[size_t(y * kGridSide + x)];
            if (x + 1 < kGridSide) {
                sum += std::abs(grid[size_t(y * kGridSide + x + 1)] - here);
            }
            if (y + 1 < kGridSide) {
                sum += std::abs(grid[size_t((y + 1) * kGridSide + x)] - here);
            }
        }
    }
    const double mean = sum / (2.0 * kGridSide * (kGridSide - 1));
    return int(std::clamp(std::lround(mean * 20.0), 0L, 100L));
}

Hash256 bitsAboveMedian(const std::array<float, kCoefficientSide * kCoefficientSide> &coefficients)
{
    std::array<float, kCoefficientSide *kCoefficientSide> sorted = coefficients;
    const auto middle = sorted.begin() + sorted.size() / 2;
    std::nth_element(sorted.begin(), middle, sorted.end());
    const float median = *middle;
    Hash256 hash;
    for (size_t i = 0; i < coefficients.size(); ++i) {
        if (coefficients[i] > median) {
            hash.words[i / 64] |= std::uint64_t(1) << (i % 64);
        }
    }
    return hash;
}

} // namespace

int inverse(int form)
{
    // A form without transposition is its own inverse; with it, the mirrors swap axes.
    if (!transposes(form)) {
        return form;
    }
    return 4 | (mirrorsX(form) ? 2 : 0) | (mirrorsY(form) ? 1 : 0);
}

int sourceIndex(int form, int x, int y, int side)
{
    int sx = transposes(form) ? y : x;
    int sy = transposes(form) ? x : y;
    if (mirrorsX(form)) {
        sx = side - 1 - sx;
    }
    if (mirrorsY(form)) {
        sy = side - 1 - sy;
    }
    return sy * side + sx;
}

Hashes compute(std::span<const float> grid)
{
    Hashes hashes;
    if (grid.size() != size_t(kGridSide * kGridSide)) {
        return hashes;
    }
    const auto &rows = dctRows();
    // First along x for each grid row, then along y: C(v, u) = Σy D[v][y] Σx D[u][x] I(x, y).
    std::vector<float> alongX(size_t(kGridSide * kCoefficientSide));
    for (int y = 0; y < kGridSide; ++y) {
        const float *line = grid.data() + y * kGridSide;
        for (int u = 0; u < kCoefficientSide; ++u) {
            float sum = 0;
            for (int x = 0; x < kGridSide; ++x) {
                sum += rows[size_t(u)][size_t(x)] * line[x];
            }
            alongX[size_t(y * kCoefficientSide + u)] = sum;
        }
    }
    // coefficients[v][u]: u counts cycles along x, v along y.
    std::array<float, kCoefficientSide * kCoefficientSide> coefficients{};
    for (int v = 0; v < kCoefficientSide; ++v) {
        for (int u = 0; u < kCoefficientSide; ++u) {
            float sum = 0;
            for (int y = 0; y < kGridSide; ++y) {
                sum += rows[size_t(v)][size_t(y)] * alongX[size_t(y * kCoefficientSide + u)];
            }
            coefficients[size_t(v * kCoefficientSide + u)] = sum;
        }
    }
    // Mirroring x flips the sign of odd u, mirroring y of odd v; transposing swaps u and v. A form
    // shows J(x, y) = K(swap(x, y)) with K the mirrored original, so its coefficient (v, u) is K's
    // coefficient (u, v) when it transposes.
    for (int form = 0; form < kFormCount; ++form) {
        std::array<float, kCoefficientSide * kCoefficientSide> turned{};
        for (int v = 0; v < kCoefficientSide; ++v) {
            for (int u = 0; u < kCoefficientSide; ++u) {
                const int ku = transposes(form) ? v : u;
                const int kv = transposes(form) ? u : v;
                float value = coefficients[size_t(kv * kCoefficientSide + ku)];
                if ((mirrorsX(form) && ku % 2 == 1) != (mirrorsY(form) && kv % 2 == 1)) {
                    value = -value;
                }
                turned[size_t(v * kCoefficientSide + u)] = value;
            }
        }
        hashes.forms[size_t(form)] = bitsAboveMedian(turned);
    }
    hashes.quality = textureQuality(grid);
    return hashes;
}

} // namespace PhotoHash
