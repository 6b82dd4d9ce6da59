/*
 * Carries out the tool calls an assistant sends against the live AppState, answering each with a
 * sentence or JSON text and an error flag. Calls enter through perform, which hands work that
 * suspends to its own coroutine, passes other names to performAtOnce, and refuses a name neither
 * knows. Handlers check their arguments and the session's state before they act, then answer,
 * mostly through success, with a fresh status report. The session is held by QPointer because it
 * can be destroyed while a coroutine is suspended, so it must be tested again after a co_await
 * before it is used. makeMCPTools packs these entry points as callbacks.
 */
#include "MCPToolExecutor.h"

#include "AppState.h"
#include "ConversionRun.h"
#include "DuplicateCheck.h"
#include "FolderPicker.h"
#include "History.h"
#include "ItemQueue.h"
#include "JournalTexts.h"
#include "MCPAnswerSize.h"
#include "MCPJSON.h"
#include "MCPStatusReport.h"
#include "MCPToolCatalog.h"
#include "MCPToolValues.h"
#include "Notices.h"
#include "RenameNaming.h"
#include "SessionRefusals.h"
#include "SettingsStore.h"
#include "SimilarCheck.h"
#include "SourceAccessStore.h"
#include "SourcePathGate.h"
#include "TaskOptions.h"
#include "TaskRules.h"
#include "WindowState.h"

#include <QCoro/QCoroTimer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <chrono>
#include <cmath>
#include <variant>

