/*
 * Gathers small writes in one buffer and passes them to the output stream in the order they came,
 * once the next piece would overflow the buffer, or on finish() or close().
 */
#include "PDFOutputPipeline.h"

PDFOutputPipeline::PDFOutputPipeline(const QString &temporary)
    : Pipeline("combined PDF", nullptr)
    , m_stream(temporary)
{
    m_buffer.reserve(kBufferBytes);
}

void PDFOutputPipeline::write(unsigned char const *data, size_t length)
{
    const auto *bytes = reinterpret_cast<const char *>(data);
    if (qsizetype(length) >= kBufferBytes) {
        // The gathered bytes come earlier in the output, so they must go out before this large
        // piece is appended directly.
        flush();
        m_stream.append(bytes, qint64(length));
        return;
    }
    if (m_buffer.size() + qsizetype(length) > kBufferBytes) {
        flush();
    }
    m_buffer.append(bytes, qsizetype(length));
}

void PDFOutputPipeline::finish()
{
    flush();
}

void PDFOutputPipeline::close()
{
    flush();
    m_stream.close();
}

void PDFOutputPipeline::flush()
{
    if (!m_buffer.isEmpty()) {
        m_stream.append(m_buffer.constData(), m_buffer.size());
        m_buffer.clear();
    }
}
