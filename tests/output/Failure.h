#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <exception>

// What an operation threw, as text a test can compare: "none", "Cancelled",
// "ConversionError: <sentence>", "SystemError" or "other".
QString failureText(std::exception_ptr failure);

template<typename Work>
QString failureOf(Work &&work)
{
    try {
        work();
        return failureText(nullptr);
    } catch (...) {
        return failureText(std::current_exception());
    }
}

// Runs the task to its end in a nested event loop and returns what it threw. QCoro::waitFor alone
// never returns when the task throws.
QString failureOfTask(QCoro::Task<void> task);
