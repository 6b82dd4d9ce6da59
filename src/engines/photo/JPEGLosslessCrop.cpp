/*
 * Crops a JPEG without decoding it to pixels. cropped() inspects the header, turns the requested
 * crop into a rectangle whose corner lies on the MCU grid, and takes one of two paths: a
 * progressive picture goes through temporary files to the external jpegtran program, a baseline
 * one is re-packed in this process. There parseBaseline splits the data into segments, Huffman
 * tables and entropy-coded bits, and rewrite drives a ScanRecoder, which reads through a BitReader
 * and writes the kept blocks through a BitWriter. An empty optional means no lossless crop was
 * made; damage found while parsing or re-packing throws.
 */
#include "JPEGLosslessCrop.h"

#include "AppPaths.h"
#include "ConversionError.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. runChild passes it on, so the child inherits our
// environment.
extern char **environ;

namespace JPEGLosslessCrop {

namespace {

// The pointer is valid only while `data` lives and is not modified. Unsigned bytes matter here:
// marker comparisons and shifts would go wrong with a signed char.
const uchar *bytesOf(const QByteArray &data)
{
    return reinterpret_cast<const uchar *>(data.constData());
}

// The caller must have checked that two bytes are there. For example, 0x01 0x2C gives 300.
int readBigEndian16(const uchar *p)
{
    return (int(p[0]) << 8) | int(p[1]);
}

// The common exit for malformed data and failed helper runs. Being noreturn, it lets callers go on
// as if the checked condition held.
[[noreturn]] void fail()
{
    throw ConversionError::encodeFailed(QT_TRANSLATE_NOOP("ConversionError", "Could not crop the photo."));
}

void throwIfStopped(const std::stop_token &stop)
{
    if (stop.stop_requested()) {
        throw Cancelled();
    }
}

// These eight markers stand alone, with no length field after them, so the segment loops must step
// over them without reading one.
bool isRestartMarker(uchar marker)
{
    return marker >= 0xD0 && marker <= 0xD7;
}

// Moves `pos` past the next 0xFF and any fill bytes after it; the marker byte is then at `pos`.
bool seekMarker(const uchar *bytes, qsizetype size, qsizetype &pos)
{
    // Bytes that belong to no segment are passed over rather than treated as an error.
    while (pos < size && bytes[pos] != 0xFF) {
        ++pos;
    }
    while (pos < size && bytes[pos] == 0xFF) {
        ++pos;
    }
    return pos < size;
}

// Returns false when the frame's precision is not 8 bits; fails on a malformed header.
bool parseFrame(const QByteArray &payload, Image &image)
{
    const uchar *p = bytesOf(payload);
    const qsizetype size = payload.size();
    // The payload starts with its own two length bytes, so precision is at 2, height at 3, width
    // at 5 and the component count at 7.
    if (size < 8) {
        fail();
    }
    image.precision = p[2];
    image.height = readBigEndian16(p + 3);
    image.width = readBigEndian16(p + 5);
    const int count = p[7];
    // Three bytes follow per component, so three components need 8 + 9 = 17 bytes. The zero checks
    // also protect the later divisions and the MCU counts.
    if (image.width == 0 || image.height == 0 || count == 0 || size < 8 + 3 * count) {
        fail();
    }
    image.components.clear();
    for (int i = 0; i < count; ++i) {
        const int sampling = p[9 + 3 * i];
        // The high four bits are the horizontal factor and the low four the vertical one. A value
        // below 16 has a horizontal factor of zero, which would give a component without blocks.
        if (sampling < 16 || (sampling & 0x0F) == 0) {
            fail();
        }
        image.components.push_back(Component{p[8 + 3 * i], sampling >> 4, sampling & 0x0F, p[10 + 3 * i]});
    }
    return image.precision == 8;
}

// Assigns canonical Huffman codes: codes of one length count upwards, and the next length
// continues from the doubled value. With two codes of length 2 and one of length 3, the codes are
// 00, 01 and 100. The caller guarantees that `symbols` holds `total` entries, the sum of the 16
// counts.
HuffmanTable buildTable(const uchar *counts, const uchar *symbols, int total)
{
    HuffmanTable table;
    table.symbols.assign(symbols, symbols + total);
    // No code is ever at or below -1, so lengths without codes can't match in peekSymbol.
    table.maxCode.fill(-1);
    int code = 0;
    int index = 0;
    for (int length = 1; length <= 16; ++length) {
        // Adding this to a code gives its symbol's index. In the example above, length 3 starts at
        // code 4 with index 2, so the offset is -2 and code 4 finds symbol 2.
        table.valueOffset[length] = index - code;
        for (int i = 0; i < counts[length - 1]; ++i) {
            // A code that does not fit its length means the counts overrun the code space.
            if (code >= (1 << length)) {
                fail();
            }
            const quint8 symbol = symbols[index];
            // The reverse mapping, which writeDC uses for encoding. If a symbol is listed twice,
            // the later code is the one kept.
            table.codes[symbol] = HuffmanTable::Code{quint16(code), quint8(length)};
            if (length <= HuffmanTable::kLookupBits) {
                const int spread = HuffmanTable::kLookupBits - length;
                // A short code fills every slot that begins with it, whatever bits follow, so a
                // single lookup decodes it. Since the length is at least 1, a filled entry is
                // never 0, and peekSymbol can take 0 to mean that no short code matches.
                for (int fill = 0; fill < (1 << spread); ++fill) {
                    table.lookup[(code << spread) | fill] = quint16((length << 8) | symbol);
                }
            }
            ++code;
            ++index;
        }
        if (counts[length - 1] > 0) {
            table.maxCode[length] = code - 1;
        }
        code <<= 1;
    }
    return table;
}

// Reads entropy-coded bits most significant first, turning 0xFF 0x00 into the data byte 0xFF
// and stopping in front of any other marker. Bits past that point read as zeros but may not be
// consumed: asking for them fails.
class BitReader
{
public:
    BitReader(const uchar *begin, const uchar *end)
        : m_pos(begin)
        , m_end(end)
    {}

