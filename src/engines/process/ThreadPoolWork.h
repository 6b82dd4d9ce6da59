#pragma once

#include "ConversionError.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <functional>
#include <optional>
#include <stop_token>
#include <type_traits>

// Runs blocking engine work (photo, PDF, and the ffmpeg lookups and conversions) on the thread
// pool and hands back its value, or rethrows the very exception it threw (the pool would otherwise
// wrap it in QUnhandledException), so callers catch ConversionError, SystemError and Cancelled
// exactly as if the work had run in place.
namespace ThreadPoolWork {

// Passes a progress value on when the caller asked for progress.
inline void report(const std::function<void(double)> &onProgress, double value)
{
    if (onProgress) {
        onProgress(value);
    }
}

// The cancellation check of the photo and PDF engines: a stop unwinds the work with Cancelled.
inline void throwIfStopped(const std::stop_token &stop)
{
    if (stop.stop_requested()) {
        throw Cancelled();
    }
}

template<typename T>
struct Finished
{
    std::optional<T> value;
    std::exception_ptr error;
};

template<typename T>
QCoro::Task<T> finished(QFuture<Finished<T>> future)
{
    Finished<T> result = co_await future;
    if (result.error) {
        std::rethrow_exception(result.error);
    }
    co_return std::move(*result.value);
}

// The work is started here, outside any coroutine, so it is owned by the pool's task alone and
// the coroutine frame holds nothing but the future.
template<typename Work>
QCoro::Task<std::invoke_result_t<Work &>> run(Work work)
{
    using T = std::invoke_result_t<Work &>;
    return finished<T>(QtConcurrent::run([work = std::move(work)]() mutable {
        Finished<T> result;
        try {
            result.value.emplace(work());
        } catch (...) {
            result.error = std::current_exception();
        }
        return result;
    }));
}

} // namespace ThreadPoolWork