namespace MCPToolExecutor {

namespace {

using namespace std::chrono_literals;

// How often a waiting call looks at the session again.
constexpr std::chrono::milliseconds kPollInterval = 200ms;

// What an answer's JSON-RPC envelope and its "ok" take at most, beside the tool's own text.
constexpr qsizetype kEnvelopeBytes = 256;
// What a list's name and the two counts of a cut list take at most.
constexpr qsizetype kCountBytes = 96;

// The second field is the error flag: true here, false in the answers built by success and the
// list tools. A refusal is an ordinary return value, so a handler can simply return it at the
// point where a check fails.
MCPToolResult refusal(const QString &sentence)
{
    return MCPToolResult{sentence, true};
}

// The answer when the QPointer turns out null, either as the call arrives or after a suspension.
// It must not touch the session, which is why it is a fixed sentence and not one taken from the
// notices.
MCPToolResult sessionGone()
{
    return refusal(QStringLiteral("Kestrava Media Converter is not running."));
}

// Shared by the handlers that must not change the session during a run. It only words the refusal;
// the caller tests isConverting() itself, because some tools are allowed during a run.
MCPToolResult busy()
{
    return refusal(QStringLiteral("Wait for the current conversion to finish."));
}

// The serialised bytes are UTF-8, so they are decoded as such; a local 8-bit conversion could
// damage file names with characters outside ASCII.
QString jsonText(const QJsonObject &object)
{
    return QString::fromUtf8(MCPJSON::data(object));
}

// The notice when the session shows one, else `fallback`.
QString noticeOr(const AppState &app, const QString &fallback)
{
    const std::optional<QString> &notice = app.notices().notice();
    // An empty notice counts as none, so a refusal never goes out as a blank sentence unless the
    // fallback itself is blank.
    return notice && !notice->isEmpty() ? *notice : fallback;
}

// Every path an assistant gives must lie, symbolic links and ".." resolved, inside a folder the
// person granted, sandbox or not. It is checked before anything else is looked up, so the answer
// for a path outside says nothing about whether it exists.
bool outsideGrants(const AppState &app, const QString &path)
{
    // Callers mostly pass a standardised path, while the grants are read afresh on each call, so a
    // folder revoked between two calls stops counting at once.
    return !SourcePathGate::contains(path, app.sources().folders());
}

void bringForward(const MCPToolHost &host)
{
    // The callback is optional: a host without one makes this a no-op, and the tool carries on
    // without the window being raised.
    if (host.showMainWindow) {
        host.showMainWindow();
    }
}

// The queued item the arguments point at: by "id" when it reads as a UUID, else by "path".
std::optional<MediaItem> findItem(const QJsonObject &arguments, const AppState &app)
{
    // An "id" that reads as a UUID settles the matter alone: if no queued item has it, the answer
    // is nothing even when "path" names a queued file. Text that is no UUID gives a null QUuid and
    // falls through to "path". The item returned is a copy, so later changes to the queue do not
    // show in it.
    if (const std::optional<QString> idText = MCPArguments::string(arguments, QStringLiteral("id"))) {
        const QUuid id = QUuid::fromString(*idText);
        if (!id.isNull()) {
            for (const MediaItem &item : app.queue().items()) {
                if (item.id == id) {
                    return item;
                }
            }
            return std::nullopt;
        }
    }
    const std::optional<QString> path = MCPArguments::string(arguments, QStringLiteral("path"));
    if (!path) {
        return std::nullopt;
    }
    // Resolving a queued path asks the file system, which is slow over thousands of items, and a
    // path that reads the same as the item's own (as given, standardised or resolved) already
    // names the same file. So the items are first compared as text, and resolved one by one only
    // when none matched.
    const QString standardized = SourcePathGate::standardized(*path);
    const QString resolved = SourcePathGate::resolved(*path);
    const QList<MediaItem> &items = app.queue().items();
    const auto sameText = [&](const MediaItem &item) {
        return item.url == *path || item.url == standardized || item.url == resolved;
    };
    if (const auto found = std::find_if(items.cbegin(), items.cend(), sameText); found != items.cend()) {
        return *found;
    }
    // The slow pass, reached only when no text matched, for example when the item was queued
    // through a symbolic link and the argument names the real file. The first match in queue order
    // wins.
    for (const MediaItem &item : items) {
        if (SourcePathGate::resolved(item.url) == resolved) {
            return item;
        }
    }
    return std::nullopt;
}

// Lets a caller tell "nothing was pointed at" from "it was pointed at but not found", since
// findItem answers both with nothing.
bool hasReference(const QJsonObject &arguments)
{
    return MCPArguments::string(arguments, QStringLiteral("id")) ||
           MCPArguments::string(arguments, QStringLiteral("path"));
}

// Puts a list of paths (or rejections) under `key`, at most `MCPStatusReport::kItemLimit` of them
// in `bytes`. A list that had to be cut says so with `key` + "Count", the whole list's length, and
// `key` + "LeftOut". Gives the bytes it took.
qsizetype insertBounded(QJsonObject &answer, const QString &key, const QJsonArray &list, qsizetype bytes)
{
    // The room for the name and the two counts is taken off before any entry goes in, so adding
    // the counts afterwards cannot push the list over its share.
    MCPAnswerSize::BoundedList kept(MCPStatusReport::kItemLimit, bytes - kCountBytes);
    for (const QJsonValue &entry : list) {
        // Stopping at the first entry that does not fit keeps the result an unbroken start of the
        // list. With 250 entries of which 200 fit, the answer has those 200, a Count of 250 and a
        // LeftOut of 50.
        if (!kept.append(entry)) {
            break;
        }
    }
    answer.insert(key, kept.values());
    if (kept.size() < list.size()) {
        answer.insert(key + QStringLiteral("Count"), list.size());
        answer.insert(key + QStringLiteral("LeftOut"), list.size() - kept.size());
    }
    // The 96 bytes are charged even when the list was not cut and no counts were written, so the
    // figure leans high and the caller's remaining room leans low.
    return MCPAnswerSize::wireBytes(kept.values()) + kCountBytes;
}

// Sorts the paths into accepted and rejected, lets the session take in the accepted ones, then
// finds out what was added by comparing the queue before and after. The parameters are taken by
// value so that they live in the coroutine's frame across the suspension.
QCoro::Task<MCPToolResult> addFiles(QPointer<AppState> app, QJsonObject arguments)
{
    if (app->run().isConverting()) {
        co_return busy();
    }
    const std::optional<QStringList> paths = MCPArguments::paths(arguments);
    if (!paths) {
        co_return refusal(QStringLiteral("Provide paths to add."));
    }
    QJsonArray rejected;
    QStringList accepted;
    for (const QString &text : *paths) {
        const QString location = SourcePathGate::standardized(text);
        QString reason;
        if (outsideGrants(*app, location)) {
            reason = QStringLiteral("Outside the folders this app is allowed to read.");
        } else if (const std::optional<QString> missing = SessionRefusals::path(location)) {
            reason = *missing;
        } else {
            accepted.append(location);
            continue;
        }
        // The path goes back as the assistant wrote it, not in its standardised form, so it can be
        // matched with what was sent.
        rejected.append(QJsonObject{{QStringLiteral("path"), text}, {QStringLiteral("reason"), reason}});
    }
    // With nothing left to take in, the call is an error, but its text is still JSON so that each
    // path keeps its own reason. When at least one path is accepted, the rejected ones travel
    // inside a successful answer instead.
    if (accepted.isEmpty()) {
        QJsonObject answer;
        insertBounded(answer, QStringLiteral("rejected"), rejected, MCPAnswerSize::kCeiling - kEnvelopeBytes);
        co_return refusal(jsonText(answer));
    }
    // Ingesting a folder can add many files under paths the assistant never named, so the accepted
    // list cannot tell what arrived. A path that was queued already is in this set and is not
    // reported as added.
    QSet<QString> before;
    for (const MediaItem &item : app->queue().items()) {
        before.insert(item.url);
    }
    // The walk keeps to the granted folders too, so a link inside one never leads it out.
    auto intake = app->ingest(accepted, app->sources().folderPaths());
    co_await intake;
    if (!app) {
        co_return sessionGone();
    }
    QJsonArray added;
    for (const MediaItem &item : app->queue().items()) {
        if (!before.contains(item.url)) {
            added.append(item.url);
        }
    }
    // Reached for instance when the accepted paths were all in the queue before. The session's own
    // notice is preferred, as it can say more than the fixed sentence.
    if (added.isEmpty()) {
        co_return refusal(noticeOr(*app, QStringLiteral("No files were added.")));
    }
    QJsonObject extra;
    if (app->notices().notice() && !app->notices().notice()->isEmpty()) {
        extra.insert(QStringLiteral("notice"), *app->notices().notice());
    }
    // The two lists share what the status report and the rest of the answer leave of it.
    const QJsonObject status = MCPStatusReport::payload(app->parts());
    // Measured while extra holds only the notice; the lists must not be in it yet or they would be
    // counted twice. The status goes in later but is already subtracted here.
    const qsizetype room = MCPAnswerSize::kCeiling - kEnvelopeBytes - MCPAnswerSize::wireBytes(status) -
                           MCPAnswerSize::wireBytes(extra);
    // The rejected list goes first and may take half at most; the added list then gets all that is
    // left. With 20000 bytes of room and 1000 used for rejections, added may use 19000, so a short
    // first list does not waste its half.
    const qsizetype rejectedBytes = insertBounded(extra, QStringLiteral("rejected"), rejected, room / 2);
    insertBounded(extra, QStringLiteral("added"), added, room - rejectedBytes);
    extra.insert(QStringLiteral("ok"), true);
    extra.insert(QStringLiteral("status"), status);
    co_return MCPToolResult{jsonText(extra), false};
}

// Works during a conversion too, as only the item's own status is tested: a file that is not busy
// can be taken out while others convert.
MCPToolResult removeFile(AppState &app, const QJsonObject &arguments)
{
    const std::optional<MediaItem> item = findItem(arguments, app);
    if (!item) {
        return refusal(hasReference(arguments) ? QStringLiteral("That file is not in the list.")
                                               : QStringLiteral("Provide a file id or path."));
    }
    if (item->status.isBusy()) {
        return refusal(QStringLiteral("That file is converting."));
    }
    app.removeItem(item->id);
    return success(app);
}

// A whole number of at least `minimum` under `key`, `fallback` when absent or null, and nothing
// when the value is there but unusable.
std::optional<qsizetype> wholeNumber(const QJsonObject &arguments, const QString &key, qsizetype minimum,
                                     qsizetype fallback)
{
    const QJsonValue raw = arguments.value(key);
    // Absent and null are treated alike, and the fallback is returned as it is, without being held
    // to the minimum. A caller whose fallback lies below the minimum must check for it.
    if (raw.isUndefined() || raw.isNull()) {
        return fallback;
    }
    const std::optional<double> number = MCPArguments::number(arguments, key);
    // JSON numbers arrive as doubles. The cap of 1e15 lies below 2^53, so every whole number up to
    // it is exact and the cast cannot round. With a minimum of 1, 20 passes, while 0, 2.5 and 1e16
    // all give nothing.
    if (!number || *number < double(minimum) || *number > 1e15 || std::floor(*number) != *number) {
        return std::nullopt;
    }
    return qsizetype(*number);
}

// Answers one page of the queue, optionally narrowed to one status. It reads only, so it does not
// ask whether a conversion is running.
MCPToolResult listItems(const AppState &app, const QJsonObject &arguments)
{
    const std::optional<qsizetype> offset = wholeNumber(arguments, QStringLiteral("offset"), 0, 0);
    if (!offset) {
        return refusal(QStringLiteral("Provide offset as a whole number from 0."));
    }
    const std::optional<qsizetype> limit =
        wholeNumber(arguments, QStringLiteral("limit"), 1, MCPStatusReport::kItemLimit);
    // wholeNumber checks only the lower bound, so the upper one is tested here. A limit that is
    // too large is refused rather than quietly lowered, so an assistant does not take a shorter
    // page for the whole of what it asked for.
    if (!limit || *limit > MCPStatusReport::kPageLimit) {
        return refusal(
            QStringLiteral("Provide limit as a whole number from 1 to %1.").arg(MCPStatusReport::kPageLimit));
    }
    // Stays empty when no "status" is given, which means no filter. A status that is given but
    // unknown is refused, as dropping it would return items of every status as if they had
    // matched.
    std::optional<ItemStatus::Case> status;
    if (const std::optional<QString> text = MCPArguments::string(arguments, QStringLiteral("status"))) {
        status = MCPStatusReport::statusNamed(*text);
        if (!status) {
            return refusal(
                QStringLiteral("Provide a status: queued, converting, succeeded, failed, or skipped."));
        }
    }
    return MCPToolResult{jsonText(MCPStatusReport::page(app.parts(), *offset, *limit, status)), false};
}

// Why the similar-photo groups cannot be read or changed now; none when they can.
std::optional<QString> similarUnavailable(const AppState &app)
{
    if (app.rules().resolvedTask() != WorkTask::findSimilar) {
        return QStringLiteral("Choose the findSimilar task first.");
    }
    if (app.similar().isFinding()) {
        return QStringLiteral("Still looking for similar photos.");
    }
    return std::nullopt;
}

// The availability check comes before the paging arguments, so an assistant on the wrong task
// hears about that first and not about its numbers.
MCPToolResult listSimilarGroups(const AppState &app, const QJsonObject &arguments)
{
    if (const std::optional<QString> reason = similarUnavailable(app)) {
        return refusal(*reason);
    }
    const std::optional<qsizetype> offset = wholeNumber(arguments, QStringLiteral("offset"), 0, 0);
    if (!offset) {
        return refusal(QStringLiteral("Provide offset as a whole number from 0."));
    }
    const std::optional<qsizetype> limit =
        wholeNumber(arguments, QStringLiteral("limit"), 1, MCPStatusReport::kItemLimit);
    if (!limit || *limit > MCPStatusReport::kPageLimit) {
        return refusal(
            QStringLiteral("Provide limit as a whole number from 1 to %1.").arg(MCPStatusReport::kPageLimit));
    }
    return MCPToolResult{jsonText(MCPStatusReport::similarGroups(app.parts(), *offset, *limit)), false};
}

// The queued photo a "path" argument names, checked against the granted folders before it is
// looked up; its reason to refuse otherwise.
std::variant<QString, MCPToolResult> similarPhoto(const AppState &app, const QJsonObject &arguments)
{
    const std::optional<QString> path = MCPArguments::string(arguments, QStringLiteral("path"));
    if (!path) {
        return refusal(QStringLiteral("Provide the photo's path."));
    }
    if (outsideGrants(app, SourcePathGate::standardized(*path))) {
        return refusal(QStringLiteral("Outside the folders this app is allowed to read."));
    }
    // Only "path" is passed on, not the whole arguments. findItem prefers an "id", so a stray one
    // could otherwise pick a different photo from the one whose path was just checked.
    const std::optional<MediaItem> item = findItem(QJsonObject{{QStringLiteral("path"), *path}}, app);
    // The item test must come first, as an empty optional may not be dereferenced. A path that is
    // not queued and a photo without a group get the same sentence.
    if (!item || app.similar().groupIndexOf(item->url) < 0) {
        return refusal(QStringLiteral("That photo is in no group of similar photos."));
    }
    // Returns the queue's own spelling of the path, not the argument's. The groups are looked up
    // by this text, so the caller has to use the result and not go back to the argument.
    return item->url;
}

// Sets or clears the mark on one photo of a group. The state checks come first, since groups must
// be complete and no run in progress before a mark may change.
MCPToolResult markSimilar(AppState &app, const QJsonObject &arguments)
{
    if (app.run().isConverting()) {
        return busy();
    }
    if (const std::optional<QString> reason = similarUnavailable(app)) {
        return refusal(*reason);
    }
    // Has to be stated: a missing value is refused and not taken as true or false.
    const std::optional<bool> marked = MCPArguments::boolean(arguments, QStringLiteral("marked"));
    if (!marked) {
        return refusal(QStringLiteral("Provide marked true or false."));
    }
    const std::variant<QString, MCPToolResult> photo = similarPhoto(app, arguments);
    if (const auto *refused = std::get_if<MCPToolResult>(&photo)) {
        return *refused;
    }
    // mark answers false for the photo its group keeps, which is why the sentence points the
    // assistant to keeping another one first.
    if (!app.similar().mark(std::get<QString>(photo), *marked)) {
        return refusal(QStringLiteral("That photo is the one its group keeps. Keep another photo first."));
    }
    return success(app);
}

// Makes the named photo the one its group keeps. Both the group and the photo must be named, and
// they have to agree, so a stale groupId cannot change some other group.
MCPToolResult keepSimilar(AppState &app, const QJsonObject &arguments)
{
    if (app.run().isConverting()) {
        return busy();
    }
    if (const std::optional<QString> reason = similarUnavailable(app)) {
        return refusal(*reason);
    }
    const std::optional<QString> groupID = MCPArguments::string(arguments, QStringLiteral("groupId"));
    if (!groupID || app.similar().groupIndexOf(QUuid::fromString(*groupID)) < 0) {
        return refusal(QStringLiteral("Provide a groupId from list_similar_groups."));
    }
    const std::variant<QString, MCPToolResult> photo = similarPhoto(app, arguments);
    if (const auto *refused = std::get_if<MCPToolResult>(&photo)) {
        return *refused;
    }
    const QString &path = std::get<QString>(photo);
    // Both lookups give an index into the same list of groups, so unequal indexes mean the photo
    // sits in another group. Both are known to be at least 0 here, which also makes the index fit
    // for the at() below.
    if (app.similar().groupIndexOf(path) != app.similar().groupIndexOf(QUuid::fromString(*groupID))) {
        return refusal(QStringLiteral("That photo is not in that group."));
    }
    // Keeping the photo the group already keeps changes nothing.
    const SimilarGroup &group = app.similar().scan()->groups.at(app.similar().groupIndexOf(path));
    if (group.kept.path != path && !app.similar().keep(*groupID, path)) {
        return refusal(QStringLiteral("That photo is not in that group."));
    }
    return success(app);
}

// The share of an answer the listed changes may take.
constexpr qsizetype kHistoryBytes = 24000;
// The most changes one answer lists, and how many when the assistant does not say.
constexpr qsizetype kHistoryLimit = 100;
constexpr qsizetype kHistoryDefault = 20;

// "id" is the value the undo tool accepts. The title is taken in English whatever language the
// window shows, and the time is written in ISO format.
QJsonObject historyEntry(const JournalEntry &entry)
{
    return QJsonObject{{QStringLiteral("id"), entry.id},
                       {QStringLiteral("time"), entry.started.toString(Qt::ISODate)},
                       {QStringLiteral("what"), JournalTexts::title(entry).english()},
                       {QStringLiteral("files"), entry.fileCount},
                       {QStringLiteral("bytes"), entry.bytes},
                       {QStringLiteral("canUndo"), entry.canUndo}};
}

MCPToolResult listHistory(const AppState &app, const QJsonObject &arguments)
{
    // Leaving "limit" out gives 20 entries. Up to 100 may be asked for, and 101 is refused.
    const std::optional<qsizetype> limit =
        wholeNumber(arguments, QStringLiteral("limit"), 1, kHistoryDefault);
    if (!limit || *limit > kHistoryLimit) {
        return refusal(QStringLiteral("Provide limit as a whole number from 1 to %1.").arg(kHistoryLimit));
    }
    // The entries are read after this, so that changes made since the last look are in the list.
    app.history().refresh();
    MCPAnswerSize::BoundedList listed(*limit, kHistoryBytes);
    const QList<JournalEntry> &entries = app.history().entries();
    // Unlike insertBounded, this goes through every entry even once the list is full, because the
    // list itself counts what it turned away and leftOut() is read below.
    for (const JournalEntry &entry : entries) {
        listed.append(historyEntry(entry));
    }
    QJsonObject answer{{QStringLiteral("entries"), listed.values()},
                       {QStringLiteral("total"), qint64(entries.size())}};
    if (listed.leftOut() > 0) {
        answer.insert(QStringLiteral("entriesLeftOut"), qint64(listed.leftOut()));
    }
    return MCPToolResult{jsonText(answer), false};
}

// Undoes one change, touching nothing outside the granted folders: every path it would move is
// checked, links resolved, before anything moves.
QCoro::Task<MCPToolResult> undoChange(QPointer<AppState> app, QJsonObject arguments)
{
    std::optional<qint64> id;
    // An absent or null "id" means the latest change that can be undone. One that is present but
    // unusable is refused, so a mistyped id never ends up undoing some other change.
    if (arguments.contains(QStringLiteral("id")) && !arguments.value(QStringLiteral("id")).isNull()) {
        const std::optional<qsizetype> number = wholeNumber(arguments, QStringLiteral("id"), 1, 0);
        if (!number || *number < 1) {
            co_return refusal(QStringLiteral("Provide id as a change id from list_history."));
        }
        id = *number;
    }
    // An undo in progress blocks a second one just as a conversion does, since both move files.
    if (app->run().isConverting() || app->history().isUndoing()) {
        co_return busy();
    }
    // Must come before latestUndoable() below, which is called through this pointer.
    if (!app->history().journal()) {
        co_return refusal(QStringLiteral("There is no history of changes to undo."));
    }
    if (!id) {
        const std::optional<JournalEntry> latest = app->history().journal()->latestUndoable();
        if (!latest) {
            co_return refusal(JournalTexts::nothingToUndo().english());
        }
        id = latest->id;
    }
    const QStringList grants = app->sources().folders();
    // The filter keeps its own copy of the grants, so the folders it tests against stay the same
    // for the whole undo. Journal paths are raw bytes and have to be decoded the way Qt decodes
    // file names before they can be compared.
    const Journal::PathFilter allowed = [grants](const QByteArray &path) {
        return SourcePathGate::contains(QFile::decodeName(path), grants);
    };
    QCoro::Task<std::optional<UndoReport>> undoing = app->history().undoOperation(id, allowed);
    const std::optional<UndoReport> report = co_await undoing;
    if (!app) {
        co_return sessionGone();
    }
    // A report with a refusal explains itself; without a report only the session's notice, if
    // there is one, can say why. Testing report first keeps the second half from reading an empty
    // optional.
    if (!report || report->refusal != UndoReport::Refusal::none) {
        co_return refusal(report ? JournalTexts::undoNotice(*report).english()
                                 : noticeOr(*app, JournalTexts::nothingToUndo().english()));
    }
    QJsonObject extra{{QStringLiteral("undone"), *id}};
    // "undoId" appears only when the undo carries an operation id of its own. "undone" is the id
    // of the change that was reversed, so the two must not be mixed up.
    if (report->operation) {
        extra.insert(QStringLiteral("undoId"), *report->operation);
    }
    co_return success(*app, extra);
}

// One argument can mean more than a task: a photo PDF request opens its task and then also sets
// the format and the combining into one file.
MCPToolResult chooseTask(AppState &app, const QJsonObject &arguments)
{
    const std::optional<QString> text = MCPArguments::string(arguments, QStringLiteral("task"));
    const std::optional<WorkTask> task = text ? MCPValues::task(*text) : std::nullopt;
    if (!task) {
        QStringList ids = MCPValues::taskIds();
        // The last id is taken off so the sentence reads as a list: ids a, b and c give "Provide a
        // task: a, b, or c."
        const QString last = ids.takeLast();
        return refusal(
            QStringLiteral("Provide a task: %1, or %2.").arg(ids.join(QStringLiteral(", ")), last));
    }
    if (app.run().isConverting()) {
        return busy();
    }
    const std::optional<MediaKind> kind = app.queue().sessionKind();
    // Reading text is sound here because task is set only when text was.
    const bool photoPDF = MCPValues::isPhotoPDFRequest(*text);
    // With an empty queue there is no kind yet, and the request goes through. Only a session
    // already holding videos or pdfs is refused.
    if (kind && photoPDF && *kind != MediaKind::photo) {
        return refusal(
            QStringLiteral("A photo PDF is not available for %1.")
                .arg(*kind == MediaKind::video ? QStringLiteral("videos") : QStringLiteral("pdfs")));
    }
    if (const std::optional<QString> unavailable = SessionRefusals::task(app.parts(), *task)) {
        return refusal(*unavailable);
    }
    app.openTask(*task);
    // Follows openTask, so the PDF choice is made with the new task in place and is not replaced
    // by whatever opening it sets.
    if (photoPDF) {
        app.options().setSelectedFormat(OutputFormat::pdf);
        app.options().setCombineIntoOneFile(true);
    }
    // Whether the task opened is judged by the session's resolved task and not by a return value.
    // If it is anything else, the session's notice is given as the reason.
    if (app.rules().resolvedTask() == *task) {
        return success(app);
    }
    return refusal(noticeOr(app, QStringLiteral("%1 did not open.").arg(task->title())));
}

MCPToolResult setFormat(AppState &app, const QJsonObject &arguments)
{
    const std::optional<QString> text = MCPArguments::string(arguments, QStringLiteral("format"));
    const std::optional<OutputFormat> format = text ? MCPValues::outputFormat(*text) : std::nullopt;
    if (!format) {
        return refusal(QStringLiteral("Provide a file type such as jpeg, png, heic, mp4, or mov."));
    }
    // Fitness is checked before the busy test, so during a run an unsuitable format still gets the
    // more useful answer, as waiting would not make it fit.
    if (const std::optional<QString> unfit = SessionRefusals::format(app.parts(), *format)) {
        return refusal(*unfit);
    }
    if (app.run().isConverting()) {
        return busy();
    }
    app.options().setSelectedFormat(*format);
    return success(app);
}

// Only "text" is required. Without "unit" or "enabled" the present unit and switch stay as they
// are.
MCPToolResult setTargetSize(AppState &app, const QJsonObject &arguments)
{
    const std::optional<QString> text = MCPArguments::string(arguments, QStringLiteral("text"));
    if (!text) {
        return refusal(QStringLiteral("Provide a target size number."));
    }
    if (app.run().isConverting()) {
        return busy();
    }
    if (const std::optional<QString> unitText = MCPArguments::string(arguments, QStringLiteral("unit"))) {
        const std::optional<SizeUnit> unit = MCPValues::unit(*unitText);
        // Refusing here, before any setter has run, leaves the number, the unit and the switch
        // untouched. With text "25" and unit "TB" nothing changes if that unit is not known.
        if (!unit) {
            return refusal(QStringLiteral("Unit must be KB, MB, or GB."));
        }
        app.options().setTargetSizeUnit(*unit);
    }
    app.options().setTargetSizeText(*text);
    if (const std::optional<bool> enabled = MCPArguments::boolean(arguments, QStringLiteral("enabled"))) {
        app.options().setSizeEnabled(*enabled);
        if (!*enabled && app.rules().showsTargetSizeWarning()) {
            app.notices().setNotice(std::nullopt);
        }
    }
    return success(app);
}

MCPToolResult setCrop(AppState &app, const QJsonObject &arguments)
{
    const std::optional<QString> text = MCPArguments::string(arguments, QStringLiteral("crop"));
    const std::optional<PhotoCrop> crop = text ? MCPValues::crop(*text) : std::nullopt;
    if (!crop) {
        return refusal(
            QStringLiteral("Provide a crop: off, 1:1, 950:1000, 900:1000, 850:1000, 800:1000, or 800:1100."));
    }
    // Asks whether the session can be cropped at all, whichever crop was chosen, and so takes no
    // crop as an argument.
    if (const std::optional<QString> unfit = SessionRefusals::crop(app.parts())) {
        return refusal(*unfit);
    }
    if (app.run().isConverting()) {
        return busy();
    }
    app.options().setPhotoCrop(*crop);
    return success(app);
}

MCPToolResult setRenameBase(AppState &app, const QJsonObject &arguments)
{
    const std::optional<QString> name = MCPArguments::string(arguments, QStringLiteral("name"));
    if (!name) {
        return refusal(QStringLiteral("Provide a base name."));
    }
    if (app.run().isConverting()) {
        return busy();
    }
    // Cleaned exactly as the window's field cleans what is typed, so a base such as "x/../up"
    // can never name a copy outside its folder.
    app.options().setRenameBaseName(RenameNaming::fieldText(*name));
    // Tests the text now held by the options, after cleaning, and not the argument. A name made up
    // only of characters that the cleaning removes is thus refused like an empty one.
    if (!RenameNaming::sanitizedBase(app.options().renameBaseName())) {
        return refusal(QStringLiteral("Enter a base name."));
    }
    return success(app);
}

// "id" or "path" names the video in the queue, and "subtitle" names the file to attach to it. The
// subtitle need not be queued, so it gets its own check against the granted folders.
MCPToolResult attachSubtitle(AppState &app, const QJsonObject &arguments)
{
    const std::optional<QString> subtitle = MCPArguments::string(arguments, QStringLiteral("subtitle"));
    if (!subtitle) {
        return refusal(QStringLiteral("Provide a subtitle path."));
    }
    const std::optional<MediaItem> item = findItem(arguments, app);
    if (!item) {
        return refusal(QStringLiteral("Provide the video id or path."));
    }
    if (app.run().isConverting()) {
        return busy();
    }
    if (app.rules().resolvedTask() != WorkTask::addSubtitle) {
        return refusal(QStringLiteral("Choose the Add subtitle task first."));
    }
    const QString location = SourcePathGate::standardized(*subtitle);
    if (outsideGrants(app, location)) {
        return refusal(QStringLiteral("That subtitle is outside the folders this app is allowed to read. "
                                      "Grant the folder, then retry."));
    }
    // Stays behind the grant check, so that the answer tells nothing about files outside the
    // granted folders.
    if (!QFileInfo::exists(location)) {
        return refusal(QStringLiteral("Subtitle file not found."));
    }
    app.queue().attachSubtitle(location, item->id);
    // The item found above is a copy made before the subtitle was attached, so its subtitle field
    // cannot show the outcome. The queue is read again and the same id looked up.
    for (const MediaItem &current : app.queue().items()) {
        if (current.id == item->id && current.subtitleURL) {
            return success(app);
        }
    }
    return refusal(noticeOr(app, QStringLiteral("That file is not a subtitle.")));
}

MCPToolResult clearSubtitle(AppState &app, const QJsonObject &arguments)
{
    const std::optional<MediaItem> item = findItem(arguments, app);
    if (!item) {
        return refusal(QStringLiteral("Provide the video id or path."));
    }
    if (app.run().isConverting()) {
        return busy();
    }
    app.queue().clearSubtitle(item->id);
    return success(app);
}

// Sleeps in short steps while `keepWaiting` holds and the deadline has not passed; false when the
// session went away meanwhile.
QCoro::Task<bool> waitWhile(QPointer<AppState> app, bool (*keepWaiting)(const AppState &), QDateTime deadline)
{
    // The session is tested first in each round, as it may have gone during the sleep. A null
    // deadline means no time limit. The deadline is looked at only between sleeps, so a wait can
    // run past it by about one 200 ms step.
    while (app && keepWaiting(*app) && (deadline.isNull() || QDateTime::currentDateTimeUtc() < deadline)) {
        auto pause = QCoro::sleepFor(kPollInterval);
        co_await pause;
    }
    // True covers both the condition ending and the deadline passing; a caller who needs to know
    // which must look at the session again.
    co_return !app.isNull();
}

// This and the next two are plain functions because waitWhile takes a function pointer. They hold
// no captured state that could go stale while it sleeps.
bool converting(const AppState &app)
{
    return app.run().isConverting();
}

bool findingDuplicates(const AppState &app)
{
    return app.duplicates().isFinding();
}

bool findingSimilar(const AppState &app)
{
    return app.similar().isFinding();
}

// Waits for any check the task depends on, starts the run, and on request waits for it to end. A
// client that sends no "waitSeconds" gets its answer as soon as the run has started.
QCoro::Task<MCPToolResult> startConversion(QPointer<AppState> app, MCPToolHost host, QJsonObject arguments)
{
    if (app->run().isConverting()) {
        co_return busy();
    }
    if (!app->queue().sessionKind() || app->queue().items().isEmpty()) {
        co_return refusal(QStringLiteral("Add files first."));
    }
    const std::optional<WorkTask> task = app->rules().resolvedTask();
    if (!task) {
        co_return refusal(QStringLiteral("Choose a task first."));
    }
    if (task == WorkTask::removeDuplicates) {
        // The null QDateTime means waiting for as long as the check takes. The same is done for
        // similar photos below, since these tasks work from what the check finds.
        auto check = waitWhile(app, &findingDuplicates, QDateTime());
        if (!co_await check) {
            co_return sessionGone();
        }
    }
    if (task == WorkTask::findSimilar) {
        auto check = waitWhile(app, &findingSimilar, QDateTime());
        if (!co_await check) {
            co_return sessionGone();
        }
    }
    // Asked only after the waits, because readiness can change while a check is finishing.
    if (!app->rules().canPressConvert()) {
        co_return refusal(SessionRefusals::notReady(app->parts()));
    }
    bringForward(host);
    auto start = app->startConversion(false);
    const bool started = co_await start;
    if (!app) {
        co_return sessionGone();
    }
    if (!started) {
        co_return refusal(noticeOr(*app, QStringLiteral("Convert did not start.")));
    }
    const std::optional<double> seconds = MCPArguments::number(arguments, QStringLiteral("waitSeconds"));
    if (seconds && *seconds > 0) {
        // Capped at one hour: 5000 becomes 3600000 ms, and 0.5 becomes 500 ms. The cap comes
        // before the cast, so a huge number cannot overflow it. When time runs out the conversion
        // goes on and the answer is still a success, so the status in it tells whether the run has
        // ended.
        const qint64 milliseconds = qint64(std::min(*seconds, 3600.0) * 1000.0);
        auto wait = waitWhile(app, &converting, QDateTime::currentDateTimeUtc().addMSecs(milliseconds));
        if (!co_await wait) {
            co_return sessionGone();
        }
    }
    co_return success(*app);
}

} // namespace

// Lets the person pick a folder and grants it. The path comes back only when the grant was stored;
// no presenter, no choice, a failed grant and a session that has gone all give nothing. It serves
// both the grant_source_folder tool and the grantFolder callback.
QCoro::Task<std::optional<QString>> grantFolderFromPanel(QPointer<AppState> app, MCPToolHost host)
{
    if (!host.presenter) {
        co_return std::nullopt;
    }
    bringForward(host);
    // A local of the coroutine, so it lives in the frame and stays valid for as long as the panel
    // is open.
    FolderPicker picker(host.presenter);
    auto pick = picker.pickSourceFolder();
    const std::optional<QString> folder = co_await pick;
    if (!app || !folder || !app->sources().grant(*folder)) {
        co_return std::nullopt;
    }
    co_return folder;
}

namespace {

QCoro::Task<MCPToolResult> grantSourceFolder(QPointer<AppState> app, MCPToolHost host)
{
    auto grant = grantFolderFromPanel(app, host);
    const std::optional<QString> folder = co_await grant;
    // An empty folder can also mean that the session has gone, so that is tested first to give the
    // right sentence.
    if (!app) {
        co_return sessionGone();
    }
    if (!folder) {
        co_return refusal(QStringLiteral("The folder grant was cancelled."));
    }
    co_return success(*app, QJsonObject{{QStringLiteral("folder"), *folder}});
}

QCoro::Task<MCPToolResult> chooseOutputFolder(QPointer<AppState> app, MCPToolHost host)
{
    bringForward(host);
    auto choose = app->options().chooseOutputFolder();
    co_await choose;
    if (!app) {
        co_return sessionGone();
    }
    // The outcome is read from the settings, where the chosen folder ends up, since the picker
    // call hands nothing back here.
    const std::optional<QString> folder = app->settings().outputDisplayPath();
    if (!folder) {
        co_return refusal(QStringLiteral("The output folder picker was cancelled."));
    }
    co_return success(*app, QJsonObject{{QStringLiteral("outputFolder"), *folder}});
}

// The tools that answer at once.
std::optional<MCPToolResult> performAtOnce(AppState &app, const MCPToolHost &host, const QString &name,
                                           const QJsonObject &arguments)
{
    // Allowed during a run, so an assistant can follow a conversion's progress by asking again.
    if (name == QLatin1String("get_status")) {
        return MCPToolResult{jsonText(MCPStatusReport::payload(app.parts())), false};
    }
    if (name == QLatin1String("remove_file")) {
        return removeFile(app, arguments);
    }
    if (name == QLatin1String("list_items")) {
        return listItems(app, arguments);
    }
    if (name == QLatin1String("list_history")) {
        return listHistory(app, arguments);
    }
    if (name == QLatin1String("list_similar_groups")) {
        return listSimilarGroups(app, arguments);
    }
    if (name == QLatin1String("mark_similar")) {
        return markSimilar(app, arguments);
    }
    if (name == QLatin1String("keep_similar")) {
        return keepSimilar(app, arguments);
    }
    if (name == QLatin1String("clear_list") || name == QLatin1String("leave_task")) {
        // The two tools share one guard, as both would pull the list or the task away from under a
        // running conversion.
        if (app.run().isConverting()) {
            return busy();
        }
        if (name == QLatin1String("clear_list")) {
            app.clearQueue();
        } else {
            app.leaveTaskMenu();
        }
        return success(app);
    }
    if (name == QLatin1String("choose_task")) {
        return chooseTask(app, arguments);
    }
    if (name == QLatin1String("set_format")) {
        return setFormat(app, arguments);
    }
    if (name == QLatin1String("set_target_size")) {
        return setTargetSize(app, arguments);
    }
    if (name == QLatin1String("set_crop")) {
        return setCrop(app, arguments);
    }
    if (name == QLatin1String("set_rename_base")) {
        return setRenameBase(app, arguments);
    }
    if (name == QLatin1String("attach_subtitle")) {
        return attachSubtitle(app, arguments);
    }
    if (name == QLatin1String("clear_subtitle")) {
        return clearSubtitle(app, arguments);
    }
    if (name == QLatin1String("stop_conversion")) {
        // The reverse of the usual guard: this tool is of use only during a run. It asks for the
        // cancellation and answers at once, without waiting for the run to end.
        if (!app.run().isConverting()) {
            return refusal(QStringLiteral("Nothing is converting."));
        }
        app.cancelConversion();
        return success(app);
    }
    if (name == QLatin1String("focus_window")) {
        bringForward(host);
        return success(app, QJsonObject{{QStringLiteral("focused"), true}});
    }
    if (name == QLatin1String("open_settings")) {
        bringForward(host);
        app.windowState().setSettingsPage(SettingsPage::connection);
        app.windowState().setShowSettings(true);
        return success(app);
    }
    if (name == QLatin1String("revoke_source_folder")) {
        const std::optional<QString> path = MCPArguments::string(arguments, QStringLiteral("path"));
        if (!path) {
            return refusal(QStringLiteral("Provide the granted folder path."));
        }
        if (!app.sources().revoke(*path)) {
            return refusal(QStringLiteral("That folder is not granted."));
        }
        return success(app);
    }
    if (name == QLatin1String("set_remove_location")) {
        const std::optional<bool> enabled = MCPArguments::boolean(arguments, QStringLiteral("enabled"));
        if (!enabled) {
            return refusal(QStringLiteral("Provide enabled true or false."));
        }
        // The run took its choice when it started; the window's switch is off until it ends too.
        if (app.run().isConverting()) {
            return busy();
        }
        app.options().setRemoveLocation(*enabled);
        return success(app);
    }
    if (name == QLatin1String("set_open_folder_after_convert")) {
        // Has no busy check, unlike set_remove_location above, so it can be changed while a
        // conversion runs.
        const std::optional<bool> enabled = MCPArguments::boolean(arguments, QStringLiteral("enabled"));
        if (!enabled) {
            return refusal(QStringLiteral("Provide enabled true or false."));
        }
        app.options().setOpenOutputFolderAfterConvert(*enabled);
        return success(app);
    }
    // Nothing means the name is not one of these tools. A refusal from a tool that was found is
    // still a value, so the caller can tell the two apart.
    return std::nullopt;
}

} // namespace

// Adds "ok" and the status last, so they replace entries of the same name in extra. It sets no
// size limit on extra; a tool with long lists has to bound them itself, as addFiles does.
MCPToolResult success(const AppState &app, QJsonObject extra)
{
    extra.insert(QStringLiteral("ok"), true);
    extra.insert(QStringLiteral("status"), MCPStatusReport::payload(app.parts()));
    return MCPToolResult{jsonText(extra), false};
}

QCoro::Task<MCPToolResult> perform(QPointer<AppState> app, MCPToolHost host, QString name,
                                   QJsonObject arguments)
{
    // The handlers below use app without testing it until their first suspension. They may,
    // because a QCoro task starts running as soon as it is called, with no return to the event
    // loop after this check.
    if (!app) {
        co_return sessionGone();
    }
    if (name == QLatin1String("add_files")) {
        auto run = addFiles(app, arguments);
        co_return co_await run;
    }
    if (name == QLatin1String("start_conversion")) {
        auto run = startConversion(app, host, arguments);
        co_return co_await run;
    }
    if (name == QLatin1String("grant_source_folder")) {
        auto run = grantSourceFolder(app, host);
        co_return co_await run;
    }
    if (name == QLatin1String("choose_output_folder")) {
        auto run = chooseOutputFolder(app, host);
        co_return co_await run;
    }
    if (name == QLatin1String("undo")) {
        auto run = undoChange(app, arguments);
        co_return co_await run;
    }
    // Takes a plain reference to the session, which is sound because nothing in performAtOnce
    // suspends.
    if (std::optional<MCPToolResult> result = performAtOnce(*app, host, name, arguments)) {
        co_return *result;
    }
    co_return refusal(QStringLiteral("Unknown tool %1.").arg(name));
}

} // namespace MCPToolExecutor

// The callbacks hold the session through a QPointer and so may outlive it. A tool call made after
// that is answered with the not-running sentence instead of reaching a dead object.
MCPTools makeMCPTools(AppState &app, MCPToolHost host)
{
    MCPTools tools;
    tools.catalog = [] { return MCPToolCatalog::definitions(); };
    // A plain lambda that hands back the coroutine's task; it is no coroutine itself.
    tools.perform = [session = QPointer<AppState>(&app), host](QString name, QJsonObject arguments) {
        // The session and host are passed by value, so the coroutine's frame owns its copies. Were
        // the lambda itself a coroutine, its captures would be lost if the lambda were destroyed
        // while the call was suspended.
        return MCPToolExecutor::perform(session, host, std::move(name), std::move(arguments));
    };
    tools.grantFolder = [session = QPointer<AppState>(&app), host] {
        return MCPToolExecutor::grantFolderFromPanel(session, host);
    };
    return tools;
}
