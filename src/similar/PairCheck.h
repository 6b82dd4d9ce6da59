#pragma once

#include "PhotoSignature.h"

#include <optional>

// The confirmation of a candidate pair on the signatures' thumbnails. A hash match only proposes a
// pair: two photos are taken for the same picture only when their brightness thumbnails agree in
// layout (correlation of the plain thumbnails) and in fine detail (correlation of what is left after
// a blur, which photos of one layout with other content do not share), no region of them differs
// more than a copy's or an edit's does, their shapes agree, and their colours agree. Pure
// functions of two signatures.
namespace PairCheck {

// The thresholds of one pair, chosen on the labelled set of the benchmarks.
struct Thresholds
{
    // Hash distance (of 256 bits) up to which a pair is a copy candidate.
    int tightDistance = 40;
    // Hash distance up to which a pair is checked for being an edit of the other.
    int looseDistance = 96;
    // Distance between one photo's hash and the hash of a crop window of the other up to which
    // the one is taken for that crop.
    int cropDistance = 44;
    // Thumbnail correlations a copy must reach.
    double copyLayout = 0.90;
    double copyDetail = 0.60;
    // Thumbnail correlations an edit must reach: stricter, since its hash says less.
    double editLayout = 0.95;
    double editDetail = 0.75;
    // The thumbnail correlation a crop must reach at its window: a 32-pixel thumbnail cut and
    // enlarged keeps only the layout of the picture, so the window's hash decides.
    double cropLayout = 0.6;
    // Largest mean chroma difference (of 255) between the colour grids, once one grid's
    // saturation is scaled to fit the other's (by a gain between minimumGain and 1 / minimumGain).
    double colour = 8.0;
    double minimumGain = 0.5;
    // The largest local change (mean absolute difference over the worst 2 × 2 thumbnail cells,
    // once one thumbnail's tones are mapped onto the other's) a whole-picture match may show, in
    // grey levels. Copies stay within 2.5, edits of light and colour within 14; pages of one form
    // with another paragraph differ by more.
    double localChange = 16.0;
    // A flat photo matches only a near-identical one: mean absolute brightness difference of the
    // thumbnails, its largest local change as they are, and the plain correlation, when either
    // photo is low in texture. Copies of flat photos stay within three quarters of a grey level on
    // average and 1.25 locally; different flat photos over one shading (a lens's falloff) differ
    // by one and a half, with the layout that shading gives them all.
    double flatBrightness = 1.0;
    double flatLocalChange = 2.0;
    double flatLayout = 0.85;
    // … and its colours must agree as they are, without a gain.
    double flatColour = 3.0;
    // The layout correlation that two photos of one burst must reach.
    double seriesLayout = 0.80;
    // Camera times at most this far apart make a burst.
    qint64 seriesMs = 2000;
};

// How a confirmed pair relates, seen from `a` (the photo that may stay) to `b`.
struct Verdict
{
    // The form of `a` that `b` shows (PhotoHash form numbering).
    int form = 0;
    int distance = 0;
    // `b` shows a window of `a` (or `a` of `b`) rather than all of it.
    bool cropped = false;
    // `b` matched only through the looser checks (changed light or colour, small crop).
    bool loose = false;
};

// The measures a confirmation weighs, for benchmarks that tune the thresholds.
struct Measures
{
    double colour = 0;
    double shape = 0;
    double layout = 0;
    double detail = 0;
    double windowLayout = 0;
    double windowDetail = 0;
    double brightness = 0;
    double localChange = 0;
    double flatLocalChange = 0;
};
Measures measure(const PhotoSignature &a, const PhotoSignature &b, int form);

// Whether `a` and `b` show the same picture, given the best hash distance between them and the
// form at which it was reached; none when the thumbnails do not confirm it.
std::optional<Verdict> confirm(const PhotoSignature &a, const PhotoSignature &b, int form, int distance,
                               const Thresholds &thresholds = {});

// Whether two photos of one burst (inSeries) still show one scene: their shapes agree and their
// thumbnails' layouts correlate, loosely, since the camera or the subject moved in between.
bool seriesMatch(const PhotoSignature &a, const PhotoSignature &b, int form, int distance,
                 const Thresholds &thresholds = {});

// Whether the pair is a burst: one camera, both originals, taken 0 < Δt ≤ thresholds.seriesMs apart.
bool inSeries(const PhotoSignature &a, const PhotoSignature &b, const Thresholds &thresholds = {});

// The thumbnail of `signature` in the given form.
std::array<std::uint8_t, PhotoSignature::kThumbSide * PhotoSignature::kThumbSide>
thumbInForm(const PhotoSignature &signature, int form);

} // namespace PairCheck
