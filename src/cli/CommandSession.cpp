/*
 * Runs one subcommand against the app's session and tells the terminal what became of the files. A
 * task and a similar-photo check first admit the given paths to the queue; an undo works on the
 * history alone. Results pass through report, which counts them in m_summary and writes them, or
 * holds them in m_pending until m_started is set; m_reported keeps an item from being told twice.
 * A run ends in refuse, with one line of error, or in finish, which tells the remaining items,
 * writes the closing lines and settles the exit status. The runners are coroutines, so after a
 * wait they test a QPointer to this object before touching a member again.
 */
#include "CommandSession.h"

#include "AppState.h"
#include "ByteFormat.h"
#include "ConversionError.h"
#include "ConversionRun.h"
#include "DuplicateCheck.h"
#include "DuplicateFinder.h"
#include "History.h"
#include "ItemQueue.h"
#include "JournalTexts.h"
#include "MediaKind.h"
#include "Notices.h"
#include "OutputFormat.h"
#include "PhotoCrop.h"
#include "RenameNaming.h"
#include "SessionRefusals.h"
#include "SettingsStore.h"
#include "SimilarCache.h"
#include "SimilarFinder.h"
#include "SizeUnit.h"
#include "TaskOptions.h"
#include "TaskRules.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <cerrno>
#include <unistd.h>

namespace {

// The command line reads every phrase of the session in English.
std::optional<QString> englishOf(const std::optional<Phrase> &phrase)
{
    return phrase ? std::optional<QString>(phrase->english()) : std::nullopt;
}

// "2MB", "500 kb", "1,5 GB" or a number alone (megabytes): the number's text and its unit. None
// when the unit is not one; the number itself is the session's to judge.
std::optional<std::pair<QString, SizeUnit>> sizeOf(const QString &text)
{
    // The first part takes anything but Latin letters and white space, the second letters alone:
    // "1,5 GB" gives "1,5" and "GB". A number with a space inside, such as "1 000 MB", does not
    // match, while "MB" alone matches with an empty number, which is left for the session to
    // judge.
    static const QRegularExpression shape(QStringLiteral("^\\s*([^A-Za-z\\s]*)\\s*([A-Za-z]*)\\s*$"));
    const QRegularExpressionMatch match = shape.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QString letters = match.captured(2);
    const std::optional<SizeUnit> unit =
        letters.isEmpty() ? std::optional<SizeUnit>(SizeUnit::megabytes) : SizeUnit::fromSpelling(letters);
    if (!unit) {
        return std::nullopt;
    }
    return std::pair{match.captured(1), *unit};
}

} // namespace

