/*
 * Serves qpdf's reads from a window of the file held in memory. The position is only a number:
 * seek(), rewind() and unreadCh() change it without touching the file, and load() moves the window
 * when a byte outside it is wanted. read() and findAndSkipNextEOL() therefore call load() before
 * they look into the window, and again whenever they reach its end. readAt() does the actual
 * reading and lowers m_size if the file turns out shorter.
 */
#include "PDFSourceFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <qpdf/QPDFExc.hh>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qpdf_offset_t kLookBehind = 4096;

} // namespace

PDFSourceFile::PDFSourceFile(FileDescriptor file, std::string name)
    : m_file(std::move(file))
    , m_name(std::move(name))
{
    struct stat status = {};
    if (!m_file.isOpen() || ::fstat(m_file.get(), &status) != 0) {
        throw QPDFExc(qpdf_e_system, m_name, "", 0, "cannot open the file");
    }
    m_size = status.st_size;
}

size_t PDFSourceFile::readAt(qpdf_offset_t offset, char *into, size_t length)
{
    size_t done = 0;
    while (done < length) {
        // pread may return fewer bytes than asked, so the loop continues from what has arrived; it
        // takes its own offset and leaves the descriptor's position alone.
        const ssize_t got = ::pread(m_file.get(), into + done, length - done, off_t(offset) + off_t(done));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw QPDFExc(qpdf_e_system, m_name, "", offset, std::strerror(errno));
        }
        if (got == 0) {
            // The file is shorter than it was: it ends here now.
            m_size = offset + qpdf_offset_t(done);
            break;
        }
        done += size_t(got);
    }
    return done;
}

bool PDFSourceFile::load(qpdf_offset_t offset)
{
    if (offset >= m_windowStart && offset < m_windowStart + qpdf_offset_t(m_windowLength)) {
        return true;
    }
    if (offset >= m_size) {
        return false;
    }
    m_window.resize(kWindowBytes);
    // A little of what comes before is kept too: qpdf steps back a few bytes now and then.
    m_windowStart = std::max<qpdf_offset_t>(0, offset - kLookBehind) / kLookBehind * kLookBehind;
    m_windowLength = readAt(m_windowStart, m_window.data(),
                            size_t(std::min<qpdf_offset_t>(kWindowBytes, m_size - m_windowStart)));
    // The read may have found the file cut short, so the wanted byte can still be absent.
    return offset < m_windowStart + qpdf_offset_t(m_windowLength);
}

qpdf_offset_t PDFSourceFile::findAndSkipNextEOL()
{
    // The offset of the first end-of-line character from here, with the position moved past the
    // run of \r and \n that starts there; the end of the file when there is none.
    while (load(m_position)) {
        const char *start = m_window.data() + (m_position - m_windowStart);
        const char *end = m_window.data() + m_windowLength;
        const char *found = std::find_if(start, end, [](char c) { return c == '\r' || c == '\n'; });
        m_position += found - start;
        if (found == end) {
            // The position now stands at the window's end, so the next load() brings in the
            // following bytes or ends the search.
            continue;
        }
        const qpdf_offset_t result = m_position;
        // The run may cross into the next window, hence load() for each character. From 0 in
        // "ab\r\n\ncd" the result is 2 and the position ends at 5.
        while (load(m_position)) {
            const char c = m_window[size_t(m_position - m_windowStart)];
            if (c != '\r' && c != '\n') {
                break;
            }
            ++m_position;
        }
        return result;
    }
    m_position = m_size;
    return m_size;
}

std::string const &PDFSourceFile::getName() const
{
    return m_name;
}

qpdf_offset_t PDFSourceFile::tell()
{
    return m_position;
}

void PDFSourceFile::seek(qpdf_offset_t offset, int whence)
{
    qpdf_offset_t target = offset;
    if (whence == SEEK_END) {
        target = m_size + offset;
    } else if (whence == SEEK_CUR) {
        target = m_position + offset;
    } else if (whence != SEEK_SET) {
        throw std::logic_error("PDFSourceFile: unknown seek origin");
    }
    if (target < 0) {
        throw QPDFExc(qpdf_e_system, m_name, "", offset, "seek before the beginning of the file");
    }
    // A target past the end is accepted; read() then returns 0.
    m_position = target;
}

void PDFSourceFile::rewind()
{
    m_position = 0;
}

size_t PDFSourceFile::read(char *into, size_t length)
{
    last_offset = std::min(m_position, m_size);
    if (length == 0 || m_position >= m_size) {
        return 0;
    }
    // A large read that the window does not hold, the data of a big stream, goes straight in.
    const bool inWindow =
        m_position >= m_windowStart && m_position < m_windowStart + qpdf_offset_t(m_windowLength);
    // The direct read leaves the window as it was, so its bytes stay usable for later reads.
    if (!inWindow && length >= kWindowBytes) {
        const size_t got = readAt(
            m_position, into, size_t(std::min<qpdf_offset_t>(qpdf_offset_t(length), m_size - m_position)));
        m_position += qpdf_offset_t(got);
        return got;
    }
    size_t done = 0;
    // Each pass copies up to the window's end. With a window from 0 to 262144, reading 100000
    // bytes at 200000 copies 62144, then 37856 from the next window.
    while (done < length && load(m_position)) {
        const size_t offset = size_t(m_position - m_windowStart);
        const size_t step = std::min(length - done, m_windowLength - offset);
        std::memcpy(into + done, m_window.data() + offset, step);
        done += step;
        m_position += qpdf_offset_t(step);
    }
    return done;
}

void PDFSourceFile::unreadCh(char)
{
    // The character is ignored because the file still holds it; stepping back is enough, and at 0
    // nothing happens.
    if (m_position > 0) {
        --m_position;
    }
}
