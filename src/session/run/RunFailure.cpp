/*
 * Sorts a captured failure: FFmpegWorkspace decides whether it was a cancellation, while text
 * rethrows it to pick a sentence by its type.
 */
#include "RunFailure.h"

#include "ConversionError.h"
#include "FFmpegWorkspace.h"

namespace RunFailure {

bool isCancellation(const std::exception_ptr &failure)
{
    return FFmpegWorkspace::isCancellation(failure);
}

QString text(const std::exception_ptr &failure)
{
    // The failure must not be null. The std::exception handler comes last of the typed ones, since
    // a broader handler placed first could hide theirs.
    try {
        std::rethrow_exception(failure);
    } catch (const ConversionError &error) {
        return error.errorDescription();
    } catch (const SystemError &error) {
        return error.description();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Could not convert this file.");
    }
}

} // namespace RunFailure
