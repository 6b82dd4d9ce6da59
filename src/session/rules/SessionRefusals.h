#pragma once

#include "OutputFormat.h"
#include "SessionParts.h"
#include "WorkTask.h"

#include <QString>
#include <optional>

// The sentences a session answers with when it is asked for something it cannot do. The
// assistant's tools and the command line both refuse with these, so the two doors never word a
// refusal apart, and a new rule reaches both at once.
namespace SessionRefusals {

// Why `task` cannot be opened on the list as it is; none when it can.
std::optional<QString> task(const SessionParts &parts, WorkTask task);
// Why `format` is no output type for the session's kind; none when it is, or the list is empty.
std::optional<QString> format(const SessionParts &parts, OutputFormat format);
// Why a crop cannot be chosen for the session's kind; none when it can.
std::optional<QString> crop(const SessionParts &parts);
// Why Convert cannot be pressed now for the open task.
QString notReady(const SessionParts &parts);
// Why a path cannot be added; none when something is there to walk.
std::optional<QString> path(const QString &path);

} // namespace SessionRefusals