// The session is held by reference and must outlive this object. The signals are connected here,
// before a run can start, so no settled item is missed.
CommandSession::CommandSession(AppState &session, CommandStreams streams, QByteArray workingFolder,
                               QString program, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_streams(streams)
    , m_workingFolder(std::move(workingFolder))
    , m_program(std::move(program))
{
    connect(&m_session.run(), &ConversionRun::itemSettled, this, &CommandSession::onItemSettled);
    connect(&m_session.run(), &ConversionRun::overallProgressChanged, this, &CommandSession::drawProgress);
}

// Asks whatever is running to stop and returns at once; the waiting runner then notices
// m_interruptStatus and ends through finish. The first status wins, so a second signal does not
// change the exit status. It is also called from write when the reader of the results has gone.
void CommandSession::interrupt(int status)
{
    if (!m_interruptStatus) {
        m_interruptStatus = status;
    }
    if (m_session.run().isConverting()) {
        m_session.cancelConversion();
    }
    // A check still reading is given up, which also wakes whoever waits for it.
    if (m_session.duplicates().isFinding()) {
        m_session.duplicates().stop();
    }
    m_similarStop.request_stop();
}

// The JSON switch and the command's name are stored before a runner starts, since report, refuse
// and finish read them. The request is taken by value and moved on, so the coroutine that uses it
// owns it across its waits.
QCoro::Task<int> CommandSession::run(CommandRequest request)
{
    m_json = request.switches.contains(QStringLiteral("json"));
    m_summary.command = request.row->name;
    // A subcommand that is no task brings its runner here.
    switch (request.row->runner) {
    case CommandRunner::task: {
        QCoro::Task<int> running = runTask(std::move(request));
        co_return co_await std::move(running);
    }
    case CommandRunner::undo: {
        QCoro::Task<int> running = runUndo(std::move(request));
        co_return co_await std::move(running);
    }
    case CommandRunner::similar: {
        QCoro::Task<int> running = runSimilar(std::move(request));
        co_return co_await std::move(running);
    }
    }
    co_return kRefused;
}

// Fills the queue from the command line and answers whether there is something to work on. On
// false the caller must return *status as it is, because the reason has already been written or
// the run finished here. The request is a reference, so the caller has to keep it alive until this
// ends.
QCoro::Task<bool> CommandSession::admit(const CommandRequest &request, int *status)
{
    const QPointer<CommandSession> self(this);
    QString listError;
    const std::optional<QList<InputPath>> inputs = CommandInput::gather(request, m_workingFolder, &listError);
    if (!inputs) {
        *status = refuse(listError);
        co_return false;
    }
    // The folder is checked and made before any file is taken in, so a bad one refuses the run
    // while nothing has been reported yet. mkpath also succeeds when the folder is already there.
    if (const std::optional<QByteArray> given = request.value(QStringLiteral("output-folder"))) {
        const InputPath folder = CommandInput::resolve(*given, m_workingFolder);
        const QFileInfo info(folder.path);
        if (!folder.isText) {
            *status = refuse(QStringLiteral("The output folder's name is not in UTF-8: %1").arg(folder.path));
            co_return false;
        }
        if (info.exists() && !info.isDir()) {
            *status = refuse(QStringLiteral("%1 is not a folder.").arg(folder.path));
            co_return false;
        }
        if (!QDir().mkpath(folder.path)) {
            *status = refuse(QStringLiteral("Could not make the folder %1.").arg(folder.path));
            co_return false;
        }
        m_session.settings().saveOutputFolder(folder.path);
    }

    QStringList paths;
    for (const InputPath &input : *inputs) {
        // A missing file is reported as failed and kept from the intake, while the others go on. A
        // path that is not UTF-8 skips this test, because its text does not name the file;
        // reportUnadmitted tells about it afterwards, with its bytes.
        if (input.isText) {
            if (const std::optional<QString> missing = SessionRefusals::path(input.path)) {
                report(ItemReport{input.path,
                                  std::nullopt,
                                  QStringLiteral("failed"),
                                  {},
                                  std::nullopt,
                                  missing,
                                  std::nullopt,
                                  std::nullopt});
                continue;
            }
        }
        paths.append(input.path);
    }
    QCoro::Task<void> intake = m_session.ingest(paths);
    co_await intake;
    if (!self) {
        *status = kInterrupted;
        co_return false;
    }
    // Read right after the intake, before opening a task or running it can put another notice in
    // its place.
    m_summary.intakeNotice = m_session.notices().notice();
    reportUnadmitted(*inputs);
    if (m_interruptStatus) {
        *status = finish();
        co_return false;
    }
    // Nothing was taken in, so the run ends through finish and not refuse: the lines held back for
    // missing and skipped files are still written, and a failed one among them sets the exit
    // status.
    if (m_session.queue().items().isEmpty()) {
        if (!m_summary.intakeNotice) {
            m_summary.intakeNotice = QStringLiteral("No files were added.");
        }
        *status = finish();
        co_return false;
    }
    co_return true;
}

// The order matters: files are admitted, the task is opened, the options are set on the opened
// task, and the conversion starts last. A refusal before flushPending leaves the held item lines
// unwritten, so only the error line appears.
QCoro::Task<int> CommandSession::runTask(CommandRequest request)
{
    const QPointer<CommandSession> self(this);
    // Dereferenced without a test, so a row whose runner is task must name one.
    const WorkTask task = *request.row->task;

    int status = kRefused;
    QCoro::Task<bool> admitting = admit(request, &status);
    const bool admitted = co_await admitting;
    if (!self) {
        co_return kInterrupted;
    }
    if (!admitted) {
        co_return status;
    }

    if (const std::optional<QString> unavailable = SessionRefusals::task(m_session.parts(), task)) {
        co_return refuse(*unavailable);
    }
    m_session.openTask(task);
    // openTask gives no answer, so success is read from the rules: if the resolved task is not the
    // one asked for, the session's notice tells why.
    if (m_session.rules().resolvedTask() != task) {
        co_return refuse(
            m_session.notices().notice().value_or(QStringLiteral("%1 did not open.").arg(task.title())));
    }
    if (const std::optional<QString> problem = applyOptions(request)) {
        co_return refuse(*problem);
    }

    if (task == WorkTask::removeDuplicates) {
        QCoro::Task<bool> checking = waitForDuplicateCheck();
        const bool checked = co_await checking;
        if (!self) {
            co_return kInterrupted;
        }
        if (!checked || m_interruptStatus) {
            co_return finish();
        }
        const bool trash = request.switches.contains(QStringLiteral("trash"));
        // Copied before the removal starts, because the copies it moves leave the list, and their
        // paths and groups could no longer be looked up when the results are told.
        m_duplicateSets = currentSets();
        // Without --trash, or with no copies found, the groups are the whole result, and no
        // conversion is started.
        if (!trash || !m_session.duplicates().scanHasCopies()) {
            reportDuplicates(m_duplicateSets, false);
            co_return finish();
        }
    }

    if (!m_session.rules().canPressConvert()) {
        co_return refuse(SessionRefusals::notReady(m_session.parts()));
    }
    // Counted while the items are still queued; it is the total the progress line shows.
    m_workCount = int(m_session.queue().queuedItems().size());
    // Set before the start, since items can settle while the conversion is awaited and their lines
    // would otherwise be held until finish. The flush puts the lines from the intake ahead of
    // them.
    m_started = true;
    flushPending();
    QCoro::Task<bool> starting = m_session.startConversion(true);
    const bool started = co_await starting;
    if (!self) {
        co_return kInterrupted;
    }
    if (!started) {
        m_started = false;
        co_return refuse(m_session.notices().notice().value_or(QStringLiteral("Convert did not start.")));
    }
    if (task == WorkTask::removeDuplicates) {
        reportDuplicates(m_duplicateSets, true);
    }
    co_return finish();
}

// Waits until the duplicate check is no longer finding and answers whether it left a scan. The
// state is tested again after each change, as one signal need not mean the end. An interrupt stops
// the check, and this loop then ends on m_interruptStatus.
QCoro::Task<bool> CommandSession::waitForDuplicateCheck()
{
    const QPointer<CommandSession> self(this);
    DuplicateCheck *check = &m_session.duplicates();
    while (self && check->isFinding() && !m_interruptStatus) {
        co_await qCoro(check, &DuplicateCheck::isFindingChanged);
    }
    co_return self && check->scan().has_value();
}

// Puts the command's options into the session and returns none, or the sentence the run is refused
// with. Options set before a problem is met stay set, so the caller must not start the task after
// an error.
std::optional<QString> CommandSession::applyOptions(const CommandRequest &request)
{
    TaskOptions &options = m_session.options();
    const std::optional<WorkTask> task = request.row->task;
    // These two are switched on when given and otherwise left as the session has them, unlike
    // --combine, which is set either way.
    if (request.switches.contains(QStringLiteral("skip-existing"))) {
        options.setSkipsExistingOutputs(true);
    }
    if (request.switches.contains(QStringLiteral("remove-location"))) {
        options.setRemoveLocation(true);
    }
    const std::optional<QString> size = request.text(QStringLiteral("target-size"));
    // Read once for the tasks that take a size. A size that was given but does not parse is
    // refused here, so below an empty parsedSize means the option was absent.
    const std::optional<std::pair<QString, SizeUnit>> parsedSize = size ? sizeOf(*size) : std::nullopt;
    if (size && !parsedSize) {
        return QStringLiteral("--target-size takes a number with KB, MB or GB after it, such as 2MB.");
    }

    switch (task->value()) {
    case WorkTask::convert: {
        const QString spelled = *request.text(QStringLiteral("to"));
        const std::optional<OutputFormat> format = OutputFormat::fromSpelling(spelled);
        if (!format) {
            return QStringLiteral("--to takes a file type: %1.").arg(CommandTable::formatNames());
        }
        // A known format can still be wrong for the files in the list, so the session is asked
        // before the format is selected.
        if (const std::optional<QString> unfit = SessionRefusals::format(m_session.parts(), *format)) {
            return unfit;
        }
        options.setSelectedFormat(*format);
        options.setCombineIntoOneFile(request.switches.contains(QStringLiteral("combine")));
        if (const std::optional<QString> cropText = request.text(QStringLiteral("crop"))) {
            if (const std::optional<QString> unfit = SessionRefusals::crop(m_session.parts())) {
                return unfit;
            }
            const std::optional<PhotoCrop> crop = PhotoCrop::fromSpelling(*cropText);
            if (!crop) {
                return QStringLiteral("--crop takes a ratio: %1.").arg(CommandTable::cropNames());
            }
            options.setConvertCrop(*crop);
        }
        // A size is optional for a conversion, so it has to be enabled along with its value; "2MB"
        // sets megabytes as the unit and "2" as the text.
        if (parsedSize) {
            options.setSizeEnabled(true);
            options.setTargetSizeUnit(parsedSize->second);
            options.setTargetSizeText(parsedSize->first);
        }
        break;
    }
    // parsedSize is dereferenced here without a test, so the subcommand's row must make
    // --target-size required.
    case WorkTask::reduceSize:
        // The task offers the unit of the largest file when it opens; the one asked for comes after.
        options.setTargetSizeUnit(parsedSize->second);
        options.setTargetSizeText(parsedSize->first);
        break;
    case WorkTask::crop: {
        const std::optional<PhotoCrop> crop = PhotoCrop::fromSpelling(*request.text(QStringLiteral("ratio")));
        // Off is a spelling PhotoCrop knows and --crop accepts, but a crop task with no crop would
        // have nothing to do, so it is refused here.
        if (!crop || *crop == PhotoCrop::off) {
            return QStringLiteral("--ratio takes a ratio: %1.").arg(CommandTable::cropNames());
        }
        options.setPhotoCrop(*crop);
        break;
    }
    case WorkTask::rename:
        // Cleaned as the window's field cleans what is typed, so no copy is named outside its folder.
        options.setRenameBaseName(RenameNaming::fieldText(*request.text(QStringLiteral("base"))));
        // Tests the name as the options hold it after cleaning, since text that was not empty when
        // typed may leave no usable name.
        if (!RenameNaming::sanitizedBase(options.renameBaseName())) {
            return QStringLiteral("Enter a base name.");
        }
        break;
    case WorkTask::addSubtitle:
        return applySubtitle(request);
    default:
        break;
    }
    return std::nullopt;
}

// Needs the queue filled and exactly one item in it, because one subtitle is given and it is
// attached to that item by its id.
std::optional<QString> CommandSession::applySubtitle(const CommandRequest &request)
{
    if (m_session.queue().items().size() != 1) {
        return QStringLiteral("add-subtitle takes one video at a time.");
    }
    const InputPath subtitle =
        CommandInput::resolve(*request.value(QStringLiteral("subtitle")), m_workingFolder);
    if (const std::optional<QString> missing = SessionRefusals::path(subtitle.path)) {
        return subtitle.path + QStringLiteral(": ") + *missing;
    }
    const QUuid id = m_session.queue().items().first().id;
    m_session.queue().attachSubtitle(subtitle.path, id);
    // attachSubtitle returns nothing that is used, so success is read from the item itself,
    // fetched again from the queue after the call.
    if (!m_session.queue().items().first().subtitleURL) {
        return m_session.notices().notice().value_or(QStringLiteral("That file is not a subtitle."));
    }
    return std::nullopt;
}

// Tells why a given file did not reach the list. For each such file a ScanResult describing it
// alone is made, so ItemQueue words the reason as it would for an intake of one file. With videos
// in the list, a photo counts as one skipped file of another kind.
void CommandSession::reportUnadmitted(const QList<InputPath> &inputs)
{
    QSet<QString> listed;
    for (const MediaItem &item : m_session.queue().items()) {
        listed.insert(item.url);
    }
    const std::optional<MediaKind> sessionKind = m_session.queue().sessionKind();
    for (const InputPath &input : inputs) {
        ScanResult alone;
        if (!input.isText) {
            alone.undecodableNames = {input.path};
        } else {
            const QFileInfo info(input.path);
            // Passed over are files in the list, folders, and paths that do not exist, which admit
            // has dealt with. A link whose target is gone does not exist for QFileInfo, so
            // isSymLink is asked as well.
            if (listed.contains(input.path) || info.isDir() || !(info.exists() || info.isSymLink())) {
                continue;
            }
            const std::optional<MediaKind> kind = MediaClassifier::kind(input.path);
            if (kind && sessionKind && *kind != *sessionKind) {
                alone.skippedOtherKind = 1;
                alone.skippedCounts.insert(*kind, 1);
            } else {
                // Reached by a file of no known kind, and by one whose kind fits the list but
                // which is still not in it.
                alone.ignoredCount = 1;
            }
        }
        ItemReport item{input.path,   std::nullopt, QStringLiteral("skipped"),
                        {},           std::nullopt, englishOf(ItemQueue::intakeNotice(alone)),
                        std::nullopt, std::nullopt};
        if (!input.isText) {
            item.pathBytes = input.bytes;
        }
        report(item);
    }
}

// Maps an item's state in the queue to a line of the report. An item still queued or converting
// counts as stopped, which is right once the run is over; reportDuplicates puts its own status
// over that where the item belongs to a check.
ItemReport CommandSession::reportOf(const MediaItem &item) const
{
    // The fields are filled by position, here and in the other places that build an ItemReport, so
    // a field added to the struct before note would shift the values after it.
    ItemReport report{item.url,     std::nullopt, QString(),    {},
                      std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    switch (item.status.state()) {
    case ItemStatus::Case::succeeded:
        report.status = QStringLiteral("succeeded");
        report.outputs = ConversionRun::outputsOf(item);
        report.bytes = item.outputBytes;
        break;
    case ItemStatus::Case::failed:
        report.status = QStringLiteral("failed");
        // The item's own error message is preferred; the status's message stands in when there is
        // none.
        report.error = item.errorMessage ? item.errorMessage->english() : item.status.message();
        break;
    case ItemStatus::Case::skipped:
        report.status = QStringLiteral("skipped");
        report.error = item.status.message();
        break;
    case ItemStatus::Case::queued:
    case ItemStatus::Case::converting:
        report.status = QStringLiteral("stopped");
        break;
    }
    return report;
}

// Called when the run settles an item, so its line appears while the others are still being worked
// on. An item that has left the list has nothing to read and is ignored here.
void CommandSession::onItemSettled(const QUuid &id)
{
    const qsizetype row = m_session.queue().rowOf(id);
    if (row < 0 || m_reported.contains(id)) {
        return;
    }
    ++m_settled;
    m_reported.insert(id);
    report(reportOf(m_session.queue().items().at(row)));
    // report has erased the progress line to write the item, so it is drawn again with the new
    // count.
    drawProgress();
}

// Takes a copy of what the check found, as ids, paths and English notes, that does not depend on
// the list or the check staying as they are. Without a scan the groups stay empty.
CommandSession::DuplicateSets CommandSession::currentSets() const
{
    const DuplicateCheck &check = m_session.duplicates();
    DuplicateSets sets;
    const QHash<QUuid, Phrase> notes = check.notes();
    for (auto note = notes.cbegin(); note != notes.cend(); ++note) {
        sets.notes.insert(note.key(), note.value().english());
    }
    if (const std::optional<DuplicateScan> &scan = check.scan()) {
        for (const DuplicateGroup &group : scan->groups) {
            sets.kept.insert(group.keepID);
            for (const QUuid &copy : group.copyIDs) {
                sets.copyOf.insert(copy, group.keepID);
            }
        }
        sets.unreadable = QSet<QUuid>(scan->unreadableIDs.cbegin(), scan->unreadableIDs.cend());
    }
    for (const MediaItem &item : m_session.queue().items()) {
        sets.listed.append({item.id, item.url});
    }
    return sets;
}

// Tells the result of a duplicate check, or of the removal after it when trashed is true. With A
// kept, B its copy and C alike to none, a check tells kept, copy and unique; after a removal that
// took B off the list, B is told as trashed with A as copyOf.
void CommandSession::reportDuplicates(const DuplicateSets &sets, bool trashed)
{
    QHash<QUuid, QString> urls;
    for (const auto &[id, url] : sets.listed) {
        urls.insert(id, url);
    }
    // Set to 0 and not left empty, so the summary shows the counts even when nothing falls under
    // them.
    m_summary.kept = 0;
    m_summary.copies = 0;
    m_summary.trashed = 0;
    m_summary.unique = 0;
    for (const auto &[id, url] : sets.listed) {
        if (m_reported.contains(id)) {
            continue;
        }
        m_reported.insert(id);
        const qsizetype row = m_session.queue().rowOf(id);
        const bool isCopy = sets.copyOf.contains(id);
        const std::optional<QString> keptPath =
            isCopy ? std::optional<QString>(urls.value(sets.copyOf.value(id))) : std::nullopt;
        if (row < 0) {
            // A copy moved to the Trash has left the list.
            if (trashed && isCopy) {
                ++*m_summary.trashed;
                report(ItemReport{url,
                                  std::nullopt,
                                  QStringLiteral("trashed"),
                                  {},
                                  std::nullopt,
                                  std::nullopt,
                                  keptPath,
                                  std::nullopt});
            }
            continue;
        }
        ItemReport entry = reportOf(m_session.queue().items().at(row));
        const QString note = sets.notes.value(id);
        if (!note.isEmpty()) {
            entry.note = note;
        }
        // Tested before the groups, so an unreadable file is told as failed and not as unique. The
        // check's note gives the reason and moves to error, which programs see too.
        if (sets.unreadable.contains(id)) {
            entry.status = QStringLiteral("failed");
            entry.error = note;
            entry.note.reset();
        } else if (isCopy) {
            // After a removal a copy still listed was kept (it changed) or could not be moved,
            // and says so in its own status.
            entry.copyOf = keptPath;
            if (!trashed) {
                entry.status = QStringLiteral("copy");
                ++*m_summary.copies;
            }
        } else if (sets.kept.contains(id)) {
            entry.status = QStringLiteral("kept");
            entry.error.reset();
            ++*m_summary.kept;
        } else {
            entry.status = QStringLiteral("unique");
            entry.error.reset();
            ++*m_summary.unique;
        }
        report(entry);
    }
}

// Ends a run that cannot go on: one line to the error stream, with line breaks in the reason
// turned into spaces, and no summary. It returns the status so a runner can hand it straight back.
int CommandSession::refuse(const QString &reason)
{
    clearProgress();
    write(m_streams.err, (m_program + QStringLiteral(" ") + m_summary.command + QStringLiteral(": ") + reason)
                                 .toUtf8()
                                 .replace('\n', ' ') +
                             '\n');
    return kRefused;
}

// The common end of a run that was not refused. The items must be told before the exit status is
// worked out, because their failures decide it, and the summary goes last because it carries that
// status.
int CommandSession::finish()
{
    // A removal checks the list again when it ends; nobody reads that check here.
    m_session.duplicates().stop();
    // A run that ends early may still be holding lines. Without this, report would put the items
    // below into m_pending, where nothing would write them.
    m_started = true;
    flushPending();
    // Whatever has no line yet gets one here; after an interrupt these are mostly the items that
    // were never started, told as stopped.
    for (const MediaItem &item : m_session.queue().items()) {
        if (!m_reported.contains(item.id)) {
            m_reported.insert(item.id);
            report(reportOf(item));
        }
    }
    clearProgress();
    // If none of these holds, the notice already in the summary stays, such as the one an undo or
    // a similar-photo check has put there.
    if (m_session.run().lastFinishedTask() || m_settled > 0 || m_session.rules().resolvedTask()) {
        m_summary.notice = m_session.notices().notice();
    }
    // When nothing new was said since the intake, both hold the same sentence, and it is told
    // once.
    if (m_summary.notice == m_summary.intakeNotice) {
        m_summary.notice.reset();
    }
    // An interrupt outranks a failure. Otherwise one failed file is enough: three succeeded and
    // one failed gives kSomeFailed, while skipped files alone do not. A run with no items fails
    // unless the runner has cleared m_emptyRunFails.
    if (m_interruptStatus) {
        m_summary.exitStatus = *m_interruptStatus;
    } else if (m_summary.failed > 0 || (m_summary.items == 0 && m_emptyRunFails)) {
        m_summary.exitStatus = kSomeFailed;
    } else {
        m_summary.exitStatus = kSucceeded;
    }
    if (m_json) {
        write(m_streams.out, CommandReport::jsonLine(m_summary));
    } else {
        for (const std::optional<QString> &notice : {m_summary.intakeNotice, m_summary.notice}) {
            if (notice) {
                write(m_streams.err, notice->toUtf8() + '\n');
            }
        }
    }
    // Asked again because writing the summary can itself find the pipe closed, and write then sets
    // the interrupt status after exitStatus was chosen.
    return m_interruptStatus.value_or(m_summary.exitStatus);
}

// Counts an item as soon as it is known, even if its line is held back. Statuses not named here,
// such as kept, copy, unique, marked and unmarked, raise only the number of items. Bytes are added
// for the succeeded group alone, so the size of a photo that stays does not enter the total.
void CommandSession::report(const ItemReport &item)
{
    ++m_summary.items;
    if (item.status == QLatin1String("succeeded") || item.status == QLatin1String("trashed") ||
        item.status == QLatin1String("restored")) {
        ++m_summary.succeeded;
        m_summary.bytes += item.bytes.value_or(0);
    } else if (item.status == QLatin1String("failed")) {
        ++m_summary.failed;
    } else if (item.status == QLatin1String("skipped") || item.status == QLatin1String("changed") ||
               item.status == QLatin1String("missing")) {
        ++m_summary.skipped;
    } else if (item.status == QLatin1String("stopped")) {
        ++m_summary.stopped;
    }
    if (!m_started) {
        m_pending.append(item);
        return;
    }
    clearProgress();
    write(m_streams.out, m_json ? CommandReport::jsonLine(item) : CommandReport::textLine(item));
}

// Writes directly and not through report, which would count the items a second time. The list is
// emptied first, so the second call, from finish, writes nothing twice.
void CommandSession::flushPending()
{
    const QList<ItemReport> pending = std::exchange(m_pending, {});
    for (const ItemReport &item : pending) {
        write(m_streams.out, m_json ? CommandReport::jsonLine(item) : CommandReport::textLine(item));
    }
}

void CommandSession::drawProgress()
{
    if (!m_streams.showProgress || !m_session.run().isConverting()) {
        return;
    }
    const std::optional<WorkTask> task = m_session.rules().resolvedTask();
    const QString words = task ? task->row().progress.english() : QString();
    // Goes back to the start of the terminal line and erases it before drawing, so a shorter text
    // leaves no remains. It goes to the error stream, which keeps the results free of it.
    write(m_streams.err, "\r\033[K" + CommandReport::progressLine(words, m_session.run().overallProgress(),
                                                                  m_settled, m_workCount));
    m_progressShown = true;
}

// Has to run before another line is written, or that line would be appended to the progress. The
// flag keeps the erase sequence out of the output when nothing was drawn.
void CommandSession::clearProgress()
{
    if (m_progressShown) {
        m_progressShown = false;
        write(m_streams.err, "\r\033[K");
    }
}

// Writes all the bytes, since one call to write may take only a part and a signal may break it
// off. A failure on the error stream drops the rest quietly; one on the output interrupts the run
// with status 141. That needs the pipe signal to be ignored or handled, as by default it ends the
// process.
void CommandSession::write(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            // Whoever read the results has gone (a closed pipe): there is no one left to tell, so
            // the run stops as it would on a signal.
            if (fd == m_streams.out) {
                interrupt(128 + 13);
            }
            return;
        }
        done += count;
    }
}

