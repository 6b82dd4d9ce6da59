#include "PairCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace PairCheck {

namespace {

constexpr int kSide = PhotoSignature::kThumbSide;
constexpr int kCells = kSide * kSide;
using Plane = std::array<float, kCells>;

// Zero mean, unit length: correlation becomes a dot product. A constant plane stays all zero.
void normalise(Plane &plane)
{
    const float mean = std::accumulate(plane.begin(), plane.end(), 0.0f) / float(kCells);
    float energy = 0;
    for (float &value : plane) {
        value -= mean;
        energy += value * value;
    }
    const float length = std::sqrt(energy);
    if (length < 1e-3f) {
        plane.fill(0.0f);
        return;
    }
    for (float &value : plane) {
        value /= length;
    }
}

float dot(const Plane &a, const Plane &b)
{
    float sum = 0;
    for (int i = 0; i < kCells; ++i) {
        sum += a[size_t(i)] * b[size_t(i)];
    }
    return sum;
}

// What a 3 × 3 box blur leaves: the fine detail of the thumbnail.
Plane detailOf(const Plane &plane)
{
    Plane detail{};
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            float sum = 0;
            int count = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int sx = x + dx;
                    const int sy = y + dy;
                    if (sx >= 0 && sy >= 0 && sx < kSide && sy < kSide) {
                        sum += plane[size_t(sy * kSide + sx)];
                        ++count;
                    }
                }
            }
            detail[size_t(y * kSide + x)] = plane[size_t(y * kSide + x)] - sum / float(count);
        }
    }
    return detail;
}

Plane planeOf(const std::array<std::uint8_t, kCells> &thumb)
{
    Plane plane{};
    std::copy(thumb.begin(), thumb.end(), plane.begin());
    return plane;
}

struct Agreement
{
    float layout = 0;
    float detail = 0;
};

Agreement agreement(Plane a, Plane b)
{
    Plane detailA = detailOf(a);
    Plane detailB = detailOf(b);
    normalise(a);
    normalise(b);
    normalise(detailA);
    normalise(detailB);
    return {dot(a, b), dot(detailA, detailB)};
}

// Bilinear sample of a plane at fractional cell coordinates (cell centres at i + 0.5).
float sample(const Plane &plane, float x, float y)
{
    x = std::clamp(x - 0.5f, 0.0f, float(kSide - 1));
    y = std::clamp(y - 0.5f, 0.0f, float(kSide - 1));
    const int x0 = std::min(int(x), kSide - 2);
    const int y0 = std::min(int(y), kSide - 2);
    const float fx = x - float(x0);
    const float fy = y - float(y0);
    const float top = plane[size_t(y0 * kSide + x0)] * (1 - fx) + plane[size_t(y0 * kSide + x0 + 1)] * fx;
    const float bottom =
        plane[size_t((y0 + 1) * kSide + x0)] * (1 - fx) + plane[size_t((y0 + 1) * kSide + x0 + 1)] * fx;
    return top * (1 - fy) + bottom * fy;
}

// The window (left, top, width, height as fractions) of `plane` resampled to a whole plane.
Plane window(const Plane &plane, float left, float top, float width, float height)
{
    Plane out{};
    for (int y = 0; y < kSide; ++y) {
        const float sy = (top + (float(y) + 0.5f) / float(kSide) * height) * float(kSide);
        for (int x = 0; x < kSide; ++x) {
            const float sx = (left + (float(x) + 0.5f) / float(kSide) * width) * float(kSide);
            out[size_t(y * kSide + x)] = sample(plane, sx, sy);
        }
    }
    return out;
}

float layoutAt(const Plane &whole, const Plane &normalisedPart, float left, float top, float width,
               float height)
{
    Plane cut = window(whole, left, top, width, height);
    normalise(cut);
    return dot(cut, normalisedPart);
}

// The best window of `whole` (aspect wholeAspect) that shows `part` (aspect partAspect), each side
// between kSmallestSide and all of it, with the agreement there; width 0 when no window fits.
struct Window
{
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
    Agreement agreement;
};

constexpr float kSmallestSide = 0.88f;

