#pragma once

#include "MediaKind.h"
#include "Phrase.h"

#include <QString>
#include <optional>

// Every notice the session sets, in one place: the sentences the toast shows and the status
// reports, each written once, in English, and marked for the window's translations. A notice
// that asks the person to put something right is an error (isError).
namespace NoticeTexts {

Phrase needTwoFilesToCombine();
Phrase waitForCurrentConversion();
Phrase stillCheckingForDuplicates();
Phrase noDuplicatesFound();
Phrase chooseOutputTypeFirst();
Phrase setTargetSizeOrTurnOff();
Phrase setTargetSize();
Phrase enterBaseName();
Phrase addSubtitleFirst();
Phrase chooseWritableOutputFolder();
Phrase conversionStopped();
Phrase notASubtitle();
Phrase dropSubtitleOnVideo();
// "One subtitle per video. Used NAME."
Phrase oneSubtitlePerVideo(const QString &usedName);

// Whether a notice, read in English, reports something the person must put right: it is one of
// the error sentences above, or begins as "One subtitle per video" does.
bool isError(const QString &english);
// Whether the notice asks for a number in the target size field.
bool asksForTargetSize(const QString &english);

// What intake passed over, each part a count: "2 unsupported files ignored", "3 videos skipped —
// one type at a time", "a.jpg skipped — rename it: its name is not in UTF-8".
Phrase ignoredUnsupported(int count);
Phrase skippedOtherKind(MediaKind kind, int count);
Phrase skippedUndecodableName(const QString &name);
Phrase skippedUndecodableNames(int count);
// The parts of an intake notice, " · " between them.
Phrase intakeParts(const QList<Phrase> &parts);

// What a finished run saved, by what it made.
enum class Saved
{
    files,
    images,
    mp3s,
    onePDF,
};
// "Saved 3 files next to the originals.", "Saved 1 PDF to ~/Out.", and after a stop "Stopped.
// Saved 2 files.". `folder` is the output folder as shown, none when outputs go next to the
// originals.
Phrase saved(Saved what, int count, const std::optional<QString> &folder, bool stopped);
// "2 files skipped — no subtitle added." for addSubtitle, "… already smaller than the target."
// for every other task.
Phrase skippedFiles(int count, bool forSubtitles);
// Items passed over because an earlier run already wrote their outputs.
Phrase alreadyDoneFiles(int count);

} // namespace NoticeTexts
