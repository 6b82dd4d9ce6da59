/*
 * Keeps one table of what each task is called, which media kinds it is offered for and which
 * command names it, and answers questions about a task from there. rows() builds the table on
 * first use and the rest read that single copy: row() searches it for a task, rawValue() and
 * title() go through row(), and choices() walks it from the top. allCases() is a separate list in
 * the enum's order, which is not the table's order, so a position in one must not be used in the
 * other. A new task has to be entered in both.
 */
#include "WorkTask.h"

#include <algorithm>

namespace {

// QT_TRANSLATE_NOOP only marks a literal for the translation tools and yields the bare text,
// dropping the context it names. This helper supplies the context again for the phrase, so the
// name here and the one in the macro at each call must be identical; otherwise a text is collected
// under one context and looked up under another.
Phrase menuTitle(const char *source)
{
    return Phrase::text("TaskMenu", source);
}

// Serves both the button's label and its tooltip, so the two share one context. Five rows pass
// "Convert" for both; with the same context and the same text, those uses are a single entry for
// the translator and cannot be worded differently per task.
Phrase button(const char *source)
{
    return Phrase::text("PrimaryButton", source);
}

// The English text is also the key of its translation, so changing even the single "…" character
// in a row parts it from the entry translators have already filled in. Five rows share
// "Converting…" and would need changing together to stay one entry.
Phrase progress(const char *source)
{
    return Phrase::text("ProgressLine", source);
}

// Only rows with something to explain call this. The others set the field to {} and get a
// default-made Phrase, so no empty text is ever marked for translation.
Phrase explanation(const char *source)
{
    return Phrase::text("TaskExplanation", source);
}

// Used for the three headings of a row and also for its destination, so "pdf" and "one file" must
// be marked with the ListHeading context too, not with one of their own.
Phrase heading(const char *source)
{
    return Phrase::text("ListHeading", source);
}

} // namespace

// Lists each task once, in the order the enum declares them, including imagesToPDF, which
// choices() never returns. Use it to go through the tasks themselves; for anything a menu shows,
// the order of rows() is the one that counts.
const std::array<WorkTask, 10> &WorkTask::allCases()
{
    // The size is written out here, in the header and in rows(). Adding an eleventh task means
    // raising it in each place, since an array of ten does not accept eleven entries. Being a
    // local static, the list is built on the first call and then shared by later ones.
    static const std::array<WorkTask, 10> cases{
        convert, imagesToPDF, combinePDFs,  reduceSize,       crop,
        rename,  addSubtitle, extractMusic, removeDuplicates, findSimilar};
    return cases;
}