    void fill()
    {
        // At 56 bits or fewer there is room for one more whole byte. Unless the data ends or a
        // marker comes up, a refill leaves at least 57 bits.
        while (m_count <= 56) {
            if (m_pos >= m_end) {
                return;
            }
            const uchar byte = *m_pos;
            if (byte == 0xFF) {
                // The marker itself stays unread for restart() to check, and the bits of the next
                // interval can't leak into this one.
                if (m_end - m_pos < 2 || m_pos[1] != 0x00) {
                    return;
                }
                m_pos += 2;
            } else {
                ++m_pos;
            }
            m_buffer |= quint64(byte) << (56 - m_count);
            m_count += 8;
        }
    }

    // The symbol of the next code and the code's length, without consuming it.
    void peekSymbol(const HuffmanTable &table, int &length, int &symbol)
    {
        // One refill here covers the take() that follows as well: a code has at most 16 bits and
        // its extra bits number at most 15, together 31.
        if (m_count < 32) {
            fill();
        }
        const quint16 entry = table.lookup[m_buffer >> (64 - HuffmanTable::kLookupBits)];
        if (entry != 0) {
            length = entry >> 8;
            symbol = entry & 0xFF;
            return;
        }
        // The top 16 bits hold the longest possible code. Each step compares one bit more of them
        // with the largest code of that length.
        const qint32 bits16 = qint32(m_buffer >> 48);
        for (int l = HuffmanTable::kLookupBits + 1; l <= 16; ++l) {
            const qint32 code = bits16 >> (16 - l);
            if (code <= table.maxCode[l]) {
                const qint64 index = qint64(code) + table.valueOffset[l];
                // Damaged data can produce a value that is no real code of this length, so the
                // index is checked before the symbol is read.
                if (index < 0 || index >= qint64(table.symbols.size())) {
                    fail();
                }
                length = l;
                symbol = table.symbols[size_t(index)];
                return;
            }
        }
        // The code leads nowhere in the tree.
        fail();
    }

    // Consumes `n` bits (1…32) and returns them.
    quint32 take(int n)
    {
        // peekSymbol may have matched on the zeros past the end of the data. This is where such a
        // code is rejected, because its bits were never loaded.
        if (n > m_count) {
            fail();
        }
        // The unread bits sit at the top of the buffer. `n` must not be 0, as a shift by 64 is
        // undefined; callers meet this because a code is at least one bit long.
        const quint32 bits = quint32(m_buffer >> (64 - n));
        m_buffer <<= n;
        m_count -= n;
        return bits;
    }

    // Drops the padding bits of an interval and reads the restart marker that must follow.
    void restart(int expected)
    {
        // Padding only fills up the last byte, so fewer than 8 bits may be left. A whole byte left
        // over means the interval held more data than its MCUs used.
        if (m_count >= 8) {
            fail();
        }
        m_buffer = 0;
        m_count = 0;
        if (m_pos >= m_end || *m_pos != 0xFF) {
            fail();
        }
        // A marker may be preceded by any number of 0xFF fill bytes.
        while (m_pos < m_end && *m_pos == 0xFF) {
            ++m_pos;
        }
        if (m_pos >= m_end || *m_pos != 0xD0 + expected) {
            fail();
        }
        ++m_pos;
    }

private:
    const uchar *m_pos;
    const uchar *m_end;
    quint64 m_buffer = 0;
    int m_count = 0;
};

// Packs bits most significant first, writing 0x00 after every 0xFF data byte.
class BitWriter
{
public:
    explicit BitWriter(qsizetype expectedSize)
    {
        // A starting size only, since reserve() grows the storage on demand. The crop normally
        // needs no more room than the scan it came from.
        m_bytes.resize(size_t(std::max<qsizetype>(expectedSize, 0)) + 64);
    }

