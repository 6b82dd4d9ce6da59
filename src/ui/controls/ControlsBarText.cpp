/*
 * Each text is worked out afresh from the flags and values passed in, so nothing is stored between
 * calls. The choice between Stop, Done and Convert is made in one function, and the button's
 * title, shortcut and help all switch on its answer, which keeps them in agreement. Phrases stay
 * untranslated until WindowLanguage::say turns them into the shown text. The TaskControls methods
 * at the end turn QML's raw strings into optional values, forward them to these rules and pack
 * lists as maps.
 */
#include "ControlsBarText.h"

#include "OutputFormat.h"
#include "PhotoCrop.h"
#include "RenameNaming.h"
#include "SizeUnit.h"
#include "TargetSizeParser.h"
#include "WindowLanguage.h"

#include <QVariantMap>
#include <cmath>

namespace {

// Both shortcuts are kept in portable form and pass through shortcutText before anyone sees them.
const QString kSaveShortcut = QStringLiteral("Ctrl+S");
const QString kStopShortcut = QStringLiteral("Ctrl+.");

// The context here must match the one in each QT_TRANSLATE_NOOP around the caller's literal: the
// macro only marks the text for extraction, and the lookup happens later under this name.
Phrase primaryWords(const char *source)
{
    return Phrase::text("PrimaryButton", source);
}

// The progress line's words and the run's percentage, as the language writes a percentage.
QString withPercent(const Phrase &words, double progress)
{
    //: The progress line: %1 is what the run does ("Converting…"), %2 the percentage done, a
    //: whole number. Write the percent sign as the language does (French puts a narrow
    //: no-break space before it).
    return WindowLanguage::say(Phrase::text("ProgressLine", QT_TRANSLATE_NOOP("ProgressLine", "%1 %2%"))
                                   .arg(words)
                                   .arg(Phrase::number(qint64(std::round(progress * 100.0)))));
}

QString shortcutText(const QString &portable)
{
    return WindowLanguage::shortcut(portable);
}

// The two keys are what QML reads from each entry, so renaming one here breaks the menus without a
// compile error.
QVariantMap option(const QString &value, const QString &title)
{
    return {{QStringLiteral("value"), value}, {QStringLiteral("title"), title}};
}

} // namespace

ControlsBarText::PrimaryAction ControlsBarText::primaryAction(bool isConverting, bool showsFinishedMark)
{
    // A run in progress wins over the finished mark, so with both flags true the button still
    // stops the run.
    if (isConverting) {
        return PrimaryAction::stop;
    }
    return showsFinishedMark ? PrimaryAction::done : PrimaryAction::convert;
}

QString ControlsBarText::primaryTitle(bool isConverting, bool showsFinishedMark, std::optional<WorkTask> task)
{
    switch (primaryAction(isConverting, showsFinishedMark)) {
    case PrimaryAction::stop:
        return WindowLanguage::say(primaryWords(QT_TRANSLATE_NOOP("PrimaryButton", "Stop")));
    case PrimaryAction::done:
        return WindowLanguage::say(primaryWords(QT_TRANSLATE_NOOP("PrimaryButton", "Done")));
    // Convert leaves the switch for the return below it, which gives every path a result while the
    // switch needs no default.
    case PrimaryAction::convert:
        break;
    }
    // An open task brings its own button title; without one the general word is used.
    return WindowLanguage::say(task ? task->row().buttonTitle
                                    : primaryWords(QT_TRANSLATE_NOOP("PrimaryButton", "Convert")));
}

QString ControlsBarText::primaryShortcut(bool isConverting, bool showsFinishedMark)
{
    switch (primaryAction(isConverting, showsFinishedMark)) {
    case PrimaryAction::stop:
        return shortcutText(kStopShortcut);
    case PrimaryAction::done:
        // Done has no shortcut, and primaryHelp leaves it out for the same state.
        return {};
    case PrimaryAction::convert:
        break;
    }
    return shortcutText(kSaveShortcut);
}

QString ControlsBarText::primaryHelp(bool isConverting, bool showsFinishedMark, std::optional<WorkTask> task)
{
    switch (primaryAction(isConverting, showsFinishedMark)) {
    case PrimaryAction::stop:
        // The title and shortcut are joined by a space, in English words "Stop" followed by the
        // shortcut for Ctrl+.
        return primaryTitle(isConverting, showsFinishedMark, task) + QLatin1Char(' ') +
               shortcutText(kStopShortcut);
    case PrimaryAction::done:
        return primaryTitle(isConverting, showsFinishedMark, task);
    case PrimaryAction::convert:
        break;
    }
    // A task explains its button with its own help text; without a task the title stands in, so
    // the help reads "Convert" and the save shortcut.
    const QString help = task ? WindowLanguage::say(task->row().buttonHelp)
                              : primaryTitle(isConverting, showsFinishedMark, task);
    return help + QLatin1Char(' ') + shortcutText(kSaveShortcut);
}

QString ControlsBarText::progressLabel(bool isScanning, double progress, std::optional<WorkTask> task,
                                       bool combinesPhotosIntoOnePDF)
{
    // Scanning is tested first, so the progress value and the task have no effect while files are
    // being read.
    if (isScanning) {
        return WindowLanguage::say(
            Phrase::text("ProgressLine", QT_TRANSLATE_NOOP("ProgressLine", "Reading files…")));
    }
    // The test uses the same rounding as the shown percentage, so the two can't disagree: 0.984
    // rounds to 98 and still shows 98%, while 0.986 rounds to 99 and shows the finishing words.
    // 99% and 100% are therefore never displayed.
    if (std::round(progress * 100.0) > 98.0) {
        return WindowLanguage::say(
            Phrase::text("ProgressLine", QT_TRANSLATE_NOOP("ProgressLine", "Finishing…")));
    }
    // Renaming says so even with the combining switch left on; otherwise photos gathered into
    // one PDF read as building it, whatever the open task.
    WorkTask shown = task.value_or(WorkTask::convert);
    if (combinesPhotosIntoOnePDF && shown != WorkTask::rename) {
        shown = WorkTask::imagesToPDF;
    }
    return withPercent(shown.row().progress, progress);
}