Window bestWindow(const Plane &whole, double wholeAspect, const Plane &part, double partAspect)
{
    Plane target = part;
    normalise(target);
    Window best;
    float bestLayout = -2;
    // Coarse search over scales and places, then a finer one around the best.
    auto consider = [&](float width, float left, float top) {
        const float height = float(double(width) * wholeAspect / partAspect);
        if (width < kSmallestSide - 1e-4f || width > 1.0001f || height < kSmallestSide - 1e-4f ||
            height > 1.0001f) {
            return;
        }
        left = std::clamp(left, 0.0f, std::max(0.0f, 1.0f - width));
        top = std::clamp(top, 0.0f, std::max(0.0f, 1.0f - height));
        const float layout = layoutAt(whole, target, left, top, width, height);
        if (layout > bestLayout) {
            bestLayout = layout;
            best = {left, top, width, std::min(height, 1.0f), {}};
        }
    };
    for (float width = kSmallestSide; width <= 1.0001f; width += 0.02f) {
        const float height = float(double(width) * wholeAspect / partAspect);
        for (float left = 0; left <= 1.0001f - width; left += 0.02f) {
            for (float top = 0; top <= 1.0001f - height; top += 0.02f) {
                consider(width, left, top);
            }
            consider(width, left, 1.0f - height);
        }
        consider(width, 1.0f - width, 0.0f);
        consider(width, 1.0f - width, 1.0f - height);
    }
    if (best.width == 0) {
        return best;
    }
    for (int round = 0; round < 2; ++round) {
        const float step = round == 0 ? 0.01f : 0.004f;
        const Window centre = best;
        for (int dw = -1; dw <= 1; ++dw) {
            for (int dl = -2; dl <= 2; ++dl) {
                for (int dt = -2; dt <= 2; ++dt) {
                    consider(centre.width + float(dw) * step, centre.left + float(dl) * step,
                             centre.top + float(dt) * step);
                }
            }
        }
    }
    best.agreement = agreement(window(whole, best.left, best.top, best.width, best.height), part);
    return best;
}

// The mean chroma difference of the colour grids once `a`'s saturation is scaled by the gain that
// fits `b` best (within the allowed range): a muted or boosted copy keeps its hues.
double colourDifference(const PhotoSignature &a, const PhotoSignature &b, int form, double minimumGain)
{
    constexpr int side = PhotoSignature::kColourSide;
    std::array<double, side * side * 2> ca{};
    std::array<double, side * side * 2> cb{};
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int source = PhotoHash::sourceIndex(form, x, y, side);
            const int target = y * side + x;
            for (int c = 0; c < 2; ++c) {
                ca[size_t(2 * target + c)] = double(a.colour[size_t(2 * source + c)]) - 128.0;
                cb[size_t(2 * target + c)] = double(b.colour[size_t(2 * target + c)]) - 128.0;
            }
        }
    }
    double cross = 0;
    double energy = 0;
    for (size_t i = 0; i < ca.size(); ++i) {
        cross += ca[i] * cb[i];
        energy += ca[i] * ca[i];
    }
    const double gain = energy > 1.0 ? std::clamp(cross / energy, minimumGain, 1.0 / minimumGain) : 1.0;
    double sum = 0;
    for (size_t i = 0; i < ca.size(); ++i) {
        sum += std::abs(ca[i] * gain - cb[i]);
    }
    return sum / double(ca.size());
}

double meanBrightnessDifference(const std::array<std::uint8_t, kCells> &a,
                                const std::array<std::uint8_t, kCells> &b)
{
    double sum = 0;
    for (int i = 0; i < kCells; ++i) {
        sum += std::abs(int(a[size_t(i)]) - int(b[size_t(i)]));
    }
    return sum / kCells;
}