namespace {

// A path of the journal as text, and its bytes when they are no UTF-8 and the text names no file.
std::pair<QString, std::optional<QByteArray>> shownPath(const QByteArray &path)
{
    const QString text = QString::fromUtf8(path);
    // Bytes that are not UTF-8 are replaced when decoded, so encoding the text again gives
    // something else; equality proves that the text names the file.
    if (text.toUtf8() == path) {
        return {text, std::nullopt};
    }
    return {text, path};
}

// Without a slash lastIndexOf gives -1, so the whole path is returned; "/a/b.jpg" gives "b.jpg".
QByteArray leafOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// Zero takes the plural, as in "0 photos".
QString counted(qsizetype count, const QString &singular, const QString &plural)
{
    return QString::number(count) + u' ' + (count == 1 ? singular : plural);
}

// The sentence after a check: how many groups, and what a removal would take.
QString similarNotice(const SimilarScan &scan)
{
    if (scan.groups.isEmpty()) {
        return QStringLiteral("No similar photos found.");
    }
    QString text = counted(scan.groups.size(), QStringLiteral("group"), QStringLiteral("groups")) +
                   QStringLiteral(" of similar photos");
    const qsizetype marked = scan.markedCount();
    if (marked == 0) {
        return text + QStringLiteral(", none marked.");
    }
    return text + QStringLiteral(", ") + counted(marked, QStringLiteral("photo"), QStringLiteral("photos")) +
           QStringLiteral(" marked (") + ByteFormat::string(scan.markedBytes()) + QStringLiteral(").");
}

const QString kChangedSinceCheck = QStringLiteral("Changed since the check, so it was kept.");

} // namespace

