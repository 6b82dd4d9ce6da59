#include "PDFCombiner.h"

#include "ConversionError.h"
#include "OutputIO.h"
#include "OutputNaming.h"
#include "PDFOutputPipeline.h"
#include "PDFSourceFile.h"
#include "RegularFile.h"
#include "ThreadPoolWork.h"
#include "XMPLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <variant>
#include <vector>

namespace PDFCombiner {

namespace {

using ThreadPoolWork::report;
using ThreadPoolWork::throwIfStopped;

Phrase couldNotRead(const PDFMergeSource &source)
{
    return ConversionError::unreadableFile(source.fileName).description();
}

// The source opened for copying its pages, or the sentence that says why it cannot be used.
std::variant<std::shared_ptr<QPDF>, Phrase> opened(const PDFMergeSource &source)
{
    // Opened once, and read through that descriptor: the file checked is the file read.
    FileDescriptor file = RegularFile::openForReading(source.url);
    if (!file.isOpen()) {
        return couldNotRead(source);
    }
    const std::shared_ptr<QPDF> document = QPDF::create();
    document->setSuppressWarnings(true);
    try {
        document->processInputSource(
            std::make_shared<PDFSourceFile>(std::move(file), QFile::encodeName(source.url).toStdString()));
    } catch (const QPDFExc &error) {
        if (error.getErrorCode() == qpdf_e_password) {
            return ConversionError::passwordProtected(source.fileName).description();
        }
        return couldNotRead(source);
    } catch (const std::exception &) {
        return couldNotRead(source);
    }
    try {
        if (QPDFPageDocumentHelper(*document).getAllPages().empty()) {
            return couldNotRead(source);
        }
    } catch (const std::exception &) {
        return couldNotRead(source);
    }
    return document;
}

// Appends every page of `from` that can be fetched; returns how many were added.
size_t appendPages(QPDFPageDocumentHelper &merged, QPDF &from)
{
    size_t added = 0;
    std::vector<QPDFPageObjectHelper> pages;
    try {
        pages = QPDFPageDocumentHelper(from).getAllPages();
    } catch (const std::exception &) {
        return 0;
    }
    for (QPDFPageObjectHelper &page : pages) {
        try {
            merged.addPage(page, false);
            ++added;
        } catch (const std::exception &) {
            // A page whose objects cannot be copied is left out; the others still go in.
        }
    }
    return added;
}

// Whether an entry of the document information dictionary says where the document was made.
bool isLocationKey(const std::string &key)
{
    const QString name = QString::fromStdString(key);
    for (const QString &word : {QStringLiteral("gps"), QStringLiteral("location"), QStringLiteral("latitude"),
                                QStringLiteral("longitude")}) {
        if (name.contains(word, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

// Gives the merged document the information dictionary and the XMP metadata of `first`, the first
// document merged, so the result is still found by its title, author and dates. A damaged entry is
// left out rather than failing the merge.
void carryDocumentDetails(QPDF &merged, QPDF &first, bool removeLocation)
{
    try {
        QPDFObjectHandle info = first.getTrailer().getKey("/Info");
        if (info.isDictionary()) {
            if (!info.isIndirect()) {
                info = first.makeIndirectObject(info);
            }
            QPDFObjectHandle copied = merged.copyForeignObject(info);
            if (removeLocation) {
                for (const std::string &key : copied.getKeys()) {
                    if (isLocationKey(key)) {
                        copied.removeKey(key);
                    }
                }
            }
            merged.getTrailer().replaceKey("/Info", copied);
        }
    } catch (const std::exception &) {
    }
    try {
        QPDFObjectHandle metadata = first.getRoot().getKey("/Metadata");
        if (!metadata.isStream()) {
            return;
        }
        if (!removeLocation) {
            merged.getRoot().replaceKey("/Metadata", merged.copyForeignObject(metadata));
            return;
        }
        const std::shared_ptr<Buffer> data = metadata.getStreamData(qpdf_dl_all);
        const QByteArray packet(reinterpret_cast<const char *>(data->getBuffer()),
                                static_cast<qsizetype>(data->getSize()));
        // A packet that cannot be read is not carried: it might hold the very place.
        const std::optional<QByteArray> kept = XMPLocation::withoutLocation(packet);
        if (!kept) {
            return;
        }
        QPDFObjectHandle stream = merged.newStream(std::string(kept->constData(), size_t(kept->size())));
        stream.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
        stream.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
        merged.getRoot().replaceKey("/Metadata", stream);
    } catch (const std::exception &) {
    }
}

ConversionError notCreated()
{
    return ConversionError::encodeFailed(QT_TRANSLATE_NOOP("ConversionError", "The PDF was not created."));
}

} // namespace

PDFMergeResult combineSync(const QList<PDFMergeSource> &sources,
                           const std::optional<QString> &outputDirectory, const QString &fallbackDirectory,
                           const Progress &onProgress, std::stop_token stop, bool removeLocation)
{
    throwIfStopped(stop);
    if (sources.isEmpty()) {
        throw ConversionError::encodeFailed(QT_TRANSLATE_NOOP("ConversionError", "Add a PDF first."));
    }

    const std::shared_ptr<QPDF> merged = QPDF::create();
    merged->setSuppressWarnings(true);
    merged->emptyPDF();
    QPDFPageDocumentHelper mergedPages(*merged);
    // The merged document refers to the pages of its sources until it is written.
    std::vector<std::shared_ptr<QPDF>> keptOpen;
    // The result declares the newest version among the files merged, whose features its pages
    // use, and never one older than 1.4, which brought the metadata stream it carries.
    PDFVersion version(1, 4);
    PDFMergeResult result;

    for (qsizetype i = 0; i < sources.size(); ++i) {
        throwIfStopped(stop);
        report(onProgress, double(i) / double(sources.size()) * 0.8);
        const PDFMergeSource &source = sources[i];
        auto document = opened(source);
        if (const Phrase *message = std::get_if<Phrase>(&document)) {
            result.failures.append({source.id, *message});
            continue;
        }
        const std::shared_ptr<QPDF> &pdf = std::get<std::shared_ptr<QPDF>>(document);
        if (appendPages(mergedPages, *pdf) > 0) {
            if (result.includedIDs.isEmpty()) {
                carryDocumentDetails(*merged, *pdf, removeLocation);
            }
            result.includedIDs.append(source.id);
            version.updateIfGreater(pdf->getVersionAsPDFVersion());
            keptOpen.push_back(pdf);
        } else {
            result.failures.append({source.id, couldNotRead(source)});
        }
    }
    if (result.includedIDs.isEmpty()) {
        result.outputURL = fallbackDirectory;
        return result;
    }

    report(onProgress, 0.9);
    const QString folder = outputDirectory.value_or(fallbackDirectory);
    if (!QDir().mkpath(folder)) {
        throw ConversionError::outputNotWritable();
    }
    const QString url = OutputNaming::uniqueURL(folder, QString::fromLatin1(PDFCombiner::kDocumentName), {});
    const QString temporary = OutputIO::createBeside(url);
    try {
        PDFOutputPipeline output(temporary);
        QPDFWriter writer(*merged);
        writer.setOutputPipeline(&output);
        // Streams the sources already compressed are copied as they are rather than inflated and
        // deflated again: the pages look the same and combining costs little more than copying.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setMinimumPDFVersion(version);
        writer.write();
        output.close();
    } catch (const std::exception &error) {
        OutputIO::discard(temporary);
        if (OutputIO::isOutputWriteFailure(folder, QString::fromUtf8(error.what()))) {
            throw ConversionError::outputNotWritable();
        }
        throw notCreated();
    }
    const QString placed = OutputIO::promote(temporary, url);
    const QFileInfo written(placed);
    if (!written.exists() || written.size() <= 0) {
        throw notCreated();
    }
    result.outputURL = placed;
    result.outputBytes = written.size();
    report(onProgress, 1.0);
    return result;
}

QCoro::Task<PDFMergeResult> combine(QList<PDFMergeSource> sources, std::optional<QString> outputDirectory,
                                    QString fallbackDirectory, Progress onProgress, std::stop_token stop,
                                    bool removeLocation)
{
    return ThreadPoolWork::run([=]() {
        return combineSync(sources, outputDirectory, fallbackDirectory, onProgress, stop, removeLocation);
    });
}

} // namespace PDFCombiner