// The largest change confined to one part of the picture: the mean absolute difference over the
// worst 2 × 2 cells of the thumbnails, once `a`'s tones are mapped onto `b`'s rank for rank (or as
// they are, when `fitted` is false). Re-encoding and resizing move every cell a little, and a
// change of light or colour is a tone curve, which the mapping undoes whatever its shape; two
// pictures of one layout that differ in some region (another paragraph on a form, a light
// elsewhere in the night) still differ there by far more than anywhere in a copy.
double localChange(const std::array<std::uint8_t, kCells> &a, const std::array<std::uint8_t, kCells> &b,
                   bool fitted)
{
    std::array<double, kCells> predicted{};
    if (fitted) {
        std::array<int, kCells> order{};
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int i, int j) { return a[size_t(i)] < a[size_t(j)]; });
        std::array<std::uint8_t, kCells> sortedB = b;
        std::sort(sortedB.begin(), sortedB.end());
        // Cells of one tone in `a` share one prediction: the mean of the tones of `b` at their ranks.
        for (int start = 0; start < kCells;) {
            int end = start;
            double sum = 0;
            while (end < kCells && a[size_t(order[size_t(end)])] == a[size_t(order[size_t(start)])]) {
                sum += sortedB[size_t(end)];
                ++end;
            }
            for (int k = start; k < end; ++k) {
                predicted[size_t(order[size_t(k)])] = sum / double(end - start);
            }
            start = end;
        }
    } else {
        std::copy(a.begin(), a.end(), predicted.begin());
    }
    std::array<double, kCells> residual{};
    for (int i = 0; i < kCells; ++i) {
        residual[size_t(i)] = std::abs(predicted[size_t(i)] - double(b[size_t(i)]));
    }
    double worst = 0;
    for (int y = 0; y + 1 < kSide; ++y) {
        for (int x = 0; x + 1 < kSide; ++x) {
            const size_t i = size_t(y * kSide + x);
            worst = std::max(
                worst, (residual[i] + residual[i + 1] + residual[i + kSide] + residual[i + kSide + 1]) / 4.0);
        }
    }
    return worst;
}

} // namespace

std::array<std::uint8_t, kCells> thumbInForm(const PhotoSignature &signature, int form)
{
    std::array<std::uint8_t, kCells> out{};
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            out[size_t(y * kSide + x)] = signature.thumb[size_t(PhotoHash::sourceIndex(form, x, y, kSide))];
        }
    }
    return out;
}

namespace {

// Whether `part` is a crop of `whole`: some form of `part` lies close to the hash of one of
// `whole`'s crop windows, with the window's shape, and the thumbnails agree at that window. Gives
// the form of `part` that fits `whole`.
std::optional<std::pair<int, int>> cropOf(const PhotoSignature &whole, const PhotoSignature &part,
                                          const Thresholds &thresholds)
{
    int bestDistance = thresholds.cropDistance + 1;
    int bestForm = -1;
    int bestWindow = -1;
    for (int k = 0; k < PhotoSignature::kWindowCount; ++k) {
        const CropWindow box = cropWindow(k);
        for (int form = 0; form < PhotoHash::kFormCount; ++form) {
            const int d = PhotoHash::distance(whole.windows[size_t(k)], part.hashes.forms[size_t(form)]);
            if (d >= bestDistance) {
                continue;
            }
            const double windowAspect = whole.aspect() * box.width / box.height;
            const double partAspect = PhotoHash::transposes(form) ? 1.0 / part.aspect() : part.aspect();
            if (std::abs(std::log(windowAspect / partAspect)) < 0.03) {
                bestDistance = d;
                bestForm = form;
                bestWindow = k;
            }
        }
    }
    if (bestForm < 0) {
        return std::nullopt;
    }
    const CropWindow box = cropWindow(bestWindow);
    Plane cut =
        window(planeOf(whole.thumb), float(box.left), float(box.top), float(box.width), float(box.height));
    Plane shown = planeOf(thumbInForm(part, bestForm));
    normalise(cut);
    normalise(shown);
    if (dot(cut, shown) < thresholds.cropLayout) {
        return std::nullopt;
    }
    return std::pair{bestForm, bestDistance};
}

} // namespace

