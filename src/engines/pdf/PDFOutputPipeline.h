#pragma once

#include "OutputIO.h"

#include <QByteArray>
#include <QString>
#include <qpdf/Pipeline.hh>

// The end of qpdf's writer: gathers the many small pieces it writes into large writes of a hidden
// output (OutputIO::OutputStream), so the output is put on the disk while it is still being
// written. qpdf calls finish() whenever a part of its output is complete, so finish() only hands
// on what is gathered; close() ends the file once the writer is done. Throws
// OutputIO::WriteError.
class PDFOutputPipeline : public Pipeline
{
public:
    static constexpr qsizetype kBufferBytes = 1024 * 1024;

    explicit PDFOutputPipeline(const QString &temporary);

    void write(unsigned char const *data, size_t length) override;
    void finish() override;
    void close();

private:
    void flush();

    OutputIO::OutputStream m_stream;
    QByteArray m_buffer;
};