    // Appends the low `n` bits of `bits` (n at most 32).
    void put(quint32 bits, int n)
    {
        // At most 31 bits are pending on entry, so adding 32 still fits in 64. Bits already
        // written out remain above the pending ones and are cut off by the narrowing casts when
        // bytes are emitted.
        m_buffer = (m_buffer << n) | (quint64(bits) & ((quint64(1) << n) - 1));
        m_count += n;
        if (m_count >= 32) {
            m_count -= 32;
            emitWord(quint32(m_buffer >> m_count));
        }
    }

    // Pads the last byte with 1-bits and writes out everything pending.
    void flush()
    {
        // With 13 bits pending, the padding is 3 and the total becomes 16. A count already on a
        // byte boundary gets none, thanks to the outer remainder.
        const int pad = (8 - m_count % 8) % 8;
        if (pad > 0) {
            put((1u << pad) - 1, pad);
        }
        while (m_count > 0) {
            m_count -= 8;
            emitByte(uchar(m_buffer >> m_count));
        }
    }

    void restartMarker(int n)
    {
        // A marker must start on a byte boundary. It is then stored directly, because emitByte
        // would put a zero after its 0xFF and turn it into data.
        flush();
        reserve(2);
        m_bytes[m_length++] = 0xFF;
        m_bytes[m_length++] = uchar(0xD0 + n);
    }

    const uchar *data() const { return m_bytes.data(); }
    size_t size() const { return m_length; }

private:
    void reserve(size_t extra)
    {
        // Growing by doubling keeps the cost of many small appends low. Pointers from data() are
        // invalid after any growth.
        if (m_length + extra > m_bytes.size()) {
            m_bytes.resize(m_bytes.size() * 2 + extra);
        }
    }

    void emitByte(uchar byte)
    {
        // Room for two bytes, in case this one needs the zero after it.
        reserve(2);
        m_bytes[m_length++] = byte;
        if (byte == 0xFF) {
            m_bytes[m_length++] = 0x00;
        }
    }

    void emitWord(quint32 word)
    {
        // Whether any of the four bytes is 0xFF, tested on all four at once.
        if (((~word - 0x01010101u) & word & 0x80808080u) == 0) {
            reserve(4);
            m_bytes[m_length] = uchar(word >> 24);
            m_bytes[m_length + 1] = uchar(word >> 16);
            m_bytes[m_length + 2] = uchar(word >> 8);
            m_bytes[m_length + 3] = uchar(word);
            m_length += 4;
            return;
        }
        emitByte(uchar(word >> 24));
        emitByte(uchar(word >> 16));
        emitByte(uchar(word >> 8));
        emitByte(uchar(word));
    }

    std::vector<uchar> m_bytes;
    size_t m_length = 0;
    // Pending bits sit at the low end, with `m_count` giving how many of them are valid.
    quint64 m_buffer = 0;
    int m_count = 0;
};

// Walks the MCUs of the first scan in order, tracking each component's DC value, and re-packs
// the MCUs that are kept: their DC differences are coded afresh against the previous kept
// block, and each AC code with its extra bits is copied as read, since the AC table and
// values are unchanged.
class ScanRecoder
{
public:
    // Keeps pointers into the picture's entropy data and tables, so the picture must outlive the
    // recoder and stay unchanged.
    ScanRecoder(const Image &picture, BitWriter &writer)
        : m_reader(bytesOf(picture.entropy), bytesOf(picture.entropy) + picture.entropy.size())
        , m_writer(writer)
    {
        const size_t count = picture.scan.size();
        m_dc.resize(count);
        m_ac.resize(count);
        m_prediction.assign(count, 0);
        m_outputPrediction.assign(count, 0);
        for (size_t i = 0; i < count; ++i) {
            const ScanComponent &component = picture.scan[i];
            // Class 0 holds the DC tables and class 1 the AC tables. A scan that names a table
            // never defined can't be decoded.
            const auto dc = picture.tables.find(HuffmanKey{0, component.dcTable});
            const auto ac = picture.tables.find(HuffmanKey{1, component.acTable});
            if (dc == picture.tables.end() || ac == picture.tables.end()) {
                fail();
            }
            m_dc[i] = &dc->second;
            m_ac[i] = &ac->second;
            // One entry per block, in the order blocks appear in an MCU. Sampling factors of 2×2,
            // 1×1 and 1×1 give 0, 0, 0, 0, 1, 2. A scan with a single component has one block per
            // MCU whatever its factors say.
            const int blocks = picture.scan.size() == 1 ? 1 : component.horizontal * component.vertical;
            m_blockComponent.insert(m_blockComponent.end(), size_t(blocks), int(i));
        }
    }

    void restartInput(int expected)
    {
        m_reader.restart(expected);
        // DC prediction starts again from 0 after a restart marker, for input and output alike.
        // The two are reset separately because their markers fall at different MCUs.
        std::fill(m_prediction.begin(), m_prediction.end(), 0);
    }

