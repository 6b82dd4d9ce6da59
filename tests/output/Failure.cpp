/*
 * Turns a thrown exception into a short fixed text, first carrying it out of a coroutine as an
 * ordinary value when the work is a task.
 */
#include "Failure.h"

#include "ConversionError.h"

namespace {

// A task cannot carry a bare exception_ptr as its value.
struct Caught
{
    // Null when the task ended without throwing.
    std::exception_ptr failure;
};

QCoro::Task<Caught> caught(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        co_return Caught{std::current_exception()};
    }
    co_return Caught{};
}

} // namespace

QString failureText(std::exception_ptr failure)
{
    if (!failure) {
        return QStringLiteral("none");
    }
    try {
        // An exception_ptr does not reveal its type, so it is thrown again and sorted by the
        // handlers.
        std::rethrow_exception(failure);
    } catch (const Cancelled &) {
        return QStringLiteral("Cancelled");
    } catch (const ConversionError &error) {
        return QStringLiteral("ConversionError: ") + error.errorDescription();
    } catch (const SystemError &) {
        return QStringLiteral("SystemError");
    } catch (...) {
        return QStringLiteral("other");
    }
}

QString failureOfTask(QCoro::Task<void> task)
{
    return failureText(QCoro::waitFor(caught(std::move(task))).failure);
}
