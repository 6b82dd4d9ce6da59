/*
 * Sets exiv2's global log handler and XMP lock callback once, however many threads ask for it
 * together.
 */
#include "Exiv2Library.h"

#include <QLoggingCategory>
#include <exiv2/exiv2.hpp>
#include <mutex>

Q_DECLARE_LOGGING_CATEGORY(lcImageCodec)

namespace Exiv2Library {

namespace {

std::recursive_mutex &toolkitLock()
{
    // Recursive, so a thread already holding the lock can take it again without deadlock.
    static std::recursive_mutex lock;
    return lock;
}

void lockToolkit(void *, bool lock)
{
    if (lock) {
        toolkitLock().lock();
    } else {
        toolkitLock().unlock();
    }
}

void logMessage(int, const char *message)
{
    qCDebug(lcImageCodec, "exiv2: %s", message);
}

} // namespace

void initialise()
{
    static std::once_flag once;
    // Concurrent callers wait here until the setup has ended.
    std::call_once(once, [] {
        Exiv2::LogMsg::setHandler(logMessage);
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::warn);
        Exiv2::XmpParser::initialize(lockToolkit, nullptr);
    });
}

} // namespace Exiv2Library
