/*
 * Builds the phrases for notices and recognises some of them again from their English text. Fixed
 * sentences go through notice, and those with a number through Phrase::counted with a plural and a
 * singular form; file names and folders are filled in afterwards with arg. The sentences that
 * isError and asksForTargetSize look for are shared constants, so the text that is shown and the
 * text that is compared cannot drift apart. Nothing here keeps state, and the functions can be
 * called in any order.
 */
#include "NoticeTexts.h"

#include <array>

namespace NoticeTexts {

namespace {

// The translation macros need the context as a literal, so it is repeated in each of them. They
// must all match this value, because the phrases are built with it and the marked texts are filed
// under theirs.
constexpr char kContext[] = "Notice";

// A sentence gets a name here when a check further down compares against it; the others are
// written where they are used.
const char *const kNeedTwoFiles = QT_TRANSLATE_NOOP("Notice", "You need at least two files to combine.");
const char *const kWaitForConversion =
    QT_TRANSLATE_NOOP("Notice", "Wait for the current conversion to finish.");
const char *const kSetTargetSizeOrOff =
    QT_TRANSLATE_NOOP("Notice", "Set a number for the target size, or turn Target Size off.");
const char *const kSetTargetSize = QT_TRANSLATE_NOOP("Notice", "Set a number for the target size.");
const char *const kDropOnVideo = QT_TRANSLATE_NOOP("Notice", "Drop the subtitle on a video.");
const char *const kChooseType = QT_TRANSLATE_NOOP("Notice", "Choose an output file type first.");
const char *const kEnterBaseName = QT_TRANSLATE_NOOP("Notice", "Enter a base name.");
const char *const kAddSubtitle = QT_TRANSLATE_NOOP("Notice", "Add a subtitle to a video first.");
const char *const kNotASubtitle = QT_TRANSLATE_NOOP("Notice", "That file is not a subtitle.");
const char *const kChooseFolder =
    QT_TRANSLATE_NOOP("Notice", "Choose an output folder you can save to. Desktop needs that permission.");
//: %1 is the file name of the subtitle that was attached.
const char *const kOneSubtitle = QT_TRANSLATE_NOOP("Notice", "One subtitle per video. Used %1.");

// The notices that ask for a correction, whole.
const std::array<const char *, 10> kErrors{
    kSetTargetSize, kSetTargetSizeOrOff, kNeedTwoFiles,      kDropOnVideo,  kChooseType,
    kEnterBaseName, kAddSubtitle,        kWaitForConversion, kNotASubtitle, kChooseFolder,
};

// QT_TRANSLATE_NOOP only marks a text and returns it unchanged, so the source passed in is still
// the English sentence.
Phrase notice(const char *source)
{
    return Phrase::text(kContext, source);
}

} // namespace

Phrase needTwoFilesToCombine()
{
    return notice(kNeedTwoFiles);
}

Phrase waitForCurrentConversion()
{
    // History sets this one too, when an undo is asked for during a run or during another undo.
    return notice(kWaitForConversion);
}

Phrase stillCheckingForDuplicates()
{
    // Written in place because no check looks for it; isError answers false, as it does for the
    // other inline sentences.
    return notice(QT_TRANSLATE_NOOP("Notice", "Still checking for duplicates."));
}

Phrase noDuplicatesFound()
{
    return notice(QT_TRANSLATE_NOOP("Notice", "No duplicates found."));
}

Phrase chooseOutputTypeFirst()
{
    return notice(kChooseType);
}

Phrase setTargetSizeOrTurnOff()
{
    // Differs from setTargetSize by offering to turn the option off. asksForTargetSize accepts
    // both.
    return notice(kSetTargetSizeOrOff);
}

Phrase setTargetSize()
{
    return notice(kSetTargetSize);
}

Phrase enterBaseName()
{
    return notice(kEnterBaseName);
}

Phrase addSubtitleFirst()
{
    return notice(kAddSubtitle);
}

Phrase chooseWritableOutputFolder()
{
    return notice(kChooseFolder);
}

Phrase conversionStopped()
{
    return notice(QT_TRANSLATE_NOOP("Notice", "Conversion stopped."));
}

Phrase notASubtitle()
{
    return notice(kNotASubtitle);
}

Phrase dropSubtitleOnVideo()
{
    return notice(kDropOnVideo);
}

Phrase oneSubtitlePerVideo(const QString &usedName)
{
    // With "a.srt" this reads "One subtitle per video. Used a.srt.", so the finished text no
    // longer equals the constant, and isError has to match it by its start.
    return notice(kOneSubtitle).arg(usedName);
}

bool isError(const QString &english)
{
    // Compares the whole text, punctuation included. Callers must pass the English form of a
    // phrase, since a translated one would match nothing.
    for (const char *source : kErrors) {
        if (english == QString::fromUtf8(source)) {
            return true;
        }
    }
    // The subtitle notice names a file: its first sentence marks it.
    const QString oneSubtitle = QString::fromUtf8(kOneSubtitle).section(u'.', 0, 0);
    // The section before the first full stop is "One subtitle per video", which does not contain
    // %1 and so stays the same whatever file is named.
    return english.startsWith(oneSubtitle);
}

bool asksForTargetSize(const QString &english)
{
    return english == QString::fromUtf8(kSetTargetSize) || english == QString::fromUtf8(kSetTargetSizeOrOff);
}

Phrase ignoredUnsupported(int count)
{
    // Only the plural form is marked for translation; the singular serves English, as in "1
    // unsupported file ignored" against "3 unsupported files ignored". Zero has no case of its
    // own, so whether to report it is up to the caller.
    return Phrase::counted(kContext, QT_TRANSLATE_N_NOOP("Notice", "%n unsupported files ignored"),
                           "%n unsupported file ignored", count);
}

Phrase skippedOtherKind(MediaKind kind, int count)
{
    // PDFs leave the switch and get their phrase after it, which gives the function a return value
    // on every path.
    switch (kind) {
    case MediaKind::photo:
        return Phrase::counted(kContext,
                               QT_TRANSLATE_N_NOOP("Notice", "%n photos skipped — one type at a time"),
                               "%n photo skipped — one type at a time", count);
    case MediaKind::video:
        return Phrase::counted(kContext,
                               QT_TRANSLATE_N_NOOP("Notice", "%n videos skipped — one type at a time"),
                               "%n video skipped — one type at a time", count);
    case MediaKind::pdf:
        break;
    }
    return Phrase::counted(kContext, QT_TRANSLATE_N_NOOP("Notice", "%n PDFs skipped — one type at a time"),
                           "%n PDF skipped — one type at a time", count);
}

// Takes one name and so needs no plural form; skippedUndecodableNames is the variant that gives a
// count instead.
Phrase skippedUndecodableName(const QString &name)
{
    //: %1 is a file name whose bytes are not valid UTF-8.
    return notice(QT_TRANSLATE_NOOP("Notice", "%1 skipped — rename it: its name is not in UTF-8")).arg(name);
}

Phrase skippedUndecodableNames(int count)
{
    return Phrase::counted(
        kContext,
        QT_TRANSLATE_N_NOOP("Notice", "%n files skipped — rename them: their names are not in UTF-8"),
        "%n file skipped — rename it: its name is not in UTF-8", count);
}

Phrase intakeParts(const QList<Phrase> &parts)
{
    // The separator is a middle dot with a space on each side. Two parts read "2 unsupported files
    // ignored · 3 videos skipped — one type at a time", and a single part gets no separator.
    return Phrase::joined(parts, QStringLiteral(" \u00b7 "));
}

Phrase saved(Saved what, int count, const std::optional<QString> &folder, bool stopped)
{
    // Each sentence is whole, so that every language can place the count, the noun and the
    // folder as it needs.
    switch (what) {
    case Saved::onePDF:
        // A stop is checked before the folder, here and in the other cases, so a stopped run never
        // says where its files went. For one PDF the count is not read either: a count of 5 with
        // stopped set still gives "Stopped. Saved 1 PDF."
        if (stopped) {
            return notice(QT_TRANSLATE_NOOP("Notice", "Stopped. Saved 1 PDF."));
        }
        if (folder) {
            //: %1 is the output folder as the settings show it, such as ~/Converted.
            return notice(QT_TRANSLATE_NOOP("Notice", "Saved 1 PDF to %1.")).arg(*folder);
        }
        return notice(QT_TRANSLATE_NOOP("Notice", "Saved 1 PDF next to the originals."));
    case Saved::images:
        if (stopped) {
            return Phrase::counted(kContext, QT_TRANSLATE_N_NOOP("Notice", "Stopped. Saved %n images."),
                                   "Stopped. Saved %n image.", count);
        }
        // The count fills %n and arg then fills %1: 3 images and "~/Out" give "Saved 3 images to
        // ~/Out."
        if (folder) {
            //: %1 is the output folder as the settings show it, such as ~/Converted.
            return Phrase::counted(kContext, QT_TRANSLATE_N_NOOP("Notice", "Saved %n images to %1."),
                                   "Saved %n image to %1.", count)
                .arg(*folder);
        }
        return Phrase::counted(kContext,
                               QT_TRANSLATE_N_NOOP("Notice", "Saved %n images next to the originals."),
                               "Saved %n image next to the originals.", count);
    case Saved::mp3s:
        if (stopped) {
            return Phrase::counted(kContext, QT_TRANSLATE_N_NOOP("Notice", "Stopped. Saved %n MP3s."),
                                   "Stopped. Saved %n MP3.", count);
        }
        if (folder) {
            //: %1 is the output folder as the settings show it, such as ~/Converted.
            return Phrase::counted(kContext, QT_TRANSLATE_N_NOOP("Notice", "Saved %n MP3s to %1."),
                                   "Saved %n MP3 to %1.", count)
                .arg(*folder);
        }
        return Phrase::counted(kContext,
                               QT_TRANSLATE_N_NOOP("Notice", "Saved %n MP3s next to the originals."),
                               "Saved %n MP3 next to the originals.", count);
    case Saved::files:
        // Plain files take the general sentences after the switch, which follow the same order:
        // stopped, then folder, then next to the originals.
        break;
    }
    if (stopped) {
        return Phrase::counted(kContext, QT_TRANSLATE_N_NOOP("Notice", "Stopped. Saved %n files."),
                               "Stopped. Saved %n file.", count);
    }
    if (folder) {
        //: %1 is the output folder as the settings show it, such as ~/Converted.
        return Phrase::counted(kContext, QT_TRANSLATE_N_NOOP("Notice", "Saved %n files to %1."),
                               "Saved %n file to %1.", count)
            .arg(*folder);
    }
    return Phrase::counted(kContext, QT_TRANSLATE_N_NOOP("Notice", "Saved %n files next to the originals."),
                           "Saved %n file next to the originals.", count);
}

Phrase skippedFiles(int count, bool forSubtitles)
{
    // The flag changes the reason given, not only the wording: either no subtitle was added, or
    // the file was already below the target.
    if (forSubtitles) {
        return Phrase::counted(kContext,
                               QT_TRANSLATE_N_NOOP("Notice", "%n files skipped — no subtitle added."),
                               "%n file skipped — no subtitle added.", count);
    }
    return Phrase::counted(
        kContext, QT_TRANSLATE_N_NOOP("Notice", "%n files skipped — already smaller than the target."),
        "%n file skipped — already smaller than the target.", count);
}

Phrase alreadyDoneFiles(int count)
{
    // The singular changes the pronoun, noun and verb together ("its output is" for "their outputs
    // are"), so both forms are written out whole.
    return Phrase::counted(
        kContext, QT_TRANSLATE_N_NOOP("Notice", "%n files skipped — their outputs are already there."),
        "%n file skipped — its output is already there.", count);
}

} // namespace NoticeTexts
