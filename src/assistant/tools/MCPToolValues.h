#pragma once

#include "OutputFormat.h"
#include "PhotoCrop.h"
#include "SizeUnit.h"
#include "WorkTask.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// Readers of a tool call's arguments. Assistants are loose about JSON types, so numbers and
// booleans are also taken as strings; an unusable value reads as absent.
namespace MCPArguments {
// A string, trimmed; an empty result is absent.
std::optional<QString> string(const QJsonObject &arguments, const QString &key);
// "paths" as a list of strings or one string, else "path" as one string; entries trimmed and
// empty ones dropped. A list with any non-string element, or nothing left, is absent.
std::optional<QStringList> paths(const QJsonObject &arguments);
// A JSON number, or a string holding a decimal number.
std::optional<double> number(const QJsonObject &arguments, const QString &key);
// A JSON boolean, or one of "true", "yes", "1", "false", "no", "0" in any case.
std::optional<bool> boolean(const QJsonObject &arguments, const QString &key);
} // namespace MCPArguments

// Parsers for the loosely spelled values assistants send; none for an unrecognised text.
namespace MCPValues {
// `text` trimmed, lower-cased and stripped of blanks, "_" and "-".
QString normalizedTask(const QString &text);
// Never imagesToPDF: one PDF from photos is asked for as convert with the PDF type.
std::optional<WorkTask> task(const QString &text);
// Whether the text asks for one PDF made from photos ("pdf", "toPDF", "imagesToPDF").
bool isPhotoPDFRequest(const QString &text);
// The ids choose_task takes: every task some menu offers, in the order the tasks are declared.
QStringList taskIds();
std::optional<OutputFormat> outputFormat(const QString &text);
std::optional<PhotoCrop> crop(const QString &text);
std::optional<SizeUnit> unit(const QString &text);
} // namespace MCPValues