// Undoes a change or lists the history. The bad uses are refused before the history is touched,
// and no files are admitted, so nothing is pending when the output starts.
QCoro::Task<int> CommandSession::runUndo(CommandRequest request)
{
    const QPointer<CommandSession> self(this);
    // An empty history, or an undo that touches no file, is no failure here.
    m_emptyRunFails = false;
    const bool list = request.switches.contains(QStringLiteral("list"));
    std::optional<qint64> id;
    if (request.operand) {
        if (list) {
            co_return refuse(QStringLiteral("--list takes no ID."));
        }
        bool isNumber = false;
        const qint64 number = QString::fromUtf8(*request.operand).toLongLong(&isNumber);
        // toLongLong also reads a leading plus sign and spaces around the number, so "+5" and " 5"
        // are refused by looking at the bytes themselves.
        if (!isNumber || number < 1 || request.operand->startsWith('+') || request.operand->contains(' ')) {
            co_return refuse(QStringLiteral("ID is the number of a change, as \"undo --list\" shows it."));
        }
        id = number;
    }
    History &history = m_session.history();
    if (!history.journal()) {
        co_return refuse(QStringLiteral("There is no history of changes to undo."));
    }
    if (list) {
        co_return listHistory();
    }
    // The window's Undo: no folder is out of reach for the person who runs it.
    QCoro::Task<std::optional<UndoReport>> undoing = history.undoOperation(id);
    const std::optional<UndoReport> undone = co_await undoing;
    if (!self) {
        co_return kInterrupted;
    }
    // No report means nothing was undone: the session's notice gives the reason if there is one. A
    // report can also carry a refusal, which is told in its own words.
    if (!undone) {
        co_return refuse(m_session.notices().notice().value_or(JournalTexts::nothingToUndo().english()));
    }
    if (undone->refusal != UndoReport::Refusal::none) {
        co_return refuse(JournalTexts::undoNotice(*undone).english());
    }
    m_started = true;
    for (qsizetype file = 0; file < undone->files.size(); ++file) {
        report(reportOf(*undone, file));
    }
    m_summary.notice = m_session.notices().notice();
    // The undo is a change of its own, and its number lets a script undo it in turn.
    m_summary.undoId = undone->operation;
    co_return finish();
}

