/*
 * Sorts a caught exception into a stop or a failure, and turns a failure into the sentence to
 * show.
 */
#include "RunFailure.h"

#include "ConversionError.h"
#include "FFmpegWorkspace.h"

namespace RunFailure {

bool isCancellation(const std::exception_ptr &failure)
{
    return FFmpegWorkspace::isCancellation(failure);
}

Phrase text(const std::exception_ptr &failure)
{
    try {
        // Rethrowing lets the handlers pick by type; the specific ones must stand before
        // std::exception, which would otherwise take their errors. The pointer must not be null.
        std::rethrow_exception(failure);
    } catch (const ConversionError &error) {
        return error.description();
    } catch (const SystemError &error) {
        return Phrase::verbatim(error.description());
    } catch (const std::exception &error) {
        return Phrase::verbatim(QString::fromUtf8(error.what()));
    } catch (...) {
        return Phrase::text("RowMessage", QT_TRANSLATE_NOOP("RowMessage", "Could not convert this file."));
    }
}

} // namespace RunFailure