// The rows stand in one order that every kind's menu follows, so a kind's choices are simply
// the rows offered for it from the top.
const std::array<WorkTaskRow, 10> &WorkTask::rows()
{
    using K = MediaKind;
    // Built once, on the first call, which C++ guarantees even when several threads arrive
    // together. Within a row the designated fields must keep the order in which WorkTaskRow
    // declares them. The three headings carry no names: WorkTaskRow::heading() indexes them by
    // MediaKind's value, and they are written as photos, videos, PDFs, so swapping two would
    // compile and show the wrong heading. Moving a whole row changes the order of the menus and
    // nothing in the lookups.
    static const std::array<WorkTaskRow, 10> table{{
        {
            .task = convert,
            .rawValue = QStringLiteral("convert"),
            .title = menuTitle(QT_TRANSLATE_NOOP("TaskMenu", "Convert")),
            .buttonTitle = button(QT_TRANSLATE_NOOP("PrimaryButton", "Convert")),
            .buttonHelp = button(QT_TRANSLATE_NOOP("PrimaryButton", "Convert")),
            .progress = progress(QT_TRANSLATE_NOOP("ProgressLine", "Converting…")),
            .explanation = {},
            .headings = {heading(QT_TRANSLATE_NOOP("ListHeading", "Convert photos")),
                         heading(QT_TRANSLATE_NOOP("ListHeading", "Convert videos")),
                         heading(QT_TRANSLATE_NOOP("ListHeading", "Convert PDFs"))},
            .destination = {},
            .spellings = {QStringLiteral("convert")},
            .kinds = {K::photo, K::video, K::pdf},
            .command = QStringLiteral("convert"),
            .commandSummary = QStringLiteral("Convert photos to another type (or into one PDF), videos to "
                                             "another container, or PDF pages to images."),
        },
        // No menu offers it: photos become one PDF by converting them to the PDF type with one
        // file asked for, so an assistant naming this task gets that instead.
        {
            .task = imagesToPDF,
            .rawValue = QStringLiteral("imagesToPDF"),
            .title = menuTitle(QT_TRANSLATE_NOOP("TaskMenu", "Images to PDF")),
            .buttonTitle = button(QT_TRANSLATE_NOOP("PrimaryButton", "Convert")),
            .buttonHelp = button(QT_TRANSLATE_NOOP("PrimaryButton", "Convert")),
            .progress = progress(QT_TRANSLATE_NOOP("ProgressLine", "Building PDF…")),
            .explanation = {},
            .headings = {heading(QT_TRANSLATE_NOOP("ListHeading", "Photos")),
                         heading(QT_TRANSLATE_NOOP("ListHeading", "Videos")),
                         heading(QT_TRANSLATE_NOOP("ListHeading", "PDFs"))},
            .destination = heading(QT_TRANSLATE_NOOP("ListHeading", "pdf")),
            .spellings = {QStringLiteral("topdf"), QStringLiteral("imagestopdf"), QStringLiteral("pdf")},
            .kinds = {},
            .command = {},
            .commandSummary = {},
        },
        {
            .task = combinePDFs,
            .rawValue = QStringLiteral("combinePDFs"),
            .title = menuTitle(QT_TRANSLATE_NOOP("TaskMenu", "Combine PDFs")),
            .buttonTitle = button(QT_TRANSLATE_NOOP("PrimaryButton", "Convert")),
            .buttonHelp = button(QT_TRANSLATE_NOOP("PrimaryButton", "Convert")),
            .progress = progress(QT_TRANSLATE_NOOP("ProgressLine", "Combining PDFs…")),
            .explanation = explanation(
                QT_TRANSLATE_NOOP("TaskExplanation", "Merges every PDF into one file, in the order shown.")),
            .headings = {heading(QT_TRANSLATE_NOOP("ListHeading", "PDFs")),
                         heading(QT_TRANSLATE_NOOP("ListHeading", "PDFs")),
                         heading(QT_TRANSLATE_NOOP("ListHeading", "PDFs"))},
            .destination = heading(QT_TRANSLATE_NOOP("ListHeading", "one file")),
            .spellings = {QStringLiteral("combinepdfs"), QStringLiteral("combinepdf"),
                          QStringLiteral("mergepdfs"), QStringLiteral("mergepdf")},
            .kinds = {K::pdf},
            .command = QStringLiteral("combine"),
            .commandSummary = QStringLiteral("Merge PDFs into one file, in the order the list shows them."),
        },
        {
            .task = extractMusic,
            .rawValue = QStringLiteral("extractMusic"),
            .title = menuTitle(QT_TRANSLATE_NOOP("TaskMenu", "Extract music")),
            .buttonTitle = button(QT_TRANSLATE_NOOP("PrimaryButton", "Extract")),
            .buttonHelp = button(QT_TRANSLATE_NOOP("PrimaryButton", "Extract")),
            .progress = progress(QT_TRANSLATE_NOOP("ProgressLine", "Converting…")),
            .explanation =
                explanation(QT_TRANSLATE_NOOP("TaskExplanation", "Saves each video’s audio as an MP3.")),
            .headings = {heading(QT_TRANSLATE_NOOP("ListHeading", "Extract music")),
                         heading(QT_TRANSLATE_NOOP("ListHeading", "Extract music")),
                         heading(QT_TRANSLATE_NOOP("ListHeading", "Extract music"))},
            .destination = {},
            .spellings = {QStringLiteral("extractmusic"), QStringLiteral("extractmp3"),
                          QStringLiteral("extractaudio"), QStringLiteral("extract")},
            .kinds = {K::video},
            .command = QStringLiteral("extract-music"),
            .commandSummary = QStringLiteral("Save each video’s audio as an MP3."),
        },
        {
            .task = addSubtitle,
            .rawValue = QStringLiteral("addSubtitle"),
            .title = menuTitle(QT_TRANSLATE_NOOP("TaskMenu", "Add subtitle")),
            .buttonTitle = button(QT_TRANSLATE_NOOP("PrimaryButton", "Convert")),
            .buttonHelp = button(QT_TRANSLATE_NOOP("PrimaryButton", "Convert")),
            .progress = progress(QT_TRANSLATE_NOOP("ProgressLine", "Converting…")),
            .explanation = explanation(
                QT_TRANSLATE_NOOP("TaskExplanation", "Drop a subtitle on +, or click + to browse.")),
            .headings = {heading(QT_TRANSLATE_NOOP("ListHeading", "Photos")),
                         heading(QT_TRANSLATE_NOOP("ListHeading", "Videos")),
                         heading(QT_TRANSLATE_NOOP("ListHeading", "PDFs"))},
            .destination = {},
            .spellings = {QStringLiteral("addsubtitle"), QStringLiteral("subtitle"),
                          QStringLiteral("subtitles")},
            .kinds = {K::video},
            .command = QStringLiteral("add-subtitle"),
            .commandSummary = QStringLiteral("Embed a subtitle file in a video."),
        },
        {
            .task = reduceSize,
            .rawValue = QStringLiteral("reduceSize"),
            .title = menuTitle(QT_TRANSLATE_NOOP("TaskMenu", "Reduce file size")),
            .buttonTitle = button(QT_TRANSLATE_NOOP("PrimaryButton", "Convert")),
            .buttonHelp = button(QT_TRANSLATE_NOOP("PrimaryButton", "Convert")),
            .progress = progress(QT_TRANSLATE_NOOP("ProgressLine", "Converting…")),
            .explanation = {},
            .headings = {heading(QT_TRANSLATE_NOOP("ListHeading", "Reduce photo size")),
                         heading(QT_TRANSLATE_NOOP("ListHeading", "Reduce video size")),
                         heading(QT_TRANSLATE_NOOP("ListHeading", "PDFs"))},
            .destination = {},
            .spellings = {QStringLiteral("reducesize"), QStringLiteral("reduce"),
                          QStringLiteral("reducefilesize")},
            .kinds = {K::photo, K::video},
            .command = QStringLiteral("reduce"),
            .commandSummary = QStringLiteral("Re-encode photos or videos to stay under a target size."),
        },
        {
            .task = crop,
            .rawValue = QStringLiteral("crop"),
            .title = menuTitle(QT_TRANSLATE_NOOP("TaskMenu", "Crop")),
            .buttonTitle = button(QT_TRANSLATE_NOOP("PrimaryButton", "Crop")),
            .buttonHelp = button(QT_TRANSLATE_NOOP("PrimaryButton", "Crop")),
            .progress = progress(QT_TRANSLATE_NOOP("ProgressLine", "Converting…")),
            .explanation = {},
            .headings = {heading(QT_TRANSLATE_NOOP("ListHeading", "Crop photos")),
                         heading(QT_TRANSLATE_NOOP("ListHeading", "Crop photos")),
                         heading(QT_TRANSLATE_NOOP("ListHeading", "Crop photos"))},
            .destination = {},
            .spellings = {QStringLiteral("crop")},
            .kinds = {K::photo},
            .command = QStringLiteral("crop"),
            .commandSummary = QStringLiteral("Crop photos to a centred ratio, keeping their file type."),
        },
        {
            .task = rename,
            .rawValue = QStringLiteral("rename"),
            .title = menuTitle(QT_TRANSLATE_NOOP("TaskMenu", "Rename")),
            .buttonTitle = button(QT_TRANSLATE_NOOP("PrimaryButton", "Rename")),
            .buttonHelp = button(QT_TRANSLATE_NOOP("PrimaryButton", "Rename")),
            .progress = progress(QT_TRANSLATE_NOOP("ProgressLine", "Renaming…")),
            .explanation = {},
            .headings = {heading(QT_TRANSLATE_NOOP("ListHeading", "Rename photos")),
                         heading(QT_TRANSLATE_NOOP("ListHeading", "Rename videos")),
                         heading(QT_TRANSLATE_NOOP("ListHeading", "PDFs"))},
            .destination = {},
            .spellings = {QStringLiteral("rename")},
            .kinds = {K::photo, K::video},
            .command = QStringLiteral("rename"),
            .commandSummary =
                QStringLiteral("Write numbered copies of photos or videos under a new base name."),
        },
        {
            .task = removeDuplicates,
            .rawValue = QStringLiteral("removeDuplicates"),
            .title = menuTitle(QT_TRANSLATE_NOOP("TaskMenu", "Find duplicates")),
            .buttonTitle = button(QT_TRANSLATE_NOOP("PrimaryButton", "Remove copies")),
            .buttonHelp = button(QT_TRANSLATE_NOOP("PrimaryButton", "Move the copies to the Trash")),
            .progress = progress(QT_TRANSLATE_NOOP("ProgressLine", "Moving copies to the Trash…")),
            .explanation = {},
            .headings = {heading(QT_TRANSLATE_NOOP("ListHeading", "Find duplicated photos")),
                         heading(QT_TRANSLATE_NOOP("ListHeading", "Find duplicated videos")),
                         heading(QT_TRANSLATE_NOOP("ListHeading", "Find duplicated PDFs"))},
            .destination = {},
            .spellings = {QStringLiteral("removeduplicates"), QStringLiteral("duplicates"),
                          QStringLiteral("findduplicates"), QStringLiteral("dedupe"),
                          QStringLiteral("deduplicate")},
            .kinds = {K::photo, K::video, K::pdf},
            .command = QStringLiteral("duplicates"),
            .commandSummary =
                QStringLiteral("Find byte-identical files; with --trash, move the copies to the Trash."),
        },
        {
            .task = findSimilar,
            .rawValue = QStringLiteral("findSimilar"),
            .title = menuTitle(QT_TRANSLATE_NOOP("TaskMenu", "Find similar photos")),
            .buttonTitle = button(QT_TRANSLATE_NOOP("PrimaryButton", "Remove similar")),
            .buttonHelp = button(QT_TRANSLATE_NOOP("PrimaryButton", "Move the marked photos to the Trash")),
            .progress = progress(QT_TRANSLATE_NOOP("ProgressLine", "Moving similar photos to the Trash…")),
            .explanation = {},
            .headings = {heading(QT_TRANSLATE_NOOP("ListHeading", "Find similar photos")),
                         heading(QT_TRANSLATE_NOOP("ListHeading", "Find similar photos")),
                         heading(QT_TRANSLATE_NOOP("ListHeading", "Find similar photos"))},
            .destination = {},
            .spellings = {QStringLiteral("findsimilar"), QStringLiteral("similar"),
                          QStringLiteral("similarphotos"), QStringLiteral("findsimilarphotos"),
                          QStringLiteral("removesimilar")},
            .kinds = {K::photo},
            .command = QStringLiteral("similar"),
            .commandSummary =
                QStringLiteral("Find photos that show the same picture: re-encoded, resized, in another "
                               "type, turned, mirrored or of one burst."),
        },
    }};
    // The table lives until the program ends, so a reference to it, or to one of its rows, can be
    // kept by the caller without copying.
    return table;
}