    void restartOutput(int n)
    {
        m_writer.restartMarker(n);
        std::fill(m_outputPrediction.begin(), m_outputPrediction.end(), 0);
    }

    // Dropped MCUs must be read as well: codes vary in length, so the next MCU can't be found
    // otherwise, and later DC values build on these.
    template<bool Keep>
    void mcu()
    {
        for (const int component : m_blockComponent) {
            block<Keep>(component);
        }
    }

private:
    template<bool Keep>
    void block(int component)
    {
        int length = 0;
        int symbol = 0;
        m_reader.peekSymbol(*m_dc[size_t(component)], length, symbol);
        if (symbol > 15) {
            fail();
        }
        // Code and extra bits are taken in one go; the extra bits are the low `symbol` bits of the
        // result.
        const quint32 raw = m_reader.take(length + symbol);
        int difference = 0;
        if (symbol > 0) {
            const int bits = int(raw & ((1u << symbol) - 1));
            // A leading 0 bit marks a negative value. With three bits, 101 is 5, while 010 is 2
            // and becomes 2 - 8 + 1 = -5.
            difference = bits < (1 << (symbol - 1)) ? bits - (1 << symbol) + 1 : bits;
        }
        int &prediction = m_prediction[size_t(component)];
        // Damaged data could push the running sum past the range of int, and signed overflow is
        // undefined, so the limit is tested before adding.
        if ((difference > 0 && prediction > INT_MAX - difference) ||
            (difference < 0 && prediction < INT_MIN - difference)) {
            fail();
        }
        prediction += difference;
        if constexpr (Keep) {
            // The reference is the last block written, not the last one read. If that block had DC
            // 30 and this one has 50, 20 is written, however many blocks were dropped in between.
            writeDC(component, qint64(prediction) - m_outputPrediction[size_t(component)]);
            m_outputPrediction[size_t(component)] = prediction;
        }

        const HuffmanTable &ac = *m_ac[size_t(component)];
        // Position 0 is the DC value just handled; the AC values fill 1 to 63.
        int index = 1;
        while (index < 64) {
            m_reader.peekSymbol(ac, length, symbol);
            const int run = symbol >> 4;
            const int size = symbol & 0x0F;
            const quint32 bits = m_reader.take(length + size);
            if constexpr (Keep) {
                m_writer.put(bits, length + size);
            }
            // The symbol says how many zeros to skip and how many bits the next value has. Size 0
            // carries no value: with a run of 15 it stands for 16 zeros, otherwise it ends the
            // block.
            if (size != 0) {
                index += run;
                if (index > 63) {
                    fail();
                }
                ++index;
            } else if (run == 15) {
                index += 16;
            } else {
                break;
            }
        }
    }

    void writeDC(int component, qint64 difference)
    {
        const quint64 magnitude = quint64(difference < 0 ? -difference : difference);
        // The category is the number of bits in the magnitude: 5 is 101 in binary and gives 3.
        // Zero is handled apart because the builtin is undefined for it.
        const int category = magnitude == 0 ? 0 : 64 - __builtin_clzll(magnitude);
        if (category > 15) {
            fail();
        }
        const HuffmanTable::Code code = m_dc[size_t(component)]->codes[size_t(category)];
        // The table is kept as read and may hold only the categories the source needed. Dropping
        // blocks can create a larger jump between neighbours, and without a code for it the crop
        // can't be written.
        if (code.length == 0) {
            fail();
        }
        m_writer.put(code.code, code.length);
        if (category > 0) {
            // The inverse of the decoding in block(): -5 in category 3 is stored as -5 + 8 - 1 =
            // 2, which is 010.
            const qint64 bits = difference < 0 ? difference + (qint64(1) << category) - 1 : difference;
            m_writer.put(quint32(bits), category);
        }
    }

    BitReader m_reader;
    BitWriter &m_writer;
    std::vector<const HuffmanTable *> m_dc;
    std::vector<const HuffmanTable *> m_ac;
    std::vector<int> m_blockComponent;
    std::vector<int> m_prediction;
    // Kept apart from `m_prediction`, because the input and output DC chains diverge as soon as a
    // block is dropped.
    std::vector<int> m_outputPrediction;
};

void appendBigEndian16(QByteArray &out, int value)
{
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
}

// Builds the replacement for the frame segment's payload. Only the dimensions change; precision,
// sampling factors and table numbers must stay, since the copied blocks depend on them.
QByteArray frameHeader(const Image &picture, const PhotoCropBox &rect)
{
    QByteArray header;
    const int count = int(picture.components.size());
    // The length counts its own two bytes but not the marker, in line with the payloads
    // parseBaseline stores. Three components give 17.
    appendBigEndian16(header, 8 + 3 * count);
    header.append(char(picture.precision));
    appendBigEndian16(header, int(rect.height));
    appendBigEndian16(header, int(rect.width));
    header.append(char(count));
    for (const Component &component : picture.components) {
        header.append(char(component.id));
        header.append(char((component.horizontal << 4) | component.vertical));
        header.append(char(component.quantTable));
    }
    return header;
}

// A folder of our own under the temporary folder, removed with everything in it when the
// owner goes out of scope.
class JpegtranFolder
{
public:
    JpegtranFolder()
        : m_path(QDir(QDir::tempPath())
                     .filePath(QStringLiteral("brevlin-jpegtran-") +
                               QUuid::createUuid().toString(QUuid::WithoutBraces)))
    {
        if (!QDir().mkpath(m_path)) {
            fail();
        }
    }
    ~JpegtranFolder() { QDir(m_path).removeRecursively(); }
    // A copy would remove the folder while the other object still uses it.
    JpegtranFolder(const JpegtranFolder &) = delete;
    JpegtranFolder &operator=(const JpegtranFolder &) = delete;

