#pragma once

#include "FileDescriptor.h"

#include <qpdf/InputSource.hh>
#include <string>
#include <vector>

// A PDF that qpdf reads through the descriptor it was opened with, so the file checked to be a
// regular file is the very one read. qpdf seeks to every object and reads it a few bytes at a
// time; through stdio each of those seeks and reads is a system call. Here the file is read in
// windows with pread and the current window is kept, so most seeks and reads are a copy from
// memory, and only the window is held, whatever the size of the file. The size is taken when the
// file is opened; a file that is cut short while it is read ends where it was cut.
class PDFSourceFile : public InputSource
{
public:
    // The bytes read at once; larger reads go straight into the caller's buffer.
    static constexpr size_t kWindowBytes = 256 * 1024;

    // `name` is what qpdf's messages call the file.
    PDFSourceFile(FileDescriptor file, std::string name);

    qpdf_offset_t findAndSkipNextEOL() override;
    std::string const &getName() const override;
    qpdf_offset_t tell() override;
    void seek(qpdf_offset_t offset, int whence) override;
    void rewind() override;
    size_t read(char *into, size_t length) override;
    void unreadCh(char ch) override;

private:
    // Makes the window hold the byte at `offset`; false at the end of the file.
    bool load(qpdf_offset_t offset);
    // Reads up to `length` bytes at `offset` from the file itself; throws QPDFExc on an error.
    size_t readAt(qpdf_offset_t offset, char *into, size_t length);

    FileDescriptor m_file;
    std::string m_name;
    qpdf_offset_t m_size = 0;
    qpdf_offset_t m_position = 0;
    std::vector<char> m_window;
    qpdf_offset_t m_windowStart = 0;
    size_t m_windowLength = 0;
};
