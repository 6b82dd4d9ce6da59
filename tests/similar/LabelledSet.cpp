/*
 * Draws a labelled set of pictures with libvips and measures a SimilarScan against the labels.
 * `generate` turns the options into jobs on the calling thread, fixing family numbers and seeds
 * there, then lets worker threads run them; each job writes its files and returns their labels,
 * which are joined in job order. Apart from the wallpapers, pictures come from seeds alone, so
 * thread timing changes neither the files nor the list. `score` needs that list and a scan of the
 * same paths; it counts shared groups, from which `Score` derives its ratios and text.
 */
#include "LabelledSet.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#include <vips/vips8>

using vips::VImage;

namespace LabelledSet {

namespace {

using Random = std::mt19937;

// The engine is passed by reference and moves on with each draw, so adding, removing or reordering
// calls changes what later draws from the same seed give.
double uniform(Random &random, double low, double high)
{
    return std::uniform_real_distribution<double>(low, high)(random);
}

int uniformInt(Random &random, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

// Noise with power falling off with frequency, like the texture of natural scenes: octaves of
// white noise, each enlarged from a coarser grid.
VImage fractalField(int width, int height, int seed, double roughness)
{
    // Seven octaves are summed, with cells from 128 down to 2 pixels, and each takes the next
    // seed, so one call uses `seed` to `seed + 6`. Callers that want independent fields must leave
    // that much room.
    VImage sum = VImage::black(width, height).cast(VIPS_FORMAT_FLOAT);
    for (int cell = 128; cell >= 2; cell /= 2) {
        // The spare cells let the crop start one cell in, away from the edges of the enlargement,
        // and still cover the picture. At width 640 and cell 128 the grid is 9 wide, 1152 pixels
        // when enlarged, and the crop ends at 768.
        const int w = width / cell + 4;
        const int h = height / cell + 4;
        VImage noise = VImage::gaussnoise(
            w, h, VImage::option()->set("sigma", 1.0)->set("mean", 0.0)->set("seed", seed++));
        noise = noise.resize(double(cell), VImage::option()->set("kernel", VIPS_KERNEL_CUBIC));
        noise = noise.extract_area(cell, cell, width, height);
        // The weight grows with the cell, so a higher `roughness` gives a smoother field: at 1.0
        // the 128 cells weigh 64 times the 2 cells. `copy_memory` computes the sum now, so the
        // pipeline does not grow with each octave.
        sum = (sum + noise * std::pow(double(cell), roughness)).copy_memory();
    }
    // Scaling to a standard deviation of 1 lets callers multiply by the strength they want in grey
    // levels. The floor avoids a division by zero when the field has no variation.
    const double deviation = sum.deviate();
    return sum / std::max(deviation, 1e-6);
}

// A blurred ellipse mask, 0 outside and 1 inside.
VImage ellipse(const VImage &xy, double cx, double cy, double rx, double ry, double softness)
{
    const VImage x = (xy.extract_band(0) - cx) / rx;
    const VImage y = (xy.extract_band(1) - cy) / ry;
    // A libvips comparison yields 255 for true, hence the division that follows.
    const VImage inside = (x * x + y * y) < 1.0;
    return (inside / 255.0).gaussblur(softness);
}

// Weights the colour by the mask, so masks that add up to 1 at a pixel can be coloured and summed
// to blend.
VImage colour(const VImage &mask, const std::array<double, 3> &rgb)
{
    return VImage::bandjoin(std::vector<VImage>{mask, mask, mask}) *
           std::vector<double>{rgb[0], rgb[1], rgb[2]};
}

std::array<double, 3> randomColour(Random &random)
{
    return {uniform(random, 20, 235), uniform(random, 20, 235), uniform(random, 20, 235)};
}

// The shapes of a scene: a sky and a ground split by a horizon, and a handful of shapes, all from
// `layout`; then a texture of its own from `texture` on top.
VImage naturalScene(int width, int height, unsigned layout, unsigned texture, double textureStrength = 28)
{
    // This engine settles horizon, colours and shapes only. Two calls with the same size and
    // `layout` but another `texture` therefore share their composition.
    Random random(layout);
    const VImage xy = VImage::xyz(width, height);
    const double horizon = uniform(random, 0.3, 0.7) * height;
    const VImage ground = ((xy.extract_band(1) > horizon) / 255.0).gaussblur(height / 60.0);
    const std::array<double, 3> sky = randomColour(random);
    const std::array<double, 3> land = randomColour(random);
    VImage picture = colour(1.0 - ground, sky) + colour(ground, land);
    const int shapes = uniformInt(random, 3, 7);
    for (int i = 0; i < shapes; ++i) {
        const VImage mask = ellipse(xy, uniform(random, 0, width), uniform(random, 0, height),
                                    uniform(random, 0.05, 0.3) * width, uniform(random, 0.05, 0.3) * height,
                                    uniform(random, 1, 8));
        const VImage mask3 = VImage::bandjoin(std::vector<VImage>{mask, mask, mask});
        // Each shape covers the earlier ones where its mask is 1 and mixes with them along its
        // soft edge.
        picture = (picture * (1.0 - mask3) + colour(mask, randomColour(random))).copy_memory();
    }
    Random textures(texture);
    // Each texture number gets a block of 16 noise seeds: the two fields take offsets 0 to 6 and 8
    // to 14, so they share none. The remainder keeps the product within an int, at 1599984 or
    // less.
    const int seed = int(texture % 100000) * 16;
    const VImage a = fractalField(width, height, seed, uniform(textures, 0.6, 1.0));
    const VImage b = fractalField(width, height, seed + 8, uniform(textures, 0.6, 1.0));
    const VImage grain = a * textureStrength;
    const VImage tint = b * (textureStrength * 0.4);
    // The tint is added to green and taken from blue, so the texture varies in hue as well as
    // brightness. The cast below clips what leaves 0 to 255.
    picture = picture + VImage::bandjoin(std::vector<VImage>{grain, grain + tint, grain - tint});
    return picture.cast(VIPS_FORMAT_UCHAR).copy_memory();
}

// Stripes, rings and tiles with a light texture: pictures no camera took.
VImage proceduralPattern(int width, int height, unsigned seed)
{
    Random random(seed);
    const VImage xy = VImage::xyz(width, height);
    const VImage x = xy.extract_band(0);
    const VImage y = xy.extract_band(1);
    const double angle = uniform(random, 0, 180);
    const double period = uniform(random, 12, 60) * width / 640.0;
    const double radians = angle * M_PI / 180.0;
    // libvips takes sines in degrees, so the factor 360 / period makes one full cycle every
    // `period` pixels.
    const VImage stripes = ((x * std::cos(radians) + y * std::sin(radians)) * (360.0 / period)).sin();
    const double cx = uniform(random, 0.2, 0.8) * width;
    const double cy = uniform(random, 0.2, 0.8) * height;
    const VImage rings =
        (((x - cx) * (x - cx) + (y - cy) * (y - cy)).pow(0.5) * (360.0 / (period * 1.7))).sin();
    // Tile numbers across and down are added and taken modulo 2, giving a chessboard of 0 and 1.
    // With a period of 20, a tile is 46 pixels wide.
    const VImage tiles = ((x / (period * 2.3)).floor() + (y / (period * 2.3)).floor()).remainder_const({2.0});
    const std::array<double, 3> first = randomColour(random);
    const std::array<double, 3> second = randomColour(random);
    const std::array<double, 3> third = randomColour(random);
    const VImage s = (stripes + 1.0) / 2.0;
    const VImage r = (rings + 1.0) / 2.0;
    // Tiles of 0 show stripes in the first colour and tiles of 1 show rings in the second. The
    // third colour fills in where the stripes are dark, on both, at up to half strength.
    VImage picture =
        colour(s * (1.0 - tiles), first) + colour(r * tiles, second) + colour((1.0 - s) * 0.5, third);
    const VImage grain = fractalField(width, height, int(seed % 100000) * 16 + 3, 0.5) * 8.0;
    picture = picture + VImage::bandjoin(std::vector<VImage>{grain, grain, grain});
    return picture.cast(VIPS_FORMAT_UCHAR).copy_memory();
}

// Pictures with little or no detail: flat colours, gentle gradients, a scene blurred to a haze.
VImage flatPicture(int width, int height, unsigned seed)
{
    Random random(seed);
    const int variant = int(seed % 3);
    const std::array<double, 3> a = randomColour(random);
    if (variant == 0) {
        const VImage noise =
            VImage::gaussnoise(width, height, VImage::option()->set("sigma", 1.5)->set("seed", int(seed)));
        const VImage base = VImage::black(width, height, VImage::option()->set("bands", 3)) +
                            std::vector<double>{a[0], a[1], a[2]};
        // `gaussnoise` centres on 128 by default, so that is taken off again to keep the average
        // at the base colour.
        return (base + VImage::bandjoin(std::vector<VImage>{noise, noise, noise}) - 128.0)
            .cast(VIPS_FORMAT_UCHAR);
    }
    if (variant == 1) {
        const std::array<double, 3> b = randomColour(random);
        const VImage xy = VImage::xyz(width, height);
        const double angle = uniform(random, 0, 2 * M_PI);
        VImage t =
            (xy.extract_band(0) * std::cos(angle) / width + xy.extract_band(1) * std::sin(angle) / height);
        // Stretched to run from 0 to 1 at whatever angle, so both colours are reached in full.
        t = (t - t.min()) / std::max(t.max() - t.min(), 1e-6);
        return (colour(1.0 - t, a) + colour(t, b)).cast(VIPS_FORMAT_UCHAR);
    }
    return naturalScene(width, height, seed, seed + 1).gaussblur(width / 10.0).cast(VIPS_FORMAT_UCHAR);
}

// The longer side becomes `side` and the proportions stay, so a wallpaper need not come out 4:3
// like the drawn pictures.
VImage fitted(const VImage &image, int side)
{
    const double scale = double(side) / std::max(image.width(), image.height());
    return image.resize(scale);
}

VImage withCamera(VImage image, const QString &time, const QString &subSecond, const char *model)
{
    // Passing a VImage by value only shares the underlying image. The copy gets a header of its
    // own, so the tags do not appear on the caller's picture.
    image = image.copy();
    image.set("exif-ifd0-Make", "Kestrava Test Optics");
    image.set("exif-ifd0-Model", model);
    image.set("exif-ifd2-DateTimeOriginal", time.toUtf8().constData());
    if (!subSecond.isEmpty()) {
        image.set("exif-ifd2-SubSecTimeOriginal", subSecond.toUtf8().constData());
    }
    return image;
}

// A copy has only its pixels: every field the original carried goes.
VImage bare(const VImage &image)
{
    VImage copy = image.copy();
    // The names are listed before any field is removed, and the list is freed here with
    // `g_strfreev`. Fields starting with `exif` and `orientation` are dropped; others, such as a
    // colour profile, stay.
    char **fields = vips_image_get_fields(copy.get_image());
    for (char **field = fields; field && *field; ++field) {
        if (QByteArray(*field).startsWith("exif") || QByteArray(*field) == "orientation") {
            copy.remove(*field);
        }
    }
    g_strfreev(fields);
    return copy;
}

// The suffix picks the encoder, and whatever is not PNG, WebP or HEIC is written as JPEG. PNG is
// lossless and ignores `quality`.
void save(const VImage &image, const QString &path, int quality = 90)
{
    const QByteArray name = QFile::encodeName(path);
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png")) {
        image.pngsave(name.constData(), VImage::option()->set("compression", 1));
    } else if (suffix == QLatin1String("webp")) {
        image.webpsave(name.constData(), VImage::option()->set("Q", quality));
    } else if (suffix == QLatin1String("heic")) {
        image.heifsave(
            name.constData(),
            VImage::option()->set("Q", quality)->set("compression", VIPS_FOREIGN_HEIF_COMPRESSION_HEVC));
    } else {
        image.jpegsave(name.constData(), VImage::option()->set("Q", quality));
    }
}

QString captureTime(int family)
{
    // Originals an hour apart: no two of them ever look like one burst.
    const int hours = family;
    // Family 30 gives 2023:01:02 06:00:00. Counting 28 days to a month keeps every date valid, and
    // the times repeat after 12 * 28 * 24 = 8064 families.
    return QStringLiteral("2023:%1:%2 %3:00:00")
        .arg(1 + (hours / 24 / 28) % 12, 2, 10, QLatin1Char('0'))
        .arg(1 + (hours / 24) % 28, 2, 10, QLatin1Char('0'))
        .arg(hours % 24, 2, 10, QLatin1Char('0'));
}

// One unit of work for a worker thread. It runs after the loop that made it has moved on, so what
// it uses must be captured by value.
struct Job
{
    std::function<QList<Photo>()> make;
};

// The copies of one base, written next to its original.
QList<Photo> writeFamily(const QString &folder, int family, const VImage &base, Random &random)
{
    QList<Photo> photos;
    const QString stem = folder + QStringLiteral("/IMG_%1").arg(1000 + family);
    // The label is added after the file is written, so a save that throws leaves no entry behind.
    auto add = [&](const VImage &image, const QString &suffix, Kind kind, int quality = 90) {
        const QString path = stem + suffix;
        save(image, path, quality);
        photos.append({path, family, kind});
    };
    add(withCamera(base, captureTime(family), {}, "KT-1"), QStringLiteral(".jpg"), Kind::original, 92);
    // Rendered to memory once, so the saves below do not each redraw the base.
    const VImage pixels = bare(base.copy_memory());
    add(pixels, QStringLiteral(" copy.jpg"), Kind::reencoded, 55);
    add(pixels, QStringLiteral("-resaved.jpg"), Kind::reencoded, 75);
    add(pixels.resize(0.5), QStringLiteral("-half.jpg"), Kind::resized, 85);
    add(pixels.resize(0.3), QStringLiteral("-mail.jpg"), Kind::resized, 80);
    add(pixels, QStringLiteral(".png"), Kind::otherFormat);
    add(pixels, QStringLiteral(".webp"), Kind::otherFormat, 80);
    add(pixels, QStringLiteral(".heic"), Kind::otherFormat, 60);
    {
        // Stored on its side with a tag saying how to stand it up: upright it is the original.
        VImage stored = pixels.rot(VIPS_ANGLE_D270).copy();
        // Orientation 6 asks for a quarter turn clockwise when shown, which completes the stored
        // 270 degrees to a full turn. Orientation 3 below does the same for 180.
        stored.set("orientation", 6);
        add(stored, QStringLiteral("-tagged.jpg"), Kind::exifTurned, 85);
        VImage flipped = pixels.rot(VIPS_ANGLE_D180).copy();
        flipped.set("orientation", 3);
        add(flipped, QStringLiteral("-tagged180.jpg"), Kind::exifTurned, 85);
    }
    add(pixels.rot(VIPS_ANGLE_D90), QStringLiteral("-turned90.jpg"), Kind::pixelTurned, 85);
    add(pixels.rot(VIPS_ANGLE_D180), QStringLiteral("-turned180.jpg"), Kind::pixelTurned, 85);
    add(pixels.rot(VIPS_ANGLE_D270), QStringLiteral("-turned270.jpg"), Kind::pixelTurned, 85);
    add(pixels.flip(VIPS_DIRECTION_HORIZONTAL), QStringLiteral("-selfie.jpg"), Kind::mirrored, 85);
    // A quarter turn clockwise followed by this flip swaps rows and columns, which no rotation
    // alone can undo.
    add(pixels.rot(VIPS_ANGLE_D90).flip(VIPS_DIRECTION_HORIZONTAL), QStringLiteral("-mirrored.jpg"),
        Kind::mirrored, 85);
    {
        // Crops keeping 95 % of each side (or of one), at the centre, in corners and at an edge.
        const int w = pixels.width();
        const int h = pixels.height();
        // A 640 by 480 base gives crops of 608 by 456, starting at (16, 12) for the centre, (0, 0)
        // for the corner and (32, 24) for the opposite one.
        const int cw = int(std::lround(w * 0.95));
        const int ch = int(std::lround(h * 0.95));
        add(pixels.extract_area((w - cw) / 2, (h - ch) / 2, cw, ch), QStringLiteral("-crop-centre.jpg"),
            Kind::cropped, 88);
        add(pixels.extract_area(0, 0, cw, ch), QStringLiteral("-crop-corner.jpg"), Kind::cropped, 88);
        add(pixels.extract_area(w - cw, h - ch, cw, ch), QStringLiteral("-crop-other.jpg"), Kind::cropped,
            88);
        const int dx = uniformInt(random, 0, w - cw);
        add(pixels.extract_area(dx, 0, cw, h), QStringLiteral("-crop-side.jpg"), Kind::cropped, 88);
    }
    {
        // An exponent below 1 lifts the middle tones and leaves both ends in place: 128 becomes
        // about 147.
        const VImage gamma =
            ((pixels.cast(VIPS_FORMAT_FLOAT) / 255.0).pow(0.8) * 255.0).cast(VIPS_FORMAT_UCHAR);
        add(gamma, QStringLiteral("-gamma.jpg"), Kind::photometric, 88);
        // Values below 80 get darker and those above it lighter, since 80 * 1.15 - 12 is 80 again;
        // the cast clips both ends.
        add(pixels.linear(1.15, -12).cast(VIPS_FORMAT_UCHAR), QStringLiteral("-contrast.jpg"),
            Kind::photometric, 88);
        const VImage grey = pixels.colourspace(VIPS_INTERPRETATION_B_W).cast(VIPS_FORMAT_FLOAT);
        const VImage grey3 = VImage::bandjoin(std::vector<VImage>{grey, grey, grey});
        add((pixels.cast(VIPS_FORMAT_FLOAT) * 0.6 + grey3 * 0.4).cast(VIPS_FORMAT_UCHAR),
            QStringLiteral("-muted.jpg"), Kind::photometric, 88);
    }
    return photos;
}

// Three frames of one burst: the camera moved a little between them, and the light flickered.
QList<Photo> writeBurst(const QString &folder, int family, int side, unsigned seed)
{
    QList<Photo> photos;
    const int width = side;
    const int height = side * 3 / 4;
    const int margin = side / 20;
    const VImage scene = naturalScene(width + 2 * margin, height + 2 * margin, seed, seed + 7);
    for (int frame = 0; frame < 3; ++frame) {
        // The scene is drawn with a margin on each side so that shifted frames stay inside it. For
        // a side of 640 the margin is 32 and the shifts are 0, 10 and 21, with half of that
        // upwards.
        const int shift = frame * margin / 3;
        VImage picture = scene.extract_area(margin + shift, margin - shift / 2, width, height);
        const VImage flicker =
            VImage::gaussnoise(width, height,
                               VImage::option()->set("sigma", 3.0)->set("seed", int(seed) + frame)) -
            128.0;
        picture = (picture + VImage::bandjoin(std::vector<VImage>{flicker, flicker, flicker}))
                      .cast(VIPS_FORMAT_UCHAR);
        // The frames share one second and differ in the fraction: 0, 4 and 8 stand for .0, .4 and
        // .8 seconds.
        picture = withCamera(picture, captureTime(family), QString::number(frame * 4), "KT-Burst");
        const QString path = folder + QStringLiteral("/BURST_%1_%2.jpg").arg(family).arg(frame);
        save(picture, path, 90);
        photos.append({path, family, Kind::burst});
    }
    return photos;
}

QStringList wallpapers(const QString &folder)
{
    if (folder.isEmpty()) {
        return {};
    }
    QStringList found;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        {QStringLiteral("*.jpg"), QStringLiteral("*.webp"), QStringLiteral("*.png")}, QDir::Files,
        QDir::Name);
    // Tiles meant to be repeated across a screen are no photos: only full wallpapers count.
    for (const QFileInfo &entry : entries) {
        // Opening a file reads its header and leaves the pixels undecoded, so checking the size
        // stays cheap.
        const VImage header = VImage::new_from_file(QFile::encodeName(entry.absoluteFilePath()).constData());
        if (std::min(header.width(), header.height()) >= 1000) {
            found.append(entry.absoluteFilePath());
        }
    }
    return found;
}

} // namespace

