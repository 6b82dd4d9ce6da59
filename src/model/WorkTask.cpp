#include "WorkTask.h"

#include <algorithm>

const std::array<WorkTask, 10> &WorkTask::allCases()
{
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
    static const std::array<WorkTaskRow, 10> table{{
        {
            .task = convert,
            .rawValue = QStringLiteral("convert"),
            .title = QStringLiteral("Convert"),
            .buttonTitle = QStringLiteral("Convert"),
            .buttonHelp = QStringLiteral("Convert"),
            .progress = QStringLiteral("Converting…"),
            .explanation = {},
            .headings = {QStringLiteral("Convert photos"), QStringLiteral("Convert videos"),
                         QStringLiteral("Convert PDFs")},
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
            .title = QStringLiteral("Images to PDF"),
            .buttonTitle = QStringLiteral("Convert"),
            .buttonHelp = QStringLiteral("Convert"),
            .progress = QStringLiteral("Building PDF…"),
            .explanation = {},
            .headings = {QStringLiteral("Photos"), QStringLiteral("Videos"), QStringLiteral("PDFs")},
            .destination = QStringLiteral("pdf"),
            .spellings = {QStringLiteral("topdf"), QStringLiteral("imagestopdf"), QStringLiteral("pdf")},
            .kinds = {},
            .command = {},
            .commandSummary = {},
        },
        {
            .task = combinePDFs,
            .rawValue = QStringLiteral("combinePDFs"),
            .title = QStringLiteral("Combine PDFs"),
            .buttonTitle = QStringLiteral("Convert"),
            .buttonHelp = QStringLiteral("Convert"),
            .progress = QStringLiteral("Combining PDFs…"),
            .explanation = QStringLiteral("Merges every PDF into one file, in the order shown."),
            .headings = {QStringLiteral("PDFs"), QStringLiteral("PDFs"), QStringLiteral("PDFs")},
            .destination = QStringLiteral("one file"),
            .spellings = {QStringLiteral("combinepdfs"), QStringLiteral("combinepdf"),
                          QStringLiteral("mergepdfs"), QStringLiteral("mergepdf")},
            .kinds = {K::pdf},
            .command = QStringLiteral("combine"),
            .commandSummary = QStringLiteral("Merge PDFs into one file, in the order the list shows them."),
        },
        {
            .task = extractMusic,
            .rawValue = QStringLiteral("extractMusic"),
            .title = QStringLiteral("Extract music"),
            .buttonTitle = QStringLiteral("Extract"),
            .buttonHelp = QStringLiteral("Extract"),
            .progress = QStringLiteral("Converting…"),
            .explanation = QStringLiteral("Saves each video’s audio as an MP3."),
            .headings = {QStringLiteral("Extract music"), QStringLiteral("Extract music"),
                         QStringLiteral("Extract music")},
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
            .title = QStringLiteral("Add subtitle"),
            .buttonTitle = QStringLiteral("Convert"),
            .buttonHelp = QStringLiteral("Convert"),
            .progress = QStringLiteral("Converting…"),
            .explanation = QStringLiteral("Drop a subtitle on +, or click + to browse."),
            .headings = {QStringLiteral("Photos"), QStringLiteral("Videos"), QStringLiteral("PDFs")},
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
            .title = QStringLiteral("Reduce file size"),
            .buttonTitle = QStringLiteral("Convert"),
            .buttonHelp = QStringLiteral("Convert"),
            .progress = QStringLiteral("Converting…"),
            .explanation = {},
            .headings = {QStringLiteral("Reduce photo size"), QStringLiteral("Reduce video size"),
                         QStringLiteral("PDFs")},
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
            .title = QStringLiteral("Crop"),
            .buttonTitle = QStringLiteral("Crop"),
            .buttonHelp = QStringLiteral("Crop"),
            .progress = QStringLiteral("Converting…"),
            .explanation = {},
            .headings = {QStringLiteral("Crop photos"), QStringLiteral("Crop photos"),
                         QStringLiteral("Crop photos")},
            .destination = {},
            .spellings = {QStringLiteral("crop")},
            .kinds = {K::photo},
            .command = QStringLiteral("crop"),
            .commandSummary = QStringLiteral("Crop photos to a centred ratio, keeping their file type."),
        },
        {
            .task = rename,
            .rawValue = QStringLiteral("rename"),
            .title = QStringLiteral("Rename"),
            .buttonTitle = QStringLiteral("Rename"),
            .buttonHelp = QStringLiteral("Rename"),
            .progress = QStringLiteral("Renaming…"),
            .explanation = {},
            .headings = {QStringLiteral("Rename photos"), QStringLiteral("Rename videos"),
                         QStringLiteral("PDFs")},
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
            .title = QStringLiteral("Find duplicates"),
            .buttonTitle = QStringLiteral("Remove copies"),
            .buttonHelp = QStringLiteral("Move the copies to the Trash"),
            .progress = QStringLiteral("Moving copies to the Trash…"),
            .explanation = {},
            .headings = {QStringLiteral("Find duplicated photos"), QStringLiteral("Find duplicated videos"),
                         QStringLiteral("Find duplicated PDFs")},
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
            .title = QStringLiteral("Find similar photos"),
            .buttonTitle = QStringLiteral("Remove similar"),
            .buttonHelp = QStringLiteral("Move the marked photos to the Trash"),
            .progress = QStringLiteral("Moving similar photos to the Trash…"),
            .explanation = {},
            .headings = {QStringLiteral("Find similar photos"), QStringLiteral("Find similar photos"),
                         QStringLiteral("Find similar photos")},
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
    return table;
}

const WorkTaskRow &WorkTask::row() const
{
    const std::array<WorkTaskRow, 10> &table = rows();
    const auto found = std::find_if(table.begin(), table.end(),
                                    [this](const WorkTaskRow &entry) { return entry.task == *this; });
    Q_ASSERT(found != table.end());
    return *found;
}

QString WorkTask::rawValue() const
{
    return row().rawValue;
}

QString WorkTask::title() const
{
    return row().title;
}

QList<WorkTask> WorkTask::choices(MediaKind kind)
{
    QList<WorkTask> offered;
    for (const WorkTaskRow &entry : rows()) {
        if (entry.kinds.contains(kind)) {
            offered.append(entry.task);
        }
    }
    return offered;
}
