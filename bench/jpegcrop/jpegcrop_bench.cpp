// The lossless JPEG crop as a command, so that run.sh can time it against jpegtran:
//   jpegcrop_bench make OUT.jpg RESTART_INTERVAL   a 4000 x 3000 baseline 4:2:0 photo-like JPEG
//   jpegcrop_bench rect IN.jpg                      the 1:1 rectangle on the MCU grid, as WxH+X+Y
//   jpegcrop_bench crop IN.jpg OUT.jpg              the 1:1 lossless crop
//   jpegcrop_bench time IN.jpg RUNS                 the median time of the crop alone, in process
#include "ImageCodec.h"
#include "JPEGLosslessCrop.h"

#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>
#include <vips/vips8>

namespace {

// A file that cannot be opened gives the same empty array as an empty file; the caller gets no
// separate error.
QByteArray readFile(const char *path)
{
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A short write counts as failure, as does a file that cannot be opened.
bool writeFile(const char *path, const QByteArray &bytes)
{
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Smooth shapes with fine grain on top compress about as densely as a real 12-megapixel photo.
int make(const char *path, int restartInterval)
{
    using vips::VImage;
    ImageCodec::initialise();
    const int width = 4000;
    const int height = 3000;
    const VImage xy = VImage::xyz(width, height);
    const VImage x = xy[0];
    const VImage y = xy[1];
    // libvips takes angles in degrees, so x * 0.011 covers only 0 to 44 degrees across the width:
    // a slow ramp, not a ripple. The top left pixel is 0 + 40 + 0 + 128 = 168.
    const VImage shapes =
        ((x * 0.011).sin() * 50 + (y * 0.017).cos() * 40 + ((x + y) * 0.003).sin() * 30) + 128;
    const VImage red =
        shapes + VImage::gaussnoise(width, height, VImage::option()->set("sigma", 9.0)->set("mean", 0.0));
    const VImage green =
        shapes * 0.8 +
        VImage::gaussnoise(width, height, VImage::option()->set("sigma", 7.0)->set("mean", 0.0)) + 20;
    // Blue follows its own curve down the height: 120 at the top, 180 at row 2250 (90 degrees),
    // then slightly down again.
    const VImage blue =
        (y * 0.04).sin() * 60 + 120 +
        VImage::gaussnoise(width, height, VImage::option()->set("sigma", 5.0)->set("mean", 0.0));
    // The cast clips what the noise pushes outside 0 to 255. The copy only tags the bands as sRGB
    // and changes no pixel.
    const VImage rgb = red.bandjoin(green)
                           .bandjoin(blue)
                           .cast(VIPS_FORMAT_UCHAR)
                           .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    void *buffer = nullptr;
    size_t size = 0;
    // Subsampling is forced on because the automatic mode drops it at Q 90, and the photo has to
    // be 4:2:0. The restart interval counts MCUs; 0 writes no restart markers.
    rgb.write_to_buffer(".jpg", &buffer, &size,
                        VImage::option()
                            ->set("Q", 90)
                            ->set("subsample_mode", VIPS_FOREIGN_SUBSAMPLE_ON)
                            ->set("restart_interval", restartInterval)
                            ->set("strip", true));
    // libvips hands over ownership of the buffer, so the bytes are copied before it is freed.
    const QByteArray bytes(static_cast<const char *>(buffer), qsizetype(size));
    g_free(buffer);
    return writeFile(path, bytes) ? 0 : 1;
}

int rect(const char *path)
{
    const QByteArray data = readFile(path);
    const std::optional<JPEGLosslessCrop::Image> picture = JPEGLosslessCrop::parseBaseline(data);
    if (!picture) {
        return 1;
    }
    const std::optional<PhotoCropBox> box =
        PhotoCrop(PhotoCrop::oneToOne).box(picture->width, picture->height);
    if (!box) {
        return 1;
    }
    const PhotoCropBox r = JPEGLosslessCrop::aligned(*box, picture->width, picture->height, picture->mcuWidth,
                                                     picture->mcuHeight);
    std::printf("%lldx%lld+%lld+%lld\n", r.width, r.height, r.x, r.y);
    return 0;
}

int crop(const char *input, const char *output)
{
    const std::optional<QByteArray> result =
        JPEGLosslessCrop::cropped(readFile(input), PhotoCrop::oneToOne, {}, QStringList());
    // When there is no crop result, writeFile is not called and an existing output stays as it
    // was.
    return result && writeFile(output, *result) ? 0 : 1;
}

int time(const char *input, int runs)
{
    // Read once before the loop, so disk time stays out of the measurement.
    const QByteArray data = readFile(input);
    std::vector<double> milliseconds;
    // At least one run, so the median below has an element to read.
    for (int i = 0; i < std::max(runs, 1); ++i) {
        const auto start = std::chrono::steady_clock::now();
        const std::optional<QByteArray> result =
            JPEGLosslessCrop::cropped(data, PhotoCrop::oneToOne, {}, QStringList());
        // Taken before the result is checked or destroyed, so freeing the cropped bytes is not
        // timed.
        const auto end = std::chrono::steady_clock::now();
        if (!result) {
            return 1;
        }
        milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    // An even count prints the upper of the two middle times: with four runs, the third fastest.
    std::printf("%.2f\n", milliseconds[milliseconds.size() / 2]);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const QByteArray command = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    try {
        // Each branch checks argc before it touches argv, so a known command with the wrong number
        // of arguments falls through to the usage text and exit code 2.
        if (command == "make" && argc == 4) {
            return make(argv[2], std::atoi(argv[3]));
        }
        if (command == "rect" && argc == 3) {
            return rect(argv[2]);
        }
        if (command == "crop" && argc == 4) {
            return crop(argv[2], argv[3]);
        }
        if (command == "time" && argc == 4) {
            return time(argv[2], std::atoi(argv[3]));
        }
    } catch (const std::exception &error) {
        // libvips errors derive from std::exception and end here with exit code 1, like a command
        // that fails by its return value.
        std::fprintf(stderr, "jpegcrop_bench: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "usage: jpegcrop_bench make OUT RESTART | rect IN | crop IN OUT | time IN RUNS\n");
    return 2;
}