QString kindName(Kind kind)
{
    // Without a default branch the compiler can warn about a kind left out here; the empty return
    // covers values outside the enum.
    switch (kind) {
    case Kind::original:
        return QStringLiteral("original");
    case Kind::reencoded:
        return QStringLiteral("re-encoded");
    case Kind::resized:
        return QStringLiteral("resized");
    case Kind::otherFormat:
        return QStringLiteral("other format");
    case Kind::exifTurned:
        return QStringLiteral("EXIF-turned");
    case Kind::pixelTurned:
        return QStringLiteral("pixel-turned");
    case Kind::mirrored:
        return QStringLiteral("mirrored");
    case Kind::cropped:
        return QStringLiteral("5 % crop");
    case Kind::photometric:
        return QStringLiteral("light/colour");
    case Kind::burst:
        return QStringLiteral("burst");
    case Kind::distractor:
        return QStringLiteral("distractor");
    }
    return {};
}

QList<Photo> generate(const QString &folder, const Options &options)
{
    QDir().mkpath(folder);
    std::vector<Job> jobs;
    // Numbers go to bases first, then bursts, then distractors. Bases have to start at 0, because
    // a distractor that borrows a layout works out the base's seed from its index.
    int family = 0;
    const int side = options.side;
    const int height = side * 3 / 4;
    const QStringList packaged = wallpapers(options.packageFolder);
    // Light variants of the wallpapers are bases; their dark twins, the same drawing in other
    // colours and light, are distractors.
    QStringList packagedBases;
    QStringList packagedOthers;
    for (const QString &path : packaged) {
        (path.contains(QLatin1String("-d.")) ? packagedOthers : packagedBases).append(path);
    }
    for (int i = 0; i < options.bases; ++i) {
        const int id = family++;
        const unsigned seed = options.seed * 7919u + unsigned(id) * 104729u;
        jobs.push_back({[=] {
            Random random(seed);
            VImage base;
            // Patterns win over wallpapers: of 12 bases, 2, 5, 8 and 11 are patterns, 4 and 9 take
            // wallpapers 0 and 1 if there are that many, and the rest are scenes. Base 14 is a
            // pattern, so wallpaper 2 is passed over.
            if (i % 3 == 2) {
                base = proceduralPattern(side, height, seed);
            } else if (i % 5 == 4 && i / 5 < packagedBases.size()) {
                const QString path = packagedBases[i / 5];
                base = fitted(VImage::new_from_file(QFile::encodeName(path).constData()), side)
                           .extract_band(0, VImage::option()->set("n", 3));
            } else {
                base = naturalScene(side, height, seed, seed + 1);
            }
            return writeFamily(folder, id, base, random);
        }});
    }
    for (int i = 0; i < options.bursts; ++i) {
        const int id = family++;
        const unsigned seed = options.seed * 15485863u + unsigned(id) * 31u;
        jobs.push_back({[=] { return writeBurst(folder, id, side, seed); }});
    }
    for (int i = 0; i < options.distractors; ++i) {
        const int id = family++;
        // Seeded from `i` and not `id`, so the number of bases and bursts does not shift it.
        const unsigned seed = options.seed * 32452843u + unsigned(i) * 613u;
        jobs.push_back({[=] {
            VImage picture;
            const int variant = i % 10;
            if (variant < 4) {
                picture = naturalScene(side, height, seed, seed + 1);
            } else if (variant < 6) {
                picture = proceduralPattern(side, height, seed);
            } else if (variant < 8) {
                picture = flatPicture(side, height, seed);
            } else if (variant == 8 && i / 10 < packagedOthers.size()) {
                const QString path = packagedOthers[i / 10];
                picture = fitted(VImage::new_from_file(QFile::encodeName(path).constData()), side)
                              .extract_band(0, VImage::option()->set("n", 3));
            } else {
                // The layout of a base photo (its sky, ground and shapes) under another texture.
                const unsigned baseSeed =
                    options.seed * 7919u + unsigned((i / 10) % std::max(1, options.bases)) * 104729u;
                // `baseSeed` must follow the same formula as the bases' own seeds. Distractor 19
                // reuses the layout of base 1 under another texture; distractor 29 points at base
                // 2, a pattern with no such layout, and gets a fresh scene. The `std::max` avoids
                // a remainder by zero when there are no bases.
                picture = ((i / 10) % std::max(1, options.bases)) % 3 == 2
                              ? naturalScene(side, height, seed, seed + 5)
                              : naturalScene(side, height, baseSeed, seed + 3);
            }
            const QString path = folder + QStringLiteral("/other-%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
            if (i % 7 == 0) {
                // The offset wraps to hour 3232 of the 8064, so distractor times start well away
                // from those of low family numbers.
                picture = withCamera(picture, captureTime(100000 + i), {}, "KT-1");
            }
            save(picture, path, 85);
            return QList<Photo>{{path, id, Kind::distractor}};
        }});
    }
    // Sized before the threads start and never resized, so each worker can fill the slot of its
    // own job without a lock.
    std::vector<QList<Photo>> made(jobs.size());
    std::atomic<size_t> next = 0;
    {
        // The inner block ends the life of the `jthread`s, which joins them. `made` is complete
        // only after that.
        std::vector<std::jthread> workers;
        for (int t = 0; t < std::max(1, options.threads); ++t) {
            workers.emplace_back([&] {
                // Each `next++` hands out a different index, so no job runs twice, and a worker
                // stops at the first index past the end.
                for (size_t k = next++; k < jobs.size(); k = next++) {
                    made[k] = jobs[k].make();
                }
                // Threads that libvips did not start itself should release its per-thread data
                // before they end.
                vips_thread_shutdown();
            });
        }
    }
    QList<Photo> photos;
    for (const QList<Photo> &list : made) {
        photos.append(list);
    }
    return photos;
}

double Score::recallOf(Kind kind) const
{
    const QPair<int, int> counts = recall.value(kind);
    // A kind with no copies counts as fully recalled, so a set without it does not fail a
    // threshold.
    return counts.second > 0 ? double(counts.first) / counts.second : 1.0;
}

double Score::precision() const
{
    return pairs > 0 ? double(truePairs) / double(pairs) : 1.0;
}

QString Score::table() const
{
    QString text;
    // The map is sorted by key, so lines follow the order of the enum, and kinds without copies
    // get none.
    for (auto it = recall.cbegin(); it != recall.cend(); ++it) {
        text += QStringLiteral("recall %1: %2 % (%3 of %4)\n")
                    .arg(kindName(it.key()), -13)
                    .arg(100.0 * recallOf(it.key()), 0, 'f', 2)
                    .arg(it.value().first)
                    .arg(it.value().second);
    }
    text += QStringLiteral("pair precision: %1 % (%2 of %3 pairs)\n")
                .arg(100.0 * precision(), 0, 'f', 3)
                .arg(truePairs)
                .arg(pairs);
    text += QStringLiteral("false groups: %1\n").arg(falseGroups);
    text += QStringLiteral("kept the original: %1 of %2 groups\n").arg(keptOriginal).arg(groupsWithOriginal);
    text += QStringLiteral("bursts: %1 of %2 photos in a series group; %3 series photos marked\n")
                .arg(burstsGrouped)
                .arg(burstPhotos)
                .arg(seriesMarked);
    return text;
}

Score score(const QList<Photo> &photos, const SimilarScan &scan)
{
    // Lookups use the exact path string. An unknown path would read back as a default `Photo`, an
    // original of family 0, so the scan must report paths as they are spelled in `photos`.
    QHash<QString, Photo> byPath;
    QHash<int, QString> originals;
    for (const Photo &photo : photos) {
        byPath.insert(photo.path, photo);
        if (photo.kind == Kind::original) {
            originals.insert(photo.family, photo.path);
        }
    }
    QHash<QString, int> groupOf;
    Score result;
    for (int g = 0; g < scan.groups.size(); ++g) {
        const SimilarGroup &group = scan.groups[g];
        QStringList paths{group.kept.path};
        for (const SimilarMember &member : group.members) {
            paths.append(member.photo.path);
            if (group.series && member.marked) {
                ++result.seriesMarked;
            }
        }
        QSet<int> families;
        for (const QString &path : paths) {
            groupOf.insert(path, g);
            families.insert(byPath.value(path).family);
        }
        // Each pair is counted once. Three photos of one family grouped with a stranger make 6
        // pairs, 3 of them true, and a single false group.
        for (int i = 0; i < paths.size(); ++i) {
            for (int j = i + 1; j < paths.size(); ++j) {
                ++result.pairs;
                result.truePairs += byPath.value(paths[i]).family == byPath.value(paths[j]).family ? 1 : 0;
            }
        }
        result.falseGroups += families.size() > 1 ? 1 : 0;
        const Photo kept = byPath.value(group.kept.path);
        bool hasOriginal = false;
        for (const QString &path : paths) {
            hasOriginal = hasOriginal || byPath.value(path).kind == Kind::original;
        }
        // Groups without an original, such as a burst, stay out of the kept-original figure.
        if (hasOriginal) {
            ++result.groupsWithOriginal;
            result.keptOriginal += kept.kind == Kind::original ? 1 : 0;
        }
    }
    for (const Photo &photo : photos) {
        if (photo.kind == Kind::original || photo.kind == Kind::distractor) {
            continue;
        }
        if (photo.kind == Kind::burst) {
            ++result.burstPhotos;
            const auto found = groupOf.constFind(photo.path);
            if (found != groupOf.constEnd() && scan.groups[*found].series) {
                ++result.burstsGrouped;
            }
            continue;
        }
        // The first copy of a kind creates its entry with both counts at 0.
        QPair<int, int> &counts = result.recall[photo.kind];
        ++counts.second;
        const QString original = originals.value(photo.family);
        const auto mine = groupOf.constFind(photo.path);
        const auto theirs = groupOf.constFind(original);
        // Both photos must be in a group before the numbers are compared; two ungrouped photos are
        // a miss, not a match.
        if (mine != groupOf.constEnd() && theirs != groupOf.constEnd() && *mine == *theirs) {
            ++counts.first;
        }
    }
    return result;
}

} // namespace LabelledSet