    QString filePath(const QString &name) const { return QDir(m_path).filePath(name); }

private:
    QString m_path;
};

// Runs a program with an explicit argument list (no shell), its standard streams on /dev/null,
// and waits for it. Returns whether it exited with status 0; a stop request kills it and
// throws Cancelled.
bool runChild(const QString &program, const QStringList &arguments, const std::stop_token &stop)
{
    // `argv` points into these arrays, so the list is completed first and must live until
    // posix_spawn returns.
    std::vector<QByteArray> encoded;
    encoded.push_back(QFile::encodeName(program));
    for (const QString &argument : arguments) {
        encoded.push_back(QFile::encodeName(argument));
    }
    std::vector<char *> argv;
    for (QByteArray &argument : encoded) {
        argv.push_back(argument.data());
    }
    // The argument list has to end with a null pointer.
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return false;
    }

    // The child is killed only while it is still unreaped, so its pid cannot have been reused.
    std::mutex guard;
    bool reaped = false;
    int status = 0;
    {
        // If stop was requested before this point, the callback runs right here in the
        // constructor. `guard` must therefore not be held yet.
        std::stop_callback onStop(stop, [&] {
            const std::lock_guard<std::mutex> lock(guard);
            if (!reaped) {
                ::kill(pid, SIGKILL);
            }
        });
        siginfo_t info;
        // WNOWAIT waits for the exit but leaves the child unreaped, which keeps its pid taken. The
        // wait runs without the lock, so the callback can still kill a child that is running.
        while (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) == -1 && errno == EINTR) {
        }
        // Declared after `onStop` and so released before it is destroyed. The callback's
        // destructor waits for a callback running on another thread, which may itself be waiting
        // for this lock.
        const std::lock_guard<std::mutex> lock(guard);
        while (::waitpid(pid, &status, 0) == -1 && errno == EINTR) {
        }
        reaped = true;
    }
    // Comes before the status is read, because a killed child would otherwise be reported as an
    // ordinary failure.
    throwIfStopped(stop);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// The bundled locations are listed ahead of the system one.
QStringList defaultJpegtranCandidates()
{
    QStringList candidates = AppPaths::bundledHelperCandidates(QStringLiteral("jpegtran"));
    candidates.append(QStringLiteral("/usr/bin/jpegtran"));
    return candidates;
}

// cropProgressive treats an empty result as having no usable program and fails.
QString jpegtranURL(const QStringList &candidates)
{
    return AppPaths::firstExecutable(candidates);
}

std::optional<QByteArray> cropped(const QByteArray &data, PhotoCrop crop, std::stop_token stop,
                                  const QStringList &jpegtranCandidates)
{
    if (crop == PhotoCrop::off) {
        return std::nullopt;
    }
    const std::optional<Inspection> inspection = inspect(data);
    // Neither a baseline nor a progressive frame header was found, so neither path applies.
    if (!inspection) {
        return std::nullopt;
    }
    const std::optional<PhotoCropBox> box = crop.box(inspection->width, inspection->height);
    if (!box) {
        return data;
    }
    throwIfStopped(stop);
    if (inspection->progressive) {
        return cropProgressive(
            data,
            aligned(*box, inspection->width, inspection->height, inspection->mcuWidth, inspection->mcuHeight),
            stop, jpegtranCandidates);
    }
    const std::optional<Image> picture = parseBaseline(data);
    if (!picture) {
        return std::nullopt;
    }
    const PhotoCropBox rect =
        aligned(*box, picture->width, picture->height, picture->mcuWidth, picture->mcuHeight);
    // The parsed picture already matches the rectangle, so the input is handed back and no
    // re-packing is needed.
    if (rect == PhotoCropBox{0, 0, picture->width, picture->height}) {
        return data;
    }
    return rewrite(*picture, rect, stop);
}

// Reads no further than the first usable frame header, so it is cheap and never touches the
// entropy-coded data. Broken input gives an empty result here, where parseBaseline would throw.
std::optional<Inspection> inspect(const QByteArray &data)
{
    const uchar *bytes = bytesOf(data);
    const qsizetype size = data.size();
    if (size < 7 || bytes[0] != 0xFF || bytes[1] != 0xD8) {
        return std::nullopt;
    }
    qsizetype pos = 2;
    while (seekMarker(bytes, size, pos)) {
        const uchar marker = bytes[pos++];
        // The end of the picture or the start of a scan came before any frame header.
        if (marker == 0xD9 || marker == 0xDA) {
            return std::nullopt;
        }
        if (isRestartMarker(marker)) {
            continue;
        }
        if (size - pos < 2) {
            return std::nullopt;
        }
        const int length = readBigEndian16(bytes + pos);
        // The length includes its own two bytes, so less than 2 is impossible. Checking it against
        // the remaining data keeps the reads below inside the buffer.
        if (length < 2 || length > size - pos) {
            return std::nullopt;
        }
        if ((marker == 0xC0 || marker == 0xC1 || marker == 0xC2) && length > 7) {
            const int height = readBigEndian16(bytes + pos + 3);
            const int width = readBigEndian16(bytes + pos + 5);
            if (width != 0 && height != 0) {
                Inspection inspection{width, height, marker == 0xC2};
                const int count = bytes[pos + 7];
                // With one component the MCU is a single block, so its sampling factors are
                // ignored. With several, the largest factors decide: 2×2 gives an MCU of 16×16
                // pixels.
                if (count > 1 && length >= 8 + 3 * count) {
                    int maxHorizontal = 1;
                    int maxVertical = 1;
                    for (int i = 0; i < count; ++i) {
                        const int sampling = bytes[pos + 9 + 3 * i];
                        maxHorizontal = std::max(maxHorizontal, sampling >> 4);
                        maxVertical = std::max(maxVertical, sampling & 0x0F);
                    }
                    inspection.mcuWidth = 8 * maxHorizontal;
                    inspection.mcuHeight = 8 * maxVertical;
                }
                return inspection;
            }
        }
        pos += length;
    }
    return std::nullopt;
}

void parseHuffmanTables(const QByteArray &payload, std::map<HuffmanKey, HuffmanTable> &tables)
{
    const uchar *p = bytesOf(payload);
    const qsizetype size = payload.size();
    qsizetype pos = 2;
    // One segment may define several tables back to back. Each starts with a byte for class and
    // number, so 0x11 is AC table 1, followed by 16 counts and then the symbols.
    while (pos < size) {
        if (size - pos < 17) {
            fail();
        }
        const HuffmanKey key{p[pos] >> 4, p[pos] & 0x0F};
        const uchar *counts = p + pos + 1;
        int total = 0;
        for (int i = 0; i < 16; ++i) {
            total += counts[i];
        }
        pos += 17;
        if (size - pos < total) {
            fail();
        }
        // A table defined again replaces the earlier one. parseBaseline stops at the first scan,
        // so what remains are the definitions in force there.
        tables[key] = buildTable(counts, p + pos, total);
        pos += total;
    }
}

// Gives an empty result for JPEG kinds that can't be re-packed here and throws for damaged ones.
// The segments before the scan are stored unchanged and in order, so that rewrite can copy them
// back.
std::optional<Image> parseBaseline(const QByteArray &data)
{
    const uchar *bytes = bytesOf(data);
    const qsizetype size = data.size();
    if (size < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8) {
        return std::nullopt;
    }
    Image image;
    qsizetype pos = 2;
    for (;;) {
        if (!seekMarker(bytes, size, pos)) {
            fail();
        }
        const uchar marker = bytes[pos++];
        if (marker == 0xD9) {
            return std::nullopt;
        }
        if (isRestartMarker(marker)) {
            continue;
        }
        if (size - pos < 2) {
            fail();
        }
        const int length = readBigEndian16(bytes + pos);
        if (length < 2 || length > size - pos) {
            fail();
        }
        // The stored payload includes the length bytes, which lets rewrite write a segment as
        // marker plus payload.
        const QByteArray payload = data.mid(pos, length);
        pos += length;
        if (marker == 0xDA) {
            image.sosPayload = payload;
            break;
        }
        image.segments.push_back(Segment{marker, payload});
        if (marker == 0xC0 || marker == 0xC1) {
            // One frame per picture: a second header would contradict the first.
            if (image.sofIndex >= 0) {
                fail();
            }
            if (!parseFrame(payload, image)) {
                return std::nullopt;
            }
            // Remembers which segment rewrite must replace with the new dimensions.
            image.sofIndex = int(image.segments.size()) - 1;
        } else if (marker == 0xC2 || marker == 0xC3 || (marker >= 0xC5 && marker <= 0xCF)) {
            return std::nullopt;
        } else if (marker == 0xDD) {
            if (payload.size() >= 4) {
                image.restartInterval = readBigEndian16(bytesOf(payload) + 2);
            }
        } else if (marker == 0xC4) {
            parseHuffmanTables(payload, image.tables);
        }
    }

    if (image.sofIndex < 0) {
        fail();
    }
    const uchar *sos = bytesOf(image.sosPayload);
    const qsizetype sosSize = image.sosPayload.size();
    if (sosSize < 3) {
        fail();
    }
    const int scanCount = sos[2];
    if (sosSize < 6 + 2 * scanCount) {
        fail();
    }
    // Each entry pairs a component id with its table numbers, DC in the high four bits and AC in
    // the low four. The sampling factors are copied from the frame so that ScanRecoder needs only
    // this list.
    for (int i = 0; i < scanCount; ++i) {
        const int id = sos[3 + 2 * i];
        const auto component = std::find_if(image.components.begin(), image.components.end(),
                                            [id](const Component &c) { return c.id == id; });
        if (component == image.components.end()) {
            fail();
        }
        const int tables = sos[4 + 2 * i];
        image.scan.push_back(
            ScanComponent{id, tables >> 4, tables & 0x0F, component->horizontal, component->vertical});
    }
    // A sequential scan covers coefficients 0 to 63 at full precision. Other values mean that the
    // blocks are spread over several scans.
    if (sos[3 + 2 * scanCount] != 0 || sos[4 + 2 * scanCount] != 63 || sos[5 + 2 * scanCount] != 0) {
        return std::nullopt;
    }
    // A scan that leaves out components needs further scans, which are not re-packed here; the
    // crop would lose those components.
    if (scanCount != int(image.components.size())) {
        return std::nullopt;
    }

    qsizetype end = pos;
    for (;;) {
        const void *found = std::memchr(bytes + end, 0xFF, size_t(size - end));
        if (!found) {
            fail();
        }
        end = static_cast<const uchar *>(found) - bytes;
        if (size - end < 2) {
            fail();
        }
        const uchar next = bytes[end + 1];
        if (next == 0xD9) {
            break;
        }
        // A stuffed zero or a restart marker belongs to the scan and is stepped over whole.
        // Otherwise only one byte is skipped: in FF FF D9 the second 0xFF begins the end marker
        // and must be looked at again.
        end += (next == 0x00 || isRestartMarker(next)) ? 2 : 1;
    }
    image.entropy = data.mid(pos, end - pos);

    int maxHorizontal = 1;
    int maxVertical = 1;
    for (const Component &component : image.components) {
        maxHorizontal = std::max(maxHorizontal, component.horizontal);
        maxVertical = std::max(maxVertical, component.vertical);
    }
    if (image.scan.size() == 1) {
        // A scan of one component is not interleaved: its MCU is a single block.
        image.mcuWidth = 8;
        image.mcuHeight = 8;
        image.blocksPerMCU = 1;
    } else {
        image.mcuWidth = 8 * maxHorizontal;
        image.mcuHeight = 8 * maxVertical;
        image.blocksPerMCU = 0;
        for (const ScanComponent &component : image.scan) {
            image.blocksPerMCU += component.horizontal * component.vertical;
        }
    }
    // Rounded up, because MCUs at the edge are stored whole. A width of 1001 with 16-pixel MCUs
    // gives 63 across, the last one only partly visible.
    image.mcusAcross = (image.width + image.mcuWidth - 1) / image.mcuWidth;
    image.mcuRows = (image.height + image.mcuHeight - 1) / image.mcuHeight;
    return image;
}

// Moves the corner up and left to the grid but does not lengthen the sides. With 16-pixel MCUs, a
// start of 21 and a length of 100 in a width of 200 become 16 and 100, so the far edge moves from
// 121 to 116.
PhotoCropBox aligned(const PhotoCropBox &box, qint64 width, qint64 height, qint64 mcuWidth, qint64 mcuHeight)
{
    const auto onGrid = [](qint64 start, qint64 length, qint64 limit, qint64 unit) {
        // Clamping to the last pixel before rounding keeps the start inside the picture, even for
        // a box that lies wholly outside it.
        const qint64 first = std::clamp<qint64>(start, 0, std::max<qint64>(limit - 1, 0)) / unit * unit;
        return std::pair{first, std::clamp<qint64>(length, 1, std::max<qint64>(limit - first, 1))};
    };
    const auto [x, w] = onGrid(box.x, box.width, width, mcuWidth);
    const auto [y, h] = onGrid(box.y, box.height, height, mcuHeight);
    return PhotoCropBox{x, y, w, h};
}

QByteArray rewrite(const Image &picture, const PhotoCropBox &rect, std::stop_token stop)
{
    // The rectangle must start on the MCU grid and lie inside the picture.
    if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 || rect.x % picture.mcuWidth != 0 ||
        rect.y % picture.mcuHeight != 0 || rect.x + rect.width > picture.width ||
        rect.y + rect.height > picture.height) {
        fail();
    }
    const qint64 firstColumn = rect.x / picture.mcuWidth;
    // The last MCU may be covered only in part; the new frame dimensions hide the rest. With x 32,
    // width 100 and 16-pixel MCUs, columns 2 to 8 are kept.
    const qint64 lastColumn = (rect.x + rect.width - 1) / picture.mcuWidth;
    const qint64 firstRow = rect.y / picture.mcuHeight;
    const qint64 lastRow = (rect.y + rect.height - 1) / picture.mcuHeight;
    if (lastColumn < firstColumn || lastRow < firstRow || lastColumn >= picture.mcusAcross ||
        lastRow >= picture.mcuRows) {
        fail();
    }