// Finds the task's entry by comparing tasks from the top, at most ten comparisons, and returns a
// reference into the shared table rather than a copy.
const WorkTaskRow &WorkTask::row() const
{
    const std::array<WorkTaskRow, 10> &table = rows();
    // The enum value cannot serve as the index, because the two orders differ: reduceSize has the
    // value 3, but the row at index 3 is extractMusic and its own is at index 5.
    const auto found = std::find_if(table.begin(), table.end(),
                                    [this](const WorkTaskRow &entry) { return entry.task == *this; });
    // Every enum value must have a row. Qt compiles this check out of release builds, where a task
    // without one would go on to dereference end(), so a debug run is what catches a forgotten
    // row.
    Q_ASSERT(found != table.end());
    return *found;
}

// Reads the id from the table, and id() returns the same text. It is neither a spelling nor the
// subcommand: for extractMusic the id is "extractMusic", a spelling is "extractmusic" and the
// command is "extract-music".
QString WorkTask::rawValue() const
{
    return row().rawValue;
}

// Takes the phrase's English whatever language the window uses. The words can differ from the id:
// removeDuplicates is titled "Find duplicates".
QString WorkTask::title() const
{
    return row().title.english();
}

// Filters the table by kind and keeps its order, so no sorting is needed afterwards. For PDFs the
// result is convert, combinePDFs, removeDuplicates; for videos it is convert, extractMusic,
// addSubtitle, reduceSize, rename, removeDuplicates.
QList<WorkTask> WorkTask::choices(MediaKind kind)
{
    QList<WorkTask> offered;
    for (const WorkTaskRow &entry : rows()) {
        // Only membership counts, so the order of the kinds within a row has no effect. A row with
        // an empty list, as imagesToPDF has, matches no kind and stays out of every menu while
        // row() still finds it.
        if (entry.kinds.contains(kind)) {
            offered.append(entry.task);
        }
    }
    return offered;
}
