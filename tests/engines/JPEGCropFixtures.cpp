/*
 * Makes JPEG test files and decodes them again for pixel comparison. A synthetic picture from
 * photoSamples goes through libvips or cjpeg, may be rewritten by jpegtran or given extra
 * segments, and is later decoded by libvips or djpeg into plain samples that region can cut. The
 * command line tools are run through one helper that pipes data through standard input and output
 * and answers with empty bytes on any failure, so callers check for emptiness. The libvips writer
 * throws instead.
 */
#include "JPEGCropFixtures.h"

#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <vips/vips8>

namespace JPEGCropFixtures {

QByteArray photoSamples(int width, int height, int bands)
{
    // The bytes may start uninitialised because the loops write each band of each pixel. The cast
    // to qsizetype keeps the product from being computed in int.
    QByteArray samples(qsizetype(width) * height * bands, Qt::Uninitialized);
    quint32 state = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // A small linear congruential generator keeps the grain the same on every run.
            state = state * 1664525u + 1013904223u;
            // The top byte is used because the low bits of such a generator repeat after short
            // periods. The result lies between -10 and 10, and the bands of one pixel share it.
            const int grain = int((state >> 24) % 21) - 10;
            const double wave = std::sin(x * 0.09) * 50 + std::cos(y * 0.13) * 40;
            // Cells of 23 x 17 pixels get 60 added when their column and row numbers sum to a
            // multiple of 3. Neither number is a multiple of 8, so the edges fall inside JPEG
            // blocks as well as between them.
            const int edge = (x / 23 + y / 17) % 3 == 0 ? 60 : 0;
            for (int b = 0; b < bands; ++b) {
                const int value = 110 + int(wave) + edge + grain + b * 25 - (b == 2 ? x % 50 : 0);
                // The sum can exceed a byte, at most about 110 + 90 + 60 + 10 + 50 = 320, and
                // would wrap to dark pixels without the clamp.
                samples[(qsizetype(y) * width + x) * bands + b] = char(std::clamp(value, 0, 255));
            }
        }
    }
    return samples;
}

QByteArray vipsJpeg(const QByteArray &samples, int width, int height, const VipsOptions &options)
{
    using vips::VImage;
    // libvips reads straight from the caller's bytes without a copy, so samples has to stay alive
    // until the write below is done. The const_cast only serves the signature.
    const VImage image =
        VImage::new_from_memory(const_cast<char *>(samples.constData()), size_t(samples.size()), width,
                                height, options.bands, VIPS_FORMAT_UCHAR)
            .copy(VImage::option()->set("interpretation", options.bands == 1 ? VIPS_INTERPRETATION_B_W
                                                                             : VIPS_INTERPRETATION_sRGB));
    void *buffer = nullptr;
    size_t size = 0;
    image.write_to_buffer(".jpg", &buffer, &size,
                          VImage::option()
                              ->set("Q", options.quality)
                              ->set("subsample_mode", options.subsample ? VIPS_FOREIGN_SUBSAMPLE_ON
                                                                        : VIPS_FOREIGN_SUBSAMPLE_OFF)
                              ->set("restart_interval", options.restartInterval)
                              ->set("optimize_coding", options.optimize)
                              ->set("interlace", options.interlace)
                              ->set("strip", true));
    // The buffer belongs to the caller and comes from GLib, so it is copied first and then
    // released with g_free.
    const QByteArray bytes(static_cast<const char *>(buffer), qsizetype(size));
    g_free(buffer);
    return bytes;
}

namespace {

QByteArray run(const QString &program, const QStringList &arguments, const QByteArray &input)
{
    QProcess process;
    process.start(program, arguments);
    process.write(input);
    // The tools read standard input to its end; without closing the channel they would wait until
    // the time limit.
    process.closeWriteChannel();
    // A program that cannot be started, runs longer than 60 seconds, crashes or exits with an
    // error gives the same empty answer. One still running is killed when process is destroyed.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return {};
    }
    return process.readAllStandardOutput();
}

} // namespace