// Writes the history's entries in the order it holds them, refreshed first. The lines bypass
// report, as an entry is no file with a status, so the items are counted here. The time is taken
// once, so all lines are told against the same moment.
int CommandSession::listHistory()
{
    History &history = m_session.history();
    history.refresh();
    m_started = true;
    const QDateTime now = QDateTime::currentDateTime();
    for (const JournalEntry &entry : history.entries()) {
        ++m_summary.items;
        write(m_streams.out, m_json ? CommandReport::jsonLine(entry) : CommandReport::textLine(entry, now));
    }
    return finish();
}

// Tells one file of an undo; index must lie within undone.files. Changed and missing count as
// skipped in report, while notInTrash and failed count as failed and so raise the exit status.
ItemReport CommandSession::reportOf(const UndoReport &undone, qsizetype index) const
{
    using Outcome = UndoReport::File::Outcome;
    const UndoReport::File &file = undone.files.at(index);
    const auto [path, pathBytes] = shownPath(file.path);
    ItemReport item{path, pathBytes, QString(), {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    // The window's sentence about this one file: its notice, as if the undo had touched no other.
    UndoReport alone;
    const QList<QByteArray> name{leafOf(file.path)};
    switch (file.outcome) {
    case Outcome::restored:
        item.status = QStringLiteral("restored");
        item.outputs = {shownPath(file.placedAt).first};
        item.bytes = file.bytes;
        // When the file could not go back to its old place, the line's output is the new path and
        // a note tells it. Restored and trashed return before an error is set.
        if (file.placedAt != file.path) {
            alone.restoredBeside = {leafOf(file.placedAt)};
            item.note = JournalTexts::undoNotice(alone).english();
        }
        return item;
    case Outcome::movedToTrash:
        item.status = QStringLiteral("trashed");
        item.bytes = file.bytes;
        return item;
    case Outcome::changed:
        item.status = QStringLiteral("changed");
        alone.changed = name;
        break;
    case Outcome::missing:
        item.status = QStringLiteral("missing");
        alone.missing = name;
        break;
    case Outcome::notInTrash:
        item.status = QStringLiteral("failed");
        alone.notInTrash = name;
        break;
    case Outcome::failed:
        item.status = QStringLiteral("failed");
        alone.failed = name;
        break;
    }
    // Reached by the outcomes where the file was not undone; alone names just this file, so the
    // sentence is about it and no other.
    item.error = JournalTexts::undoNotice(alone).english();
    return item;
}

// Checks the photos for similar ones and, with --trash, moves the marked ones. Lines are gathered
// first and written at the end, because a removal still changes their statuses. Without a finished
// scan, finish tells the photos as stopped.
QCoro::Task<int> CommandSession::runSimilar(CommandRequest request)
{
    const QPointer<CommandSession> self(this);
    int status = kRefused;
    QCoro::Task<bool> admitting = admit(request, &status);
    const bool admitted = co_await admitting;
    if (!self) {
        co_return kInterrupted;
    }
    if (!admitted) {
        co_return status;
    }
    const std::optional<MediaKind> kind = m_session.queue().sessionKind();
    if (kind != MediaKind::photo) {
        // The text is lowered for the sentence, except for PDFs, which would come out as "pdfs".
        // The kind is dereferenced, which rests on admit having left at least one item in the
        // list.
        const QString kinds = kind == MediaKind::pdf ? QStringLiteral("PDFs") : kind->pluralTitle().toLower();
        co_return refuse(QStringLiteral("Find similar photos is not available for %1.").arg(kinds));
    }

    QStringList photos;
    // Taken before the check reads a photo: a removal moves only what is still as it was then.
    QHash<QString, FileFingerprint> stamps;
    const bool trash = request.switches.contains(QStringLiteral("trash"));
    for (const MediaItem &item : m_session.queue().items()) {
        photos.append(item.url);
        if (trash) {
            // A photo whose fingerprint cannot be taken gets no stamp, and trashSimilar treats
            // that as changed, so it is not moved.
            if (const std::optional<FileFingerprint> stamp = DuplicateFinder::fingerprint(item.url)) {
                stamps.insert(item.url, *stamp);
            }
        }
    }
    m_workCount = int(photos.size());
    m_started = true;
    flushPending();

    SimilarFinder::Settings settings;
    settings.cache = std::make_shared<SimilarCache>(SimilarCache::defaultPath());
    // The cache is a help and not a need: if it cannot be opened, the check runs without one.
    if (!settings.cache->isOpen()) {
        settings.cache.reset();
    }
    // The check's threads leave their share here; a timer on this thread draws it.
    const auto progress = std::make_shared<std::atomic<double>>(0.0);
    m_similarProgress = progress;
    if (m_streams.showProgress) {
        m_progressTimer = new QTimer(this);
        connect(m_progressTimer, &QTimer::timeout, this, &CommandSession::drawSimilarProgress);
        m_progressTimer->start(100);
    }
    std::optional<SimilarScan> scan;
    try {
        QCoro::Task<SimilarScan> finding = SimilarFinder::find(
            photos, [progress](double fraction) { progress->store(fraction); }, m_similarStop.get_token(),
            settings);
        scan = co_await std::move(finding);
    } catch (const Cancelled &) {
        scan.reset();
    }
    if (!self) {
        co_return kInterrupted;
    }
    if (m_progressTimer) {
        m_progressTimer->stop();
    }
    if (!scan || m_interruptStatus) {
        // Every photo is reported as stopped.
        co_return finish();
    }
    // Stands if nothing is removed; trashSimilar replaces it with the result of the removal.
    m_summary.notice = similarNotice(*scan);
    gatherSimilar(*scan);
    if (trash && scan->markedCount() > 0) {
        QCoro::Task<void> moving = trashSimilar(*scan, stamps);
        co_await moving;
        if (!self) {
            co_return kInterrupted;
        }
    }
    for (const ItemReport &line : std::as_const(m_similarLines)) {
        report(line);
    }
    co_return finish();
}

// Builds the lines in the order they will be written: each group with its kept photo first, then
// the photos in no group, in the order of the list. It must run before trashSimilar, which finds a
// photo's line through m_similarLineOf.
void CommandSession::gatherSimilar(const SimilarScan &scan)
{
    QHash<QString, QUuid> ids;
    for (const MediaItem &item : m_session.queue().items()) {
        ids.insert(item.url, item.id);
    }
    const auto add = [this, &ids](ItemReport line) {
        // Marked as reported already now, so finish does not add a second line for the same photo.
        m_reported.insert(ids.value(line.path));
        // The size before the append is the index the new line will have.
        m_similarLineOf.insert(line.path, m_similarLines.size());
        m_similarLines.append(std::move(line));
    };
    const auto lineOf = [](const SimilarPhoto &photo, const QString &status) {
        ItemReport line{photo.path,      std::nullopt, status,       {},
                        photo.fileBytes, std::nullopt, std::nullopt, std::nullopt};
        return line;
    };
    QSet<QString> grouped;
    m_summary.groups = int(scan.groups.size());
    m_summary.marked = int(scan.markedCount());
    m_summary.markedBytes = scan.markedBytes();
    m_summary.unique = 0;
    for (const SimilarGroup &group : scan.groups) {
        const QString id = group.id.toString(QUuid::WithoutBraces);
        ItemReport kept = lineOf(group.kept, QStringLiteral("kept"));
        kept.group = id;
        kept.note = QStringLiteral("stays, ") +
                    counted(group.members.size() + 1, QStringLiteral("photo"), QStringLiteral("photos")) +
                    (group.series ? QStringLiteral(" of a series") : QStringLiteral(" in its group"));
        grouped.insert(group.kept.path);
        add(kept);
        for (const SimilarMember &member : group.members) {
            ItemReport line =
                lineOf(member.photo, member.marked ? QStringLiteral("marked") : QStringLiteral("unmarked"));
            line.group = id;
            line.similarTo = group.kept.path;
            line.match = matchName(member.match);
            line.distance = member.distance;
            line.note = matchTitle(member.match) + QStringLiteral(", like ") + group.kept.path;
            grouped.insert(member.photo.path);
            add(line);
        }
    }
    QHash<QString, SimilarSkip> skipped;
    for (const SimilarSkipped &skip : scan.skipped) {
        skipped.insert(skip.path, skip.reason);
    }
    for (const MediaItem &item : m_session.queue().items()) {
        if (grouped.contains(item.url)) {
            continue;
        }
        ItemReport line{item.url,     std::nullopt, QStringLiteral("unique"), {}, std::nullopt, std::nullopt,
                        std::nullopt, std::nullopt};
        const auto reason = skipped.constFind(item.url);
        // A photo that could not be checked is told as failed and not as unique, since nothing is
        // known about what it resembles.
        if (reason != skipped.cend()) {
            line.status = QStringLiteral("failed");
            line.error = *reason == SimilarSkip::refused
                             ? QStringLiteral("Not a photo this app can read, so it was not checked.")
                             : QStringLiteral("Could not read this file, so it was not checked.");
        } else {
            ++*m_summary.unique;
        }
        add(line);
    }
}

// Moves the marked photos one by one and writes the outcome into the lines gatherSimilar made. The
// scan and the stamps are references into the caller's frame, which waits until this is done.
QCoro::Task<void> CommandSession::trashSimilar(const SimilarScan &scan,
                                               const QHash<QString, FileFingerprint> &stamps)
{
    const QPointer<CommandSession> self(this);
    History &history = m_session.history();
    // Every move is a step of one change, so the whole removal can be undone.
    const std::optional<qint64> operation =
        history.beginOperation(Journal::Operation{OperationKind::removal, {}, {}, {}});
    // A photo passes only if it has a stamp from before the check and its fingerprint now is equal
    // to it; one that has vanished or was never stamped does not.
    const auto unchanged = [&stamps](const QString &path) {
        const std::optional<FileFingerprint> now = DuplicateFinder::fingerprint(path);
        const auto then = stamps.constFind(path);
        return now && then != stamps.cend() && *now == *then;
    };
    int removed = 0;
    qint64 freed = 0;
    int changed = 0;
    int failed = 0;
    bool stopped = false;
    m_summary.trashed = 0;
    for (const SimilarGroup &group : scan.groups) {
        for (const SimilarMember &member : group.members) {
            if (!member.marked) {
                continue;
            }
            // A reference into m_similarLines that is used across the wait below, so no line may
            // be added to that list while this runs.
            ItemReport &line = m_similarLines[m_similarLineOf.value(member.photo.path)];
            // Lets a signal arrive between photos, never during a move.
            QCoro::Task<void> pause = QCoro::sleepFor(std::chrono::milliseconds(0));
            co_await pause;
            if (!self) {
                co_return;
            }
            // The loop goes on after an interrupt without moving anything, so the marked photos
            // that are left get their status as stopped.
            if (m_interruptStatus) {
                stopped = true;
                line.status = QStringLiteral("stopped");
                continue;
            }
            // The kept photo is tested too: if it was changed or deleted meanwhile, removing the
            // marked one could take the last copy of the picture.
            if (!unchanged(member.photo.path) || !unchanged(group.kept.path)) {
                line.status = QStringLiteral("skipped");
                line.error = kChangedSinceCheck;
                ++changed;
                continue;
            }
            // Asked before the move, when the file is still at its path. Where it is false the
            // photo counts as removed but its size does not count as freed.
            const bool freesSpace = DuplicateFinder::freesSpaceWhenRemoved(member.photo.path);
            try {
                history.moveToTrash(operation, member.photo.path);
                line.status = QStringLiteral("trashed");
                ++removed;
                ++*m_summary.trashed;
                if (freesSpace) {
                    freed += member.photo.fileBytes;
                }
            } catch (const SystemError &failure) {
                line.status = QStringLiteral("failed");
                line.error = failure.description();
                ++failed;
            }
        }
    }
    // Reached after an interrupt as well, so the photos already moved are closed as one change
    // with their number.
    history.finishOperation(operation, removed);
    m_summary.notice = englishOf(DuplicateCheck::removalNotice(removed, freed, changed, failed, stopped));
}

// Called by the timer while the check runs. The count is worked out from the share, as the finder
// reports no number of photos: half of 7 photos gives 3, rounded down.
void CommandSession::drawSimilarProgress()
{
    if (!m_similarProgress) {
        return;
    }
    const double fraction = m_similarProgress->load();
    const int done = int(fraction * m_workCount);
    write(m_streams.err,
          "\r\033[K" + CommandReport::progressLine(QStringLiteral("Finding similar photos\u2026"), fraction,
                                                   done, m_workCount));
    m_progressShown = true;
}