std::optional<Verdict> confirm(const PhotoSignature &a, const PhotoSignature &b, int form, int distance,
                               const Thresholds &thresholds)
{
    const std::array<std::uint8_t, kCells> turned = thumbInForm(a, form);
    const double aspectA = PhotoHash::transposes(form) ? 1.0 / a.aspect() : a.aspect();
    const double shape = std::abs(std::log(aspectA / b.aspect()));
    const bool colourAgrees = colourDifference(a, b, form, thresholds.minimumGain) <= thresholds.colour;

    if (a.lowTexture() || b.lowTexture()) {
        // Noise decides a flat photo's bits, and what little shading it has (the lens's falloff,
        // a haze) is shared by many photos that are not copies: the hash and the layout say
        // little. Only a thumbnail that agrees as closely as a copy's does, everywhere and in the
        // same colours, counts.
        if (distance <= thresholds.tightDistance && shape < 0.02 &&
            colourDifference(a, b, form, 1.0) <= thresholds.flatColour &&
            meanBrightnessDifference(turned, b.thumb) <= thresholds.flatBrightness &&
            localChange(turned, b.thumb, false) <= thresholds.flatLocalChange &&
            agreement(planeOf(turned), planeOf(b.thumb)).layout >= thresholds.flatLayout) {
            return Verdict{form, distance, false, false};
        }
        return std::nullopt;
    }
    if (!colourAgrees) {
        return std::nullopt;
    }
    if (shape < 0.02 && distance <= thresholds.looseDistance) {
        const Agreement whole = agreement(planeOf(turned), planeOf(b.thumb));
        const bool copy = distance <= thresholds.tightDistance && whole.layout >= thresholds.copyLayout &&
                          whole.detail >= thresholds.copyDetail;
        // An edited copy (light, colour) keeps its shape and its thumbnail's detail.
        const bool edited = whole.layout >= thresholds.editLayout && whole.detail >= thresholds.editDetail;
        // Asked last, being the dearest: whether some region differs as no copy's does.
        if ((copy || edited) && localChange(turned, b.thumb, true) <= thresholds.localChange) {
            return Verdict{form, distance, false, !copy};
        }
    }
    // A crop: the smaller picture is a window of the larger one.
    if (b.pixelWidth * b.pixelHeight <= a.pixelWidth * a.pixelHeight) {
        if (const auto crop = cropOf(a, b, thresholds)) {
            return Verdict{PhotoHash::inverse(crop->first), crop->second, true, true};
        }
    } else if (const auto crop = cropOf(b, a, thresholds)) {
        return Verdict{crop->first, crop->second, true, true};
    }
    return std::nullopt;
}

Measures measure(const PhotoSignature &a, const PhotoSignature &b, int form)
{
    Measures measures;
    measures.colour = colourDifference(a, b, form, Thresholds{}.minimumGain);
    const std::array<std::uint8_t, kCells> turned = thumbInForm(a, form);
    const double aspectA = PhotoHash::transposes(form) ? 1.0 / a.aspect() : a.aspect();
    measures.shape = std::abs(std::log(aspectA / b.aspect()));
    const Agreement whole = agreement(planeOf(turned), planeOf(b.thumb));
    measures.layout = whole.layout;
    measures.detail = whole.detail;
    measures.brightness = meanBrightnessDifference(turned, b.thumb);
    measures.localChange = localChange(turned, b.thumb, true);
    measures.flatLocalChange = localChange(turned, b.thumb, false);
    const bool bIsPart = b.pixelWidth * b.pixelHeight <= a.pixelWidth * a.pixelHeight;
    const Window found = bIsPart ? bestWindow(planeOf(turned), aspectA, planeOf(b.thumb), b.aspect())
                                 : bestWindow(planeOf(b.thumb), b.aspect(), planeOf(turned), aspectA);
    measures.windowLayout = found.agreement.layout;
    measures.windowDetail = found.agreement.detail;
    return measures;
}

bool seriesMatch(const PhotoSignature &a, const PhotoSignature &b, int form, int distance,
                 const Thresholds &thresholds)
{
    if (distance > thresholds.looseDistance || form != 0 || a.lowTexture() || b.lowTexture() ||
        std::abs(std::log(a.aspect() / b.aspect())) >= 0.02 ||
        colourDifference(a, b, form, thresholds.minimumGain) > thresholds.colour) {
        return false;
    }
    return agreement(planeOf(a.thumb), planeOf(b.thumb)).layout >= thresholds.seriesLayout;
}

bool inSeries(const PhotoSignature &a, const PhotoSignature &b, const Thresholds &thresholds)
{
    if (!a.cameraOriginal() || !b.cameraOriginal() || a.cameraMake != b.cameraMake ||
        a.cameraModel != b.cameraModel || !a.capturedMs || !b.capturedMs) {
        return false;
    }
    const qint64 apart = std::abs(*a.capturedMs - *b.capturedMs);
    return apart > 0 && apart <= thresholds.seriesMs;
}

} // namespace PairCheck