QString ControlsBarText::formatNote(std::optional<MediaKind> kind, std::optional<OutputFormat> format)
{
    // An empty kind compares unequal to photo and ends here too. The format must be tested for
    // presence before holdsPhotoDetails is asked of it.
    if (kind != MediaKind::photo || !format || format->holdsPhotoDetails()) {
        return {};
    }
    //: Beside the format menu: %1 is an output type, such as BMP, that holds no photo details.
    return WindowLanguage::say(
        Phrase::text("TaskExplanation",
                     QT_TRANSLATE_NOOP("TaskExplanation", "%1 keeps no date, camera or keywords."))
            .arg(format->displayName()));
}

QString TaskControls::formatNote(const QString &kind, const QString &format)
{
    return ControlsBarText::formatNote(MediaKind::fromRawValue(kind), OutputFormat::fromRawValue(format));
}

QString TaskControls::taskLabel(const QString &task)
{
    const std::optional<WorkTask> value = WorkTask::fromRawValue(task);
    // A text that names no task gives an empty label, so QML needs no check of its own.
    return value ? WindowLanguage::say(value->row().title) : QString();
}

QVariantMap TaskControls::taskTexts(const QString &task)
{
    const std::optional<WorkTask> value = WorkTask::fromRawValue(task);
    if (!value) {
        return {};
    }
    const WorkTaskRow &row = value->row();
    // All three texts are translated at the time of the call; a map QML already holds doesn't
    // follow a later change of language.
    return {{QStringLiteral("title"), WindowLanguage::say(row.title)},
            {QStringLiteral("buttonTitle"), WindowLanguage::say(row.buttonTitle)},
            {QStringLiteral("explanation"), WindowLanguage::say(row.explanation)}};
}

QString TaskControls::primaryAction(bool isConverting, bool showsFinishedMark)
{
    // The enum crosses to QML as these fixed words, which are compared there and never translated;
    // a new action needs a word here as well.
    switch (ControlsBarText::primaryAction(isConverting, showsFinishedMark)) {
    case ControlsBarText::PrimaryAction::stop:
        return QStringLiteral("stop");
    case ControlsBarText::PrimaryAction::done:
        return QStringLiteral("done");
    case ControlsBarText::PrimaryAction::convert:
        break;
    }
    return QStringLiteral("convert");
}

QString TaskControls::primaryTitle(bool isConverting, bool showsFinishedMark, const QString &task)
{
    // A task text that matches nothing becomes an empty optional, which leads to the general
    // Convert title.
    return ControlsBarText::primaryTitle(isConverting, showsFinishedMark, WorkTask::fromRawValue(task));
}

QString TaskControls::primaryShortcut(bool isConverting, bool showsFinishedMark)
{
    return ControlsBarText::primaryShortcut(isConverting, showsFinishedMark);
}

QString TaskControls::primaryHelp(bool isConverting, bool showsFinishedMark, const QString &task)
{
    return ControlsBarText::primaryHelp(isConverting, showsFinishedMark, WorkTask::fromRawValue(task));
}

QString TaskControls::progressLabel(bool isScanning, double progress, const QString &task,
                                    bool combinesPhotosIntoOnePDF)
{
    return ControlsBarText::progressLabel(isScanning, progress, WorkTask::fromRawValue(task),
                                          combinesPhotosIntoOnePDF);
}

QVariantList TaskControls::formatOptions(const QString &kind)
{
    QVariantList options;
    // An unknown or empty kind skips the loop and yields an empty list.
    if (const std::optional<MediaKind> value = MediaKind::fromRawValue(kind)) {
        for (const OutputFormat format : OutputFormat::formats(*value)) {
            options.append(option(format.rawValue(), format.displayName()));
        }
    }
    return options;
}

QVariantList TaskControls::unitOptions(const QString &task)
{
    QVariantList options;
    // Text that names no task compares unequal to reduceSize, so it gets the full set of units.
    const bool reducing = WorkTask::fromRawValue(task) == WorkTask::reduceSize;
    // Copying the full set into a QList gives both branches of the conditional the same type.
    const QList<SizeUnit> units =
        reducing ? SizeUnit::reduceOptions()
                 : QList<SizeUnit>(SizeUnit::allCases().begin(), SizeUnit::allCases().end());
    for (const SizeUnit unit : units) {
        options.append(option(unit.rawValue(), unit.label()));
    }
    return options;
}

QVariantList TaskControls::cropOptions()
{
    QVariantList options;
    for (const PhotoCrop crop : PhotoCrop::allCases()) {
        QVariantMap entry = option(crop.rawValue(), WindowLanguage::say(crop.labelPhrase()));
        // A crop without a ratio is reported as 0, so QML always finds a number under this key and
        // must not divide by it unchecked.
        entry.insert(QStringLiteral("ratio"), crop.ratio().value_or(0.0));
        options.append(entry);
    }
    return options;
}

QString TaskControls::sanitizedTargetSize(const QString &text)
{
    // The rule stays with the parser of target sizes, so the field and the parsing can be changed
    // in one place.
    return TargetSizeParser::sanitizedText(text);
}

QString TaskControls::renameFieldText(const QString &text)
{
    // The naming rule is likewise left to RenameNaming; QML only passes the typed text through.
    return RenameNaming::fieldText(text);
}
