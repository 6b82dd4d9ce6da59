#pragma once

#include "Phrase.h"

#include <QString>
#include <exception>

// How a run reads what an engine, a renamed copy or a one-file writer threw.
namespace RunFailure {

// A stop: the cancellation signal, or ConversionError::cancelled.
bool isCancellation(const std::exception_ptr &failure);

// The sentence a row shows for any other failure: a ConversionError's own sentence, the
// system's description of a system failure.
Phrase text(const std::exception_ptr &failure);

} // namespace RunFailure