    BitWriter writer(picture.entropy.size());
    ScanRecoder recoder(picture, writer);
    const qint64 interval = picture.restartInterval;
    // `index` counts the MCUs read and `written` those kept. Restart markers follow the first on
    // input and the second on output, because the copied segments still announce the same interval
    // for the smaller picture.
    qint64 index = 0;
    qint64 written = 0;
    int inputRestarts = 0;
    int outputRestarts = 0;
    // Rows below the crop are decoded too, so damage detected there also fails the crop.
    for (qint64 row = 0; row < picture.mcuRows; ++row) {
        throwIfStopped(stop);
        const bool rowKept = row >= firstRow && row <= lastRow;
        for (qint64 column = 0; column < picture.mcusAcross; ++column, ++index) {
            if (interval > 0 && index > 0 && index % interval == 0) {
                recoder.restartInput(inputRestarts);
                // Restart markers number themselves 0 to 7 and then start again.
                inputRestarts = (inputRestarts + 1) % 8;
            }
            if (rowKept && column >= firstColumn && column <= lastColumn) {
                if (interval > 0 && written > 0 && written % interval == 0) {
                    recoder.restartOutput(outputRestarts);
                    outputRestarts = (outputRestarts + 1) % 8;
                }
                recoder.mcu<true>();
                ++written;
            } else {
                recoder.mcu<false>();
            }
        }
    }
    // Must come before the data is read, as up to 31 bits are still pending in the writer.
    writer.flush();

