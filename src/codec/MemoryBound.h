#pragma once

#include <QtGlobal>

// How much memory one file may make the application and its children hold. One file, however its
// header is shaped, must never freeze the desktop: a photo that would need more than decodeBytes()
// to decode whole is refused, and every ffmpeg child runs under childDataBytes().
namespace MemoryBound {

// The ceiling of the photo bound: enough to decode a 100-megapixel photo with room to spare (about
// 300 MB of 8-bit RGB), yet leaving most of an 8 GB laptop to the desktop.
inline constexpr qint64 kPhotoCeiling = 1536LL * 1024 * 1024;

// A quarter of physical memory caps the photo bound on small machines, since the photo, its
// decoder's own buffers and the encoder's copy can be alive together.
inline constexpr int kPhotoShareOfMemory = 4;

// A video encode of 4K material with x264 at its default thread count writes into about 2 GB of
// private memory on a two-core machine and 3.7 GB with sixteen threads, so ffmpeg children get
// 4 GiB, or half of physical memory when that is less, and never less than the photo bound.
inline constexpr qint64 kChildCeiling = 4096LL * 1024 * 1024;

// Physical memory of the machine in bytes, 0 when it cannot be read.
qint64 physicalMemory();

// The photo bound for a machine with `physical` bytes of memory: min(1.5 GiB, physical / 4). An
// unknown size (0) gives the ceiling.
qint64 photoBytesFor(qint64 physical);
// The data limit of an ffmpeg child on such a machine: min(4 GiB, physical / 2), at least the photo
// bound.
qint64 childDataBytesFor(qint64 physical);

// The bounds of this machine, worked out once.
qint64 photoBytes();
qint64 childDataBytes();

} // namespace MemoryBound