QByteArray cjpeg(const QByteArray &samples, int width, int height, int bands, const QStringList &arguments)
{
    // A 203 x 157 colour picture gets the header "P6", "203 157" and "255", each ended by a line
    // break, with the raw samples right behind it.
    const QByteArray header = QByteArray(bands == 1 ? "P5\n" : "P6\n") + QByteArray::number(width) + ' ' +
                              QByteArray::number(height) + "\n255\n";
    return run(QStringLiteral("cjpeg"), arguments, header + samples);
}

QByteArray jpegtran(const QByteArray &jpeg, const QStringList &arguments)
{
    return run(QStringLiteral("jpegtran"), arguments, jpeg);
}

QByteArray segment(quint8 marker, const QByteArray &payload)
{
    QByteArray bytes;
    bytes.append(char(0xFF));
    bytes.append(char(marker));
    // The length field counts its own two bytes but not the marker: 16 payload bytes are written
    // as 18, or 00 12. The field has 16 bits, so a payload may hold at most 65533 bytes.
    const int length = int(payload.size()) + 2;
    bytes.append(char(length >> 8));
    bytes.append(char(length & 0xFF));
    return bytes + payload;
}

QByteArray withSegmentsAfterStart(const QByteArray &jpeg, const QByteArray &segments)
{
    // The start-of-image marker is the first two bytes.
    return jpeg.left(2) + segments + jpeg.mid(2);
}

std::optional<Decoded> decode(const QByteArray &jpeg)
{
    try {
        // With "fail" set, libvips reports damaged or cut-off data as an error instead of filling
        // in the rest of the picture.
        const vips::VImage image = vips::VImage::new_from_buffer(jpeg.constData(), size_t(jpeg.size()), "",
                                                                 vips::VImage::option()->set("fail", true));
        size_t size = 0;
        // Pixels are decoded only now, not when the image was opened, so this call has to stay
        // inside the try block as well.
        void *memory = image.write_to_memory(&size);
        Decoded decoded{image.width(), image.height(), image.bands(),
                        QByteArray(static_cast<const char *>(memory), qsizetype(size))};
        g_free(memory);
        return decoded;
    } catch (const vips::VError &) {
        // libvips collects messages in a shared buffer; clearing it keeps this expected failure
        // out of the text of a later error.
        vips_error_clear();
        return std::nullopt;
    }
}

std::optional<Decoded> decodeBoxUpsampled(const QByteArray &jpeg)
{
    const QByteArray pnm =
        run(QStringLiteral("djpeg"), {QStringLiteral("-nosmooth"), QStringLiteral("-pnm")}, jpeg);
    // "P5" (grey) or "P6" (colour), then width, height and the largest value, each ended by one
    // whitespace byte; djpeg writes no comments.
    const QList<QByteArray> header = pnm.left(64).split('\n');
    // An empty answer from a failed djpeg splits into a single part and ends here. Parts after the
    // third are pixel data and are not looked at.
    if (header.size() < 4 || (header[0] != "P5" && header[0] != "P6")) {
        return std::nullopt;
    }
    const QList<QByteArray> size = header[1].split(' ');
    if (size.size() != 2 || header[2] != "255") {
        return std::nullopt;
    }
    Decoded decoded{size[0].toInt(), size[1].toInt(), header[0] == "P5" ? 1 : 3, {}};
    // The 3 counts the line breaks after the header lines: for "P6", "203 157" and "255" the
    // samples start at 2 + 7 + 3 + 3 = 15.
    const qsizetype start = header[0].size() + header[1].size() + header[2].size() + 3;
    decoded.samples = pnm.mid(start);
    // A short or overlong sample block is refused here, so that region can compute its offsets
    // from the size alone.
    if (decoded.samples.size() != qsizetype(decoded.width) * decoded.height * decoded.bands) {
        return std::nullopt;
    }
    return decoded;
}

QByteArray region(const Decoded &picture, int x, int y, int width, int height)
{
    QByteArray samples;
    const qsizetype rowBytes = qsizetype(width) * picture.bands;
    samples.reserve(rowBytes * height);
    for (int row = y; row < y + height; ++row) {
        // Rows lie back to back without padding, so a pixel's offset is (row * width + x) * bands.
        samples.append(picture.samples.mid((qsizetype(row) * picture.width + x) * picture.bands, rowBytes));
    }
    return samples;
}

} // namespace JPEGCropFixtures
