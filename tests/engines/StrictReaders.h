#pragma once

#include <QStringList>

// Readers the application does not use itself (libpng, libjpeg, MuPDF, Pillow, a full ffmpeg
// decode, …), chosen by each file's type. Our own libraries are lenient: a file only they can
// open is not a file people can use.
namespace StrictReaders {

// Every complaint the readers have about the files, one line each; empty when all open cleanly.
QStringList complaints(const QStringList &paths);

} // namespace StrictReaders