    QByteArray out;
    qsizetype headerSize = 2 + 4 + picture.sosPayload.size() + 2;
    for (const Segment &segment : picture.segments) {
        headerSize += 2 + segment.payload.size();
    }
    out.reserve(headerSize + qsizetype(writer.size()) + 16);
    out.append(char(0xFF));
    out.append(char(0xD8));
    for (size_t i = 0; i < picture.segments.size(); ++i) {
        const Segment &segment = picture.segments[i];
        out.append(char(0xFF));
        out.append(char(segment.marker));
        // Only the frame header differs. Metadata and tables are copied as they were, including
        // any dimensions recorded in the metadata.
        out.append(int(i) == picture.sofIndex ? frameHeader(picture, rect) : segment.payload);
    }
    out.append(char(0xFF));
    out.append(char(0xDA));
    out.append(picture.sosPayload);
    out.append(reinterpret_cast<const char *>(writer.data()), qsizetype(writer.size()));
    out.append(char(0xFF));
    out.append(char(0xD9));
    return out;
}

QByteArray cropProgressive(const QByteArray &data, const PhotoCropBox &box, std::stop_token stop,
                           const QStringList &jpegtranCandidates)
{
    const QString program = jpegtranURL(jpegtranCandidates);
    if (program.isEmpty()) {
        fail();
    }
    // Declared before the files, so it is destroyed after they are closed. Both temporary files
    // disappear on an exception as well.
    const JpegtranFolder folder;
    const QString input = folder.filePath(QStringLiteral("in.jpg"));
    const QString output = folder.filePath(QStringLiteral("out.jpg"));
    {
        QFile file(input);
        // The flush brings out write errors that buffering would hide, such as a full disk. The
        // enclosing block then closes the file before the child reads it.
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.flush()) {
            fail();
        }
    }
    // jpegtran expects width, height and then the corner, so a box of 640 by 480 at 32, 16 becomes
    // `640x480+32+16`.
    const QString geometry =
        QStringLiteral("%1x%2+%3+%4").arg(box.width).arg(box.height).arg(box.x).arg(box.y);
    // Metadata is copied along and the output stays progressive. The program and its arguments
    // reach posix_spawn as a list, so paths with spaces need no quoting.
    const QStringList arguments{QStringLiteral("-copy"),
                                QStringLiteral("all"),
                                QStringLiteral("-progressive"),
                                QStringLiteral("-crop"),
                                geometry,
                                QStringLiteral("-outfile"),
                                output,
                                input};
    if (!runChild(program, arguments, stop)) {
        fail();
    }
    QFile file(output);
    // A zero exit status alone is not relied on; the result file must open as well.
    if (!file.open(QIODevice::ReadOnly)) {
        fail();
    }
    return file.readAll();
}

} // namespace JPEGLosslessCrop
