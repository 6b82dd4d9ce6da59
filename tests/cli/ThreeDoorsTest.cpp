/*
 * Runs one table of requests through three entrances of the same application, the window's
 * session, the assistant's tools and the command line, and checks that they end alike.
 * initTestCase builds a master tree of media once; for each row and each door the test copies the
 * wanted files into a fresh folder, lets the door work there and gathers a DoorOutcome. The first
 * door of the row is the reference: its notice must match the table, and compareDoors then holds
 * the other outcomes against it, by file names, contents, notice and item statuses. The window and
 * assistant doors parse the same command text as the command line, so a row is written only once.
 * The session doors run inside the test process and need its event loop, while the command line is
 * a process of its own.
 */
#include "ThreeDoorsTest.h"

#include "AppState.h"
#include "CommandLine.h"
#include "ConversionRun.h"
#include "DuplicateCheck.h"
#include "FakePanelPresenter.h"
#include "FixtureTree.h"
#include "ImageCodec.h"
#include "ItemQueue.h"
#include "MCPToolExecutor.h"
#include "Notices.h"
#include "OutputFormat.h"
#include "PhotoCrop.h"
#include "RenameNaming.h"
#include "RunFixture.h"
#include "SessionFixture.h"
#include "SettingsStore.h"
#include "SizeUnit.h"
#include "SourceAccessStore.h"
#include "TaskOptions.h"
#include "TaskRules.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <csignal>
#include <vips/vips8>

namespace {

// Milliseconds, so ten minutes; it bounds both the event loop waits and the waits for outside
// programs.
constexpr int kLongWait = 600000;

// What one door made of a case: everything the three must agree on.
struct DoorOutcome
{
    // One of "window", "assistant" or "command line". compareDoors and the test body compare
    // against the last spelling to treat that door differently, so it must stay the same in every
    // place.
    QString door;
    // The absolute folder of this door's run. It differs from door to door, which is why paths are
    // made relative to it and notices have it replaced before anything is compared.
    QString root;
    // Every file and folder under the case's folder, relative, folders ending in "/".
    QStringList listing;
    // Each file of the list, relative: its status and the session's sentence about it.
    QMap<QString, QString> items;
    // The notices after the intake and at the end, with the case's folder written ROOT.
    QString intakeNotice;
    // For a refused request this holds the reason for the refusal.
    QString notice;
    // The command line's exit status; 0 for the other doors.
    int exitStatus = 0;
};

// A case's files: "dst" copies the master file of that name, "dst=src" another one under a new name.
void copyFiles(const QString &master, const QString &root, const QString &files)
{
    // Entries are separated by blanks, so a file name in the table cannot contain one.
    for (const QString &entry : files.split(u' ', Qt::SkipEmptyParts)) {
        // In "photos/a.webp=photos/c.webp" the sign stands at index 13: the target is
        // "photos/a.webp" and the source "photos/c.webp". Without a sign the index is -1 and the
        // entry serves as both.
        const qsizetype equals = entry.indexOf(u'=');
        const QString target = equals < 0 ? entry : entry.left(equals);
        const QString source = equals < 0 ? entry : entry.mid(equals + 1);
        const QString to = root + u'/' + target;
        // QFile::copy does not create folders, so the target's parents have to exist first. It
        // does not overwrite either, so a target named twice in one row fails here.
        QDir().mkpath(QFileInfo(to).absolutePath());
        QVERIFY2(QFile::copy(master + u'/' + source, to), qPrintable(source));
    }
}

// Hidden entries are asked for on purpose: an unfinished output has a name beginning with a dot,
// and the test looks for such leftovers in this list.
QStringList listing(const QString &root)
{
    QStringList entries;
    QDirIterator walk(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        const QString relative = QDir(root).relativeFilePath(path);
        // The slash keeps a folder apart from a file of the same name, and lets later loops pass
        // over folders by looking at the last character.
        entries.append(walk.fileInfo().isDir() ? relative + u'/' : relative);
    }
    // QDirIterator promises no order, so without sorting two equal trees could give unequal lists.
    entries.sort();
    return entries;
}

// Waits by way of qWaitFor, which keeps handling events, so a session living in this process can
// go on working. Running out of time gives only a warning; the caller carries on and the
// comparisons judge whatever state was reached.
template<typename Predicate>
void waitUntil(Predicate predicate)
{
    if (!QTest::qWaitFor(predicate, kLongWait)) {
        qWarning("A wait of the table ran out of time.");
    }
}

QString relativeTo(const QString &root, const QString &path)
{
    return QDir(root).relativeFilePath(path);
}

// An absent text becomes an empty one. The text is copied first because QString::replace changes
// the string it is called on. A notice that names the output folder thus reads "Saved 2 files to
// ROOT/out." for each door.
QString normalized(const QString &root, const std::optional<QString> &text)
{
    return text ? QString(*text).replace(root, QStringLiteral("ROOT")) : QString();
}

// Waits up to a minute for a file whose name starts with ".brevlin-" anywhere under the folder,
// the sign that an output is being written, and returns false if none turns up. Events are handled
// meanwhile, so a conversion inside this process can get as far as writing one.
bool hiddenOutputAppears(const QString &root)
{
    return QTest::qWaitFor(
        [&root] {
            QDirIterator walk(root, {QStringLiteral(".brevlin-*")}, QDir::Files | QDir::Hidden,
                              QDirIterator::Subdirectories);
            return walk.hasNext();
        },
        60000);
}

// Splits at blanks and knows no quoting, so each word of the table's command is one argument.
QByteArrayList argumentsOf(const QString &text)
{
    QByteArrayList list;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        list.append(word.toUtf8());
    }
    return list;
}

// The items of a session's list as every door reports them.
QMap<QString, QString> itemsOf(const AppState &state, const QString &root)
{
    // Each value is "status|sentence", the same form throughCommandLine builds from its JSON, with
    // an empty sentence after the bar for a file that succeeded.
    QMap<QString, QString> items;
    for (const MediaItem &item : state.queue().items()) {
        QString status = ItemStatus::stateName(item.status.state());
        QString sentence;
        switch (item.status.state()) {
        case ItemStatus::Case::failed:
            // A failure prefers the item's own error message in English and falls back on the text
            // kept in its status.
            sentence = item.errorMessage ? item.errorMessage->english() : item.status.message();
            break;
        case ItemStatus::Case::skipped:
            sentence = item.status.message();
            break;
        case ItemStatus::Case::queued:
        case ItemStatus::Case::converting:
            // Whatever is still waiting or under way when the door is done counts as stopped. This
            // also covers a request refused before the start: its items read "stopped|" for both
            // session doors, which share this function.
            status = QStringLiteral("stopped");
            break;
        case ItemStatus::Case::succeeded:
            break;
        }
        items.insert(relativeTo(root, item.url), status + u'|' + sentence);
    }
    return items;
}

// The sets of a duplicate check as the command line reports them before anything is moved.
QMap<QString, QString> duplicateItemsOf(const AppState &state, const QString &root)
{
    QMap<QString, QString> items;
    QSet<QUuid> kept;
    QSet<QUuid> copies;
    // If there is no scan both sets stay empty, and each item is reported as unique.
    if (const std::optional<DuplicateScan> &scan = state.duplicates().scan()) {
        for (const DuplicateGroup &group : scan->groups) {
            kept.insert(group.keepID);
            copies.unite(QSet<QUuid>(group.copyIDs.cbegin(), group.copyIDs.cend()));
        }
    }
    for (const MediaItem &item : state.queue().items()) {
        // The kept photo is looked up first, so an identifier found in both sets would read as
        // kept.
        const QString status = kept.contains(item.id)     ? QStringLiteral("kept")
                               : copies.contains(item.id) ? QStringLiteral("copy")
                                                          : QStringLiteral("unique");
        items.insert(relativeTo(root, item.url), status + u'|');
    }
    return items;
}

// The options object is given a format's raw value, while the table uses the spellings of the
// command line. A spelling OutputFormat does not know is passed on unchanged.
QString rawFormat(const QString &spelled)
{
    const std::optional<OutputFormat> format = OutputFormat::fromSpelling(spelled);
    return format ? format->rawValue() : spelled;
}

// "20KB" as the window's fields hold it: the number and the unit.
std::pair<QString, QString> sizeFields(const QString &text)
{
    // "20KB" gives "20" and "KB". A bare "0" gives "0" and no letters, which means megabytes. Text
    // of another shape does not match, so both captures are empty and the result is an empty
    // number with megabytes.
    static const QRegularExpression shape(QStringLiteral("^([0-9.,]*)([A-Za-z]*)$"));
    const QRegularExpressionMatch match = shape.match(text);
    const std::optional<SizeUnit> unit = match.captured(2).isEmpty()
                                             ? std::optional<SizeUnit>(SizeUnit::megabytes)
                                             : SizeUnit::fromSpelling(match.captured(2));
    return {match.captured(1), unit ? unit->rawValue() : QStringLiteral("MB")};
}

// The command line resolves the table's relative paths against its working folder; the session
// doors have none of their own, so the same paths are joined to the case's folder here.
QStringList absolute(const QString &root, const QByteArrayList &paths)
{
    QStringList list;
    for (const QByteArray &path : paths) {
        list.append(QDir::cleanPath(root + u'/' + QString::fromUtf8(path)));
    }
    return list;
}

// The case through the window's session, set as the window's controls set it: files dropped,
// the task's button, the option fields written as properties, Convert and Stop.
DoorOutcome throughWindow(const QString &arguments, bool stop, const QString &root)
{
    DoorOutcome outcome;
    outcome.door = QStringLiteral("window");
    outcome.root = root;
    // Comes before the session is constructed, the order ToolDoor keeps as well, so that each case
    // starts from the same settings.
    SessionFixture::forgetPreferences();
    // Shared with the session, so the test can still set the answer to a folder question after
    // handing the panel over.
    const auto panel = std::make_shared<FakePanelPresenter>();
    AppState state(panel);
    state.run().setFileViewer(std::make_shared<RunFixture::RecordingViewer>());
    const QByteArrayList words = argumentsOf(arguments);
    // "program" stands in the place of a program's own name, which a command line carries as its
    // first word. The table's text must begin with a known subcommand that has a task, since both
    // results are dereferenced unchecked.
    const CommandRow &row = *CommandLine::subcommand(QByteArrayList{"program"} + words);
    // mid(1) drops the subcommand itself, so "convert --to png photos" is parsed from "--to"
    // onwards.
    const CommandRequest request = CommandLine::parse(row, words.mid(1));
    const WorkTask task = *row.task;

    state.addPaths(absolute(root, request.paths));
    // The intake goes on after addPaths returns. Its notice is read once scanning is over and
    // before the task is opened, as later steps may put another notice in its place.
    waitUntil([&] { return !state.queue().isScanning(); });
    outcome.intakeNotice = normalized(root, state.notices().notice());
    state.openTask(task.rawValue());
    // If the session settles on another task than the one asked for, the request counts as
    // refused: its notice is the reason, and nothing is started.
    if (state.rules().resolvedTask() != task) {
        outcome.notice = normalized(root, state.notices().notice());
        outcome.items = itemsOf(state, root);
        return outcome;
    }
    // The properties are written by name. QObject::setProperty accepts a name the class does not
    // declare and merely makes a dynamic property of it, so a property renamed in the options
    // class must be renamed here too; the compiler will not notice.
    QObject &options = state.options();
    if (const std::optional<QString> format = request.text(QStringLiteral("to"))) {
        options.setProperty("selectedFormat", rawFormat(*format));
        // Written in both cases, true or false, whenever a format is given.
        options.setProperty("combineIntoOneFile", request.isSet(QStringLiteral("combine")));
    }
    if (const std::optional<QString> crop = request.text(QStringLiteral("crop"))) {
        // The spelling is dereferenced unchecked, so a row must use a crop that PhotoCrop
        // understands; the same holds for the ratio below.
        options.setProperty("convertCrop", PhotoCrop::fromSpelling(*crop)->rawValue());
    }
    if (const std::optional<QString> size = request.text(QStringLiteral("target-size"))) {
        // While converting, a size goal is an extra that has to be switched on; the other tasks
        // that take a size get only the number and the unit.
        if (task == WorkTask::convert) {
            options.setProperty("sizeEnabled", true);
        }
        const auto [number, unit] = sizeFields(*size);
        options.setProperty("targetSizeUnit", unit);
        options.setProperty("targetSizeText", number);
    }
    if (const std::optional<QString> ratio = request.text(QStringLiteral("ratio"))) {
        options.setProperty("photoCrop", PhotoCrop::fromSpelling(*ratio)->rawValue());
    }
    if (const std::optional<QString> base = request.text(QStringLiteral("base"))) {
        // The window's field holds what fieldText makes of the base name, whereas the assistant's
        // door hands the table's word to its tool as it is.
        options.setProperty("renameBaseName", RenameNaming::fieldText(*base));
    }
    if (request.isSet(QStringLiteral("skip-existing"))) {
        options.setProperty("skipsExistingOutputs", true);
    }
    if (request.isSet(QStringLiteral("remove-location"))) {
        options.setProperty("removeLocation", true);
    }
    if (const std::optional<QString> folder = request.text(QStringLiteral("output-folder"))) {
        // The answer has to be in place before the question is asked, because the panel gives it
        // without a person taking part. The wait then lasts until the settings show a folder, so
        // that the conversion does not start without one.
        panel->answer = QStringList{root + u'/' + *folder};
        QMetaObject::invokeMethod(&options, "pickOutputFolder");
        waitUntil([&] { return state.settings().outputDisplayPath().has_value(); });
    }
    if (const std::optional<QString> subtitle = request.text(QStringLiteral("subtitle"))) {
        // The subtitle goes to the first item of the list, named by its identifier without braces.
        // The list must not be empty at this point.
        QMetaObject::invokeMethod(
            &state.queue(), "attachDroppedSubtitles",
            Q_ARG(QStringList, QStringList{root + u'/' + *subtitle}),
            Q_ARG(QString, state.queue().items().first().id.toString(QUuid::WithoutBraces)));
        // An item still without a subtitle after the call means the file was not accepted. The
        // case ends here with the session's notice, such as "That file is not a subtitle." for the
        // text file renamed into the videos folder.
        if (!state.queue().items().first().subtitleURL) {
            outcome.notice = normalized(root, state.notices().notice());
            outcome.items = itemsOf(state, root);
            return outcome;
        }
    }
    // The duplicate check must be over before its groups can be read or its copies moved. Without
    // --trash the groups themselves are the result; with it the case goes on to the same start as
    // the other tasks.
    if (task == WorkTask::removeDuplicates) {
        waitUntil([&] { return !state.duplicates().isFinding(); });
        if (!request.isSet(QStringLiteral("trash"))) {
            outcome.notice = normalized(root, state.notices().notice());
            outcome.items = duplicateItemsOf(state, root);
            return outcome;
        }
    }
    QMetaObject::invokeMethod(&state, "startConversion");
    // Stopping waits for a hidden output first, so that the stop falls into the middle of the work
    // and not before it. If none appears there is a warning and the stop is sent all the same.
    if (stop) {
        if (!hiddenOutputAppears(root)) {
            qWarning("No output was started.");
        }
        QMetaObject::invokeMethod(&state, "cancelConversion");
    }
    // The notice and the statuses are final only when the run has ended, after a stop as well.
    waitUntil([&] { return !state.run().isConverting(); });
    outcome.notice = normalized(root, state.notices().notice());
    // After duplicates have been moved the items stay empty in both session doors. compareDoors
    // relies on this: it drops the command line's rows for files the reference does not list.
    if (task != WorkTask::removeDuplicates) {
        outcome.items = itemsOf(state, root);
    }
    return outcome;
}

// The case through the assistant's tools, as an assistant calls them.
struct ToolDoor
{
    // Declared before the session because the constructor hands it over. A folder answer is set
    // through this pointer, and call() passes the same panel to each tool.
    std::shared_ptr<FakePanelPresenter> panel = std::make_shared<FakePanelPresenter>();
    // Held by pointer so that the constructor body can forget the preferences first and make the
    // session afterwards.
    std::unique_ptr<AppState> state;

    ToolDoor()
    {
        SessionFixture::forgetPreferences();
        state = std::make_unique<AppState>(panel);
        state->run().setFileViewer(std::make_shared<RunFixture::RecordingViewer>());
    }

    // The tools are coroutines. waitFor runs an event loop until the called one has finished, so a
    // case can be written as a plain sequence of calls.
    MCPToolResult call(const QString &name, const QJsonObject &arguments = {})
    {
        const MCPToolHost host{[] {}, panel};
        return QCoro::waitFor(MCPToolExecutor::perform(state.get(), host, name, arguments));
    }

    // Asks afresh each time, which makes it fit for polling. A reply that is not a JSON object
    // gives an empty one, whose missing values read as false or empty.
    QJsonObject status()
    {
        return QJsonDocument::fromJson(call(QStringLiteral("get_status")).text.toUtf8()).object();
    }
};

DoorOutcome throughAssistant(const QString &arguments, bool stop, const QString &root)
{
    DoorOutcome outcome;
    outcome.door = QStringLiteral("assistant");
    outcome.root = root;
    ToolDoor door;
    // Access to the case's folder is granted before a path is named; the files added and the
    // subtitle all lie beneath it.
    door.state->sources().grant(root);
    const QByteArrayList words = argumentsOf(arguments);
    const CommandRow &row = *CommandLine::subcommand(QByteArrayList{"program"} + words);
    const CommandRequest request = CommandLine::parse(row, words.mid(1));
    const WorkTask task = *row.task;
    // Each tool call is passed through this check. An error makes the tool's text the notice,
    // records the items as they stand and tells the caller to return; otherwise the outcome is
    // left untouched and the next call follows.
    const auto refused = [&](const MCPToolResult &result) {
        if (!result.isError) {
            return false;
        }
        outcome.notice = normalized(root, result.text);
        if (task != WorkTask::removeDuplicates) {
            outcome.items = itemsOf(*door.state, root);
        }
        return true;
    };

    const MCPToolResult added =
        door.call(QStringLiteral("add_files"),
                  {{QStringLiteral("paths"), QJsonArray::fromStringList(absolute(root, request.paths))}});
    // The intake's notice is a field of the tool's JSON reply and is taken before the refusal
    // check, so it is recorded from whatever the tool answered.
    outcome.intakeNotice = normalized(
        root,
        QJsonDocument::fromJson(added.text.toUtf8()).object().value(QStringLiteral("notice")).toString());
    if (refused(added)) {
        return outcome;
    }
    // One PDF of all the photos is a task of its own for an assistant.
    const QString taskName =
        request.isSet(QStringLiteral("combine")) ? QStringLiteral("toPDF") : task.rawValue();
    if (refused(door.call(QStringLiteral("choose_task"), {{QStringLiteral("task"), taskName}}))) {
        return outcome;
    }
    // The tool gets the spelling from the table, "jpg" for instance, where the window's property
    // needs the raw value. With --combine the call is left out, since the task chosen above
    // already settles the type.
    if (const std::optional<QString> format = request.text(QStringLiteral("to"));
        format && !request.isSet(QStringLiteral("combine"))) {
        if (refused(door.call(QStringLiteral("set_format"), {{QStringLiteral("format"), *format}}))) {
            return outcome;
        }
    }
    if (const std::optional<QString> size = request.text(QStringLiteral("target-size"))) {
        const auto [number, unit] = sizeFields(*size);
        QJsonObject values{{QStringLiteral("text"), number}, {QStringLiteral("unit"), unit}};
        if (task == WorkTask::convert) {
            values.insert(QStringLiteral("enabled"), true);
        }
        if (refused(door.call(QStringLiteral("set_target_size"), values))) {
            return outcome;
        }
    }
    // --crop and --skip-existing have no branch in this function, so a row using them must leave
    // "a" out of its doors; with it, the option would be dropped without a word.
    if (const std::optional<QString> ratio = request.text(QStringLiteral("ratio"))) {
        if (refused(door.call(QStringLiteral("set_crop"), {{QStringLiteral("crop"), *ratio}}))) {
            return outcome;
        }
    }
    if (request.isSet(QStringLiteral("remove-location"))) {
        if (refused(door.call(QStringLiteral("set_remove_location"), {{QStringLiteral("enabled"), true}}))) {
            return outcome;
        }
    }
    if (const std::optional<QString> base = request.text(QStringLiteral("base"))) {
        if (refused(door.call(QStringLiteral("set_rename_base"), {{QStringLiteral("name"), *base}}))) {
            return outcome;
        }
    }
    if (const std::optional<QString> folder = request.text(QStringLiteral("output-folder"))) {
        // As in the window's door, the panel needs its answer before the tool asks for a folder.
        door.panel->answer = QStringList{root + u'/' + *folder};
        if (refused(door.call(QStringLiteral("choose_output_folder")))) {
            return outcome;
        }
    }
    if (const std::optional<QString> subtitle = request.text(QStringLiteral("subtitle"))) {
        // The subtitle is meant for the first path of the command, so that path must be the video
        // itself and not a folder holding it.
        const QJsonObject values{{QStringLiteral("path"), absolute(root, request.paths).first()},
                                 {QStringLiteral("subtitle"), root + u'/' + *subtitle}};
        if (refused(door.call(QStringLiteral("attach_subtitle"), values))) {
            return outcome;
        }
    }
    if (task == WorkTask::removeDuplicates && !request.isSet(QStringLiteral("trash"))) {
        // The check goes on by itself once the task is chosen; polling the status is how an
        // assistant learns that it is over.
        waitUntil([&] {
            return !door.status()
                        .value(QStringLiteral("duplicates"))
                        .toObject()
                        .value(QStringLiteral("checking"))
                        .toBool();
        });
        // Every item starts as unique, and the groups then overwrite their members, as
        // QMap::insert replaces the value of a key already there. With x.jpg, y.jpg as its copy
        // and z.png, one of the first two becomes "kept|", the other "copy|", and z.png stays
        // "unique|".
        QMap<QString, QString> items;
        for (const MediaItem &item : door.state->queue().items()) {
            items.insert(relativeTo(root, item.url), QStringLiteral("unique|"));
        }
        const QJsonArray groups = door.status()
                                      .value(QStringLiteral("duplicates"))
                                      .toObject()
                                      .value(QStringLiteral("groups"))
                                      .toArray();
        for (const QJsonValue &group : groups) {
            items.insert(relativeTo(root, group[QStringLiteral("keep")].toString()), QStringLiteral("kept|"));
            for (const QJsonValue &copy : group[QStringLiteral("copies")].toArray()) {
                items.insert(relativeTo(root, copy.toString()), QStringLiteral("copy|"));
            }
        }
        outcome.items = items;
        outcome.notice = normalized(root, door.status().value(QStringLiteral("notice")).toString());
        return outcome;
    }
    // A case that stops must get control back while the work is still going on, so it asks for no
    // waiting; otherwise the call may wait up to an hour for the end.
    const QJsonObject start{{QStringLiteral("waitSeconds"), stop ? 0 : 3600}};
    if (refused(door.call(QStringLiteral("start_conversion"), start))) {
        return outcome;
    }
    if (stop) {
        hiddenOutputAppears(root);
        door.call(QStringLiteral("stop_conversion"));
    }
    // Needed after a stop, and harmless when the start call has already waited for the end.
    waitUntil([&] { return !door.status().value(QStringLiteral("isConverting")).toBool(); });
    outcome.notice = normalized(root, door.status().value(QStringLiteral("notice")).toString());
    if (task != WorkTask::removeDuplicates) {
        outcome.items = itemsOf(*door.state, root);
    }
    return outcome;
}

// The case through the command line, a fresh process started in the case's folder.
DoorOutcome throughCommandLine(const QString &arguments, bool stop, const QString &root)
{
    DoorOutcome outcome;
    outcome.door = QStringLiteral("command line");
    outcome.root = root;
    QStringList words = arguments.split(u' ', Qt::SkipEmptyParts);
    // Goes right behind the subcommand, so "convert --to png photos" runs as "convert --json --to
    // png photos". The parsing below depends on the JSON lines this gives.
    words.insert(1, QStringLiteral("--json"));
    QProcess process;
    // The table's paths are relative, and this is what makes them point into the case's folder.
    process.setWorkingDirectory(root);
    process.start(QStringLiteral(KESTRAVA_EXECUTABLE), words);
    if (!process.waitForStarted()) {
        qWarning() << "the command line did not start";
        return outcome;
    }
    if (stop) {
        // The process runs beside the test and can be watched only through its files, so the
        // hidden output is the sign that it is busy. SIGINT is what Ctrl+C sends in a terminal.
        hiddenOutputAppears(root);
        ::kill(pid_t(process.processId()), SIGINT);
    }
    process.waitForFinished(kLongWait);
    // A process killed outright by a signal has no exit code of its own and is recorded as -1. The
    // row that stops expects 130, so the program has to catch the interrupt and exit by itself.
    outcome.exitStatus = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    const QByteArray errors = process.readAllStandardError();
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        // Output that ends in a newline leaves an empty last piece after the split.
        if (line.isEmpty()) {
            continue;
        }
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        // The object with a "summary" carries the two notices; the others describe one file each
        // by path, status and error.
        if (object.contains(QStringLiteral("summary"))) {
            const QJsonObject summary = object.value(QStringLiteral("summary")).toObject();
            outcome.intakeNotice = normalized(root, summary.value(QStringLiteral("intakeNotice")).toString());
            outcome.notice = normalized(root, summary.value(QStringLiteral("notice")).toString());
            continue;
        }
        const QString status = object.value(QStringLiteral("status")).toString();
        // Files moved to the Trash get no entry, in keeping with the session doors, which record
        // no items once duplicates have been moved.
        if (status == QLatin1String("trashed")) {
            continue;
        }
        outcome.items.insert(relativeTo(root, object.value(QStringLiteral("path")).toString()),
                             status + u'|' + object.value(QStringLiteral("error")).toString());
    }
    // Status 2 marks a refused request. Its reason is read from standard error and replaces any
    // notice from a summary.
    if (outcome.exitStatus == 2) {
        // A refusal is one line on standard error: the program, the command, then the reason.
        const QString line = QString::fromUtf8(errors).section(u'\n', 0, 0);
        // Takes everything behind the first ": ", so a reason containing the same sign later on
        // stays whole.
        outcome.notice = normalized(root, line.section(QStringLiteral(": "), 1));
    }
    // Other words on standard error are shown in the log without failing the case; a leak report
    // from a sanitizer build is not shown.
    if (outcome.exitStatus != 2 && !errors.isEmpty() && !errors.contains("LeakSanitizer")) {
        qWarning().noquote() << "the command line said:" << errors;
    }
    return outcome;
}

// What exiftool finds of where a file was taken: its GPS and location tags, one per line.
QString placesIn(const QString &path)
{
    // An empty answer means that no place was found, but a missing exiftool would give the same,
    // so initTestCase first proves that the tagged files yield something. exiftool also prints the
    // file's name and folder, so neither may contain "GPS" or "Location" in the test tree.
    QProcess exiftool;
    exiftool.start(QStringLiteral("exiftool"),
                   {QStringLiteral("-a"), QStringLiteral("-G1"), QStringLiteral("-s"), path});
    exiftool.waitForFinished(kLongWait);
    QStringList places;
    for (const QString &line : QString::fromUtf8(exiftool.readAllStandardOutput()).split(u'\n')) {
        if (line.contains(QStringLiteral("GPS"), Qt::CaseInsensitive) ||
            line.contains(QStringLiteral("Location"), Qt::CaseInsensitive)) {
            // exiftool pads its columns with blanks; simplified() reduces each run of them to one.
            places.append(line.simplified());
        }
    }
    return places.join(u'\n');
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a decoder makes of a file, for outputs whose encoder does not write the same bytes twice:
// an image's size, bands and pixels; a video's or a sound's decoded frames and samples.
QByteArray decoded(const QString &path)
{
    // The suffix chooses the decoder: PDFs are drawn page by page, media files go through ffmpeg,
    // and the rest are opened as images. An empty result means that decoding failed, and
    // compareDoors treats it as such.
    const QString extension = QFileInfo(path).suffix().toLower();
    static const QStringList media{QStringLiteral("mp4"),  QStringLiteral("mov"), QStringLiteral("mkv"),
                                   QStringLiteral("webm"), QStringLiteral("avi"), QStringLiteral("m4v"),
                                   QStringLiteral("mpg"),  QStringLiteral("wmv"), QStringLiteral("mp3")};
    if (extension == QLatin1String("pdf")) {
        // Every page drawn: a document whose pages read alike, whatever its identifiers.
        const QString pages = FixtureTree::freshFolder(QStringLiteral("pages"));
        QProcess draw;
        // 36 dots per inch keeps the drawn pages small, which is enough to tell one page from
        // another.
        draw.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QStringLiteral("36"), path, pages + QStringLiteral("/page")});
        draw.waitForFinished(kLongWait);
        QByteArray drawn;
        // The name goes in before each page's bytes and the pages are taken in name order, so a
        // missing, added or exchanged page changes the result.
        for (const QString &page : QDir(pages).entryList(QDir::Files, QDir::Name)) {
            drawn += page.toUtf8() + ':' + contents(pages + u'/' + page);
        }
        return draw.exitCode() == 0 ? drawn : QByteArray();
    }
    if (media.contains(extension)) {
        QProcess ffmpeg;
        // framemd5 writes a line with timing and a checksum for each decoded frame, and "-map 0"
        // takes in every stream, not just one of each kind. "-nostdin" keeps ffmpeg from reading
        // the test's own input.
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"),
                      QStringLiteral("-i"), path, QStringLiteral("-map"), QStringLiteral("0"),
                      QStringLiteral("-f"), QStringLiteral("framemd5"), QStringLiteral("-")});
        ffmpeg.waitForFinished(kLongWait);
        return ffmpeg.exitCode() == 0 ? ffmpeg.readAllStandardOutput() : QByteArray();
    }
    const std::optional<ImageSource> source = ImageCodec::open(path);
    const std::optional<DecodedImage> image = source ? source->decode() : std::nullopt;
    if (!image) {
        return {};
    }
    size_t size = 0;
    void *memory = image->image().write_to_memory(&size);
    // QByteArray copies the bytes here, so the buffer that vips allocated can be freed right
    // after; it belongs to the caller and needs g_free.
    const QByteArray pixels(static_cast<const char *>(memory), qsizetype(size));
    g_free(memory);
    // Size and bands go in front because pixels alone do not tell a shape: 64 by 48 and 48 by 64
    // have equally many. A 64 by 48 image of three bands starts with "64x48x3:".
    return QByteArray::number(image->width()) + 'x' + QByteArray::number(image->height()) + 'x' +
           QByteArray::number(image->image().bands()) + ':' + pixels;
}

// The streams of a media file and their sizes, and its duration to a tenth of a second.
QByteArray shapeOf(const QString &path)
{
    // The looser comparison for encoders that never write the same frames twice: codecs and
    // picture sizes must still agree exactly.
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                   QStringLiteral("stream=codec_type,codec_name,width,height"), QStringLiteral("-of"),
                   QStringLiteral("csv=p=0"), path});
    ffprobe.waitForFinished(kLongWait);
    QProcess duration;
    duration.start(QStringLiteral("ffprobe"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                    QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                    path});
    duration.waitForFinished(kLongWait);
    const double seconds = duration.readAllStandardOutput().trimmed().toDouble();
    // Rounding absorbs small differences in length: 1.96 and 2.04 seconds both read as "2.0".
    return ffprobe.readAllStandardOutput() + QByteArray::number(seconds, 'f', 1);
}

// A failed check in here leaves only this function, so the caller has to ask currentTestFailed()
// afterwards.
void compareDoors(const DoorOutcome &reference, const DoorOutcome &other, bool repeatable)
{
    const QString doors = reference.door + QStringLiteral(" and ") + other.door;
    // Both lists are logged in full first, since the failure message names just the two doors.
    if (reference.listing != other.listing) {
        qWarning().noquote() << reference.door << reference.listing;
        qWarning().noquote() << other.door << other.listing;
    }
    QVERIFY2(reference.listing == other.listing,
             qPrintable(doors + QStringLiteral(" name their files apart")));
    for (const QString &entry : reference.listing) {
        if (entry.endsWith(u'/')) {
            continue;
        }
        const QByteArray one = contents(reference.root + u'/' + entry);
        const QByteArray two = contents(other.root + u'/' + entry);
        // Equal bytes settle the matter without decoding. This is more than a saving: bad.jpg and
        // notes.txt are copied into some cases and cannot be decoded, so they pass only because
        // they are the same in both folders.
        if (one == two) {
            continue;
        }
        const QByteArray first = decoded(reference.root + u'/' + entry);
        // Checked on the reference before anything is compared, so that two outputs that both fail
        // to decode do not count as equal.
        QVERIFY2(!first.isEmpty(), qPrintable(entry + QStringLiteral(" does not decode")));
        if (repeatable) {
            QVERIFY2(first == decoded(other.root + u'/' + entry),
                     qPrintable(doors + QStringLiteral(" wrote ") + entry + QStringLiteral(" apart")));
        } else {
            QCOMPARE(shapeOf(other.root + u'/' + entry), shapeOf(reference.root + u'/' + entry));
        }
    }
    // The command line also reports the files its intake did not take; the others have no row
    // for them.
    QCOMPARE(other.notice, reference.notice);
    // A refused command line reports no file at all.
    if (other.exitStatus == 2) {
        return;
    }
    // A copy, because the loop below removes entries from it.
    QMap<QString, QString> items = other.items;
    if (other.door == QLatin1String("command line")) {
        for (auto entry = items.begin(); entry != items.end();) {
            // erase() returns the entry after the removed one, so the loop must not advance again.
            // Only surplus rows are dropped: a file the reference lists and the command line
            // leaves out still fails the comparison.
            entry = reference.items.contains(entry.key()) ? std::next(entry) : items.erase(entry);
        }
    }
    QCOMPARE(items, reference.items);
}

} // namespace

void ThreeDoorsTest::initTestCase()
{
    // The master tree is made once for the whole table. Doors work on copies of it, so a case that
    // moves or adds files cannot disturb the next.
    m_master = FixtureTree::freshFolder(QStringLiteral("master"));
    using namespace RunFixture;
    const QString photos = m_master + QStringLiteral("/photos");
    QDir().mkpath(photos + QStringLiteral("/sub"));
    QVERIFY(!photo(photos, QStringLiteral("a.jpg"), 64, 48, 1).isEmpty());
    QVERIFY(!photo(photos, QStringLiteral("b.png"), 48, 64, 2).isEmpty());
    QVERIFY(!photo(photos, QStringLiteral("c.webp"), 40, 40, 3).isEmpty());
    QVERIFY(!photo(photos + QStringLiteral("/sub"), QStringLiteral("d.jpg"), 30, 20, 4).isEmpty());
    QVERIFY(!photo(photos, QStringLiteral("a.png"), 40, 30, 5).isEmpty());
    QVERIFY(!photo(photos, QStringLiteral("big.jpg"), 900, 700, 6).isEmpty());
    // 2048 times the letter z under a photo's name: it is taken in as a JPEG and fails when it is
    // read.
    FixtureTree::writeFile(photos, QStringLiteral("bad.jpg"), QByteArray(2048, 'z'));
    // A photo and a clip that say where they were taken.
    QVERIFY(QFile::copy(photos + QStringLiteral("/a.jpg"), photos + QStringLiteral("/place.jpg")));
    QProcess tag;
    // Without "-overwrite_original" exiftool would leave a backup of the untagged photo beside the
    // new one.
    tag.start(QStringLiteral("exiftool"),
              {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
               QStringLiteral("-GPSLatitude=48.8582"), QStringLiteral("-GPSLatitudeRef=N"),
               QStringLiteral("-GPSLongitude=2.2945"), QStringLiteral("-GPSLongitudeRef=E"),
               photos + QStringLiteral("/place.jpg")});
    QVERIFY(tag.waitForFinished(kLongWait) && tag.exitCode() == 0);
    // Proves that placesIn sees the tags. Otherwise an empty answer for an output would say
    // nothing about its place having been removed.
    QVERIFY(!placesIn(photos + QStringLiteral("/place.jpg")).isEmpty());
    // Serves twice: as a file of another kind among photos, and under the videos folder as a
    // subtitle that is none.
    FixtureTree::writeFile(photos, QStringLiteral("notes.txt"), "not a photo");

    const QString videos = m_master + QStringLiteral("/videos");
    QDir().mkpath(videos);
    QVERIFY(!video(videos, QStringLiteral("clip.mp4")).isEmpty());
    QVERIFY(!video(videos, QStringLiteral("other.mkv")).isEmpty());
    QVERIFY(!video(videos, QStringLiteral("noisy.mp4"), 2.0, {320, 240}, true).isEmpty());
    QVERIFY(!subtitle(videos, QStringLiteral("clip.srt")).isEmpty());
    QProcess placed;
    // The streams are copied as they are, so place.mp4 differs from clip.mp4 in its container and
    // metadata and not in its pictures.
    placed.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"),
                  QStringLiteral("-i"), videos + QStringLiteral("/clip.mp4"), QStringLiteral("-c"),
                  QStringLiteral("copy"), QStringLiteral("-metadata"),
                  QStringLiteral("location=+48.8582+002.2945/"), videos + QStringLiteral("/place.mp4")});
    QVERIFY(placed.waitForFinished(kLongWait) && placed.exitCode() == 0);
    QVERIFY(!placesIn(videos + QStringLiteral("/place.mp4")).isEmpty());
    // Ten minutes of 8 kHz sound: small on disk, long enough to stop the MP3 encoder in the middle.
    QProcess sound;
    // A-law takes one byte a sample, so 600 seconds at 8000 samples are 4,800,000 bytes, under 5
    // MB.
    sound.start(QStringLiteral("ffmpeg"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"),
                 QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("sine=frequency=300:sample_rate=8000:duration=600"), QStringLiteral("-c:a"),
                 QStringLiteral("pcm_alaw"), videos + QStringLiteral("/long.mkv")});
    QVERIFY(sound.waitForFinished(kLongWait) && sound.exitCode() == 0);

    const QString pdfs = m_master + QStringLiteral("/pdfs");
    QDir().mkpath(pdfs);
    QVERIFY(!pdf(pdfs, QStringLiteral("one.pdf"), 1).isEmpty());
    QVERIFY(!pdf(pdfs, QStringLiteral("two.pdf"), 2).isEmpty());
    QVERIFY(!pdf(pdfs, QStringLiteral("three.pdf"), 3).isEmpty());

    // No duplicate is kept here; a row makes one with "dups/y.jpg=dups/x.jpg", which copies the
    // same bytes under a second name.
    const QString dups = m_master + QStringLiteral("/dups");
    QDir().mkpath(dups);
    QVERIFY(!photo(dups, QStringLiteral("x.jpg"), 50, 40, 7).isEmpty());
    QVERIFY(!photo(dups, QStringLiteral("z.png"), 50, 40, 8).isEmpty());
}

void ThreeDoorsTest::cleanupTestCase() {}

void ThreeDoorsTest::sameOutcomeThroughEveryDoor_data()
{
    // The columns must stand in the order in which the add helper streams its values. Several are
    // strings, so two of them exchanged would go unnoticed by the type check.
    QTest::addColumn<QString>("files");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("notice");
    // Checked for the command line alone: 0 when all went well, 1 when a file failed, 2 for a
    // refusal and 130 for an interrupted run.
    QTest::addColumn<int>("exitStatus");
    // w: the window's session, a: the assistant's tools, c: the command line.
    QTest::addColumn<QString>("doors");
    QTest::addColumn<bool>("stop");
    // Whether the outputs decode alike; an encoder that is not repeatable at all (x264 under a
    // rate limit on several threads) only has to give outputs of the same shape.
    QTest::addColumn<bool>("repeatable");

    // Begins with a blank because it is joined directly to "Saved 3 files" and the like.
    const QString beside = QStringLiteral(" next to the originals.");
    // The defaults describe the usual row: success, all three doors, no stop, repeatable output.
    // To set a later value, the ones before it have to be written out.
    const auto add = [](const char *name, const QString &files, const QString &arguments,
                        const QString &notice, int exitStatus = 0,
                        const QString &doors = QStringLiteral("wac"), bool stop = false,
                        bool repeatable = true) {
        QTest::newRow(name) << files << arguments << notice << exitStatus << doors << stop << repeatable;
    };
    const QString threePhotos = QStringLiteral("photos/a.jpg photos/b.png photos/c.webp");

    // Photos: every type, a size goal, an output folder, names that meet, a file that fails.
    add("photos to PNG", threePhotos, "convert --to png photos", "Saved 3 files" + beside);
    add("photos to WebP", threePhotos, "convert --to webp photos/a.jpg photos/b.png",
        "Saved 2 files" + beside);
    add("photos to HEIC", threePhotos, "convert --to heic photos/a.jpg", "Saved 1 file" + beside);
    add("photos to GIF", threePhotos, "convert --to gif photos/b.png photos/c.webp",
        "Saved 2 files" + beside);
    add("photos to JPEG", threePhotos, "convert --to jpg photos/b.png photos/c.webp",
        "Saved 2 files" + beside);
    add("photos to a PDF each", threePhotos, "convert --to pdf photos/a.jpg photos/b.png",
        "Saved 2 files" + beside);
    add("photos into one PDF", threePhotos, "convert --to pdf --combine photos", "Saved 1 PDF" + beside);
    add("a photo to a size", "photos/big.jpg", "convert --to webp --target-size 20KB photos/big.jpg",
        "Saved 1 file" + beside);
    add("folders rebuilt in an output folder", "photos/a.jpg photos/sub/d.jpg",
        "convert --to png --output-folder out photos", "Saved 2 files to ROOT/out.");
    // a.jpg and a.png both lead to a.webp. Two files must come out, and the listing shows whether
    // each door named the second one alike.
    add("names that meet", "photos/a.jpg photos/a.png", "convert --to webp photos", "Saved 2 files" + beside);
    add("a name already taken", "photos/a.jpg photos/a.webp=photos/c.webp", "convert --to webp photos/a.jpg",
        "Saved 1 file" + beside);
    add("a file that fails", "photos/a.jpg photos/bad.jpg", "convert --to png photos",
        "Saved 1 file" + beside, 1);
    add("other kinds passed over", "photos/a.jpg photos/clip.mp4=videos/clip.mp4 photos/notes.txt",
        "convert --to png photos", "Saved 1 file" + beside);
    // The window and the assistant have no control for these yet; the session has.
    add("a crop while converting", "photos/a.jpg", "convert --to png --crop 1:1 photos/a.jpg",
        "Saved 1 file" + beside, 0, QStringLiteral("wc"));
    // a.webp is there from the start, so a.jpg is passed over and b.png is the one file saved.
    add("finished files passed over", "photos/a.jpg photos/b.png photos/a.webp=photos/c.webp",
        "convert --to webp --skip-existing photos/a.jpg photos/b.png",
        "Saved 1 file" + beside + " 1 file skipped \u2014 its output is already there.", 0,
        QStringLiteral("wc"));
    add("a photo without its place", "photos/place.jpg",
        "convert --to jpeg --remove-location photos/place.jpg", "Saved 1 file" + beside);
    add("a crop without its place", "photos/place.jpg", "crop --ratio 1:1 --remove-location photos/place.jpg",
        "Saved 1 file" + beside);
    // a.jpg is the small one, 64 by 48 pixels, and is already below 20 KB, so only big.jpg is
    // written again.
    add("photos reduced", "photos/big.jpg photos/a.jpg", "reduce --target-size 20KB photos",
        "Saved 1 file" + beside + " 1 file skipped \u2014 already smaller than the target.");
    add("a JPEG cropped without compressing it again", "photos/a.jpg", "crop --ratio 1:1 photos/a.jpg",
        "Saved 1 file" + beside);
    add("a PNG cropped", "photos/b.png", "crop --ratio 800:1100 photos/b.png", "Saved 1 file" + beside);
    add("crops in an output folder", threePhotos, "crop --ratio 900:1000 --output-folder out photos",
        "Saved 3 files to ROOT/out.");
    add("renamed copies with a name taken", "photos/a.jpg photos/b.png photos/Trip_1.jpg=photos/sub/d.jpg",
        "rename --base Trip photos/a.jpg photos/b.png", "Saved 2 files" + beside);
    add("renamed copies in an output folder", "photos/a.jpg photos/sub/d.jpg",
        "rename --base Holiday --output-folder out photos", "Saved 2 files to ROOT/out.");
    add("duplicates listed", "dups/x.jpg dups/y.jpg=dups/x.jpg dups/z.png", "duplicates dups", "");
    // The 2 KB is the size of the generated x.jpg as the notice rounds it; a change to that photo
    // can change this text.
    add("duplicates moved to the Trash", "dups/x.jpg dups/y.jpg=dups/x.jpg dups/z.png",
        "duplicates --trash dups", "Moved 1 copy to the Trash, freeing 2 KB.");
    add("no duplicates", "dups/x.jpg dups/z.png", "duplicates --trash dups", "No duplicates found.");

    // Videos.
    add("a video to MKV", "videos/clip.mp4", "convert --to mkv videos/clip.mp4", "Saved 1 file" + beside);
    add("a video to WebM", "videos/clip.mp4", "convert --to webm videos/clip.mp4", "Saved 1 file" + beside);
    add("a video to MOV", "videos/other.mkv", "convert --to mov videos/other.mkv", "Saved 1 file" + beside);
    add("a video without its place", "videos/place.mp4",
        "convert --to mov --remove-location videos/place.mp4", "Saved 1 file" + beside);
    add("a video to AVI", "videos/clip.mp4", "convert --to avi videos/clip.mp4", "Saved 1 file" + beside);
    // The last two values are stop and repeatable, so its outputs are compared by shape instead of
    // frame by frame.
    add("a video reduced", "videos/noisy.mp4", "reduce --target-size 100KB videos/noisy.mp4",
        "Saved 1 file" + beside, 0, QStringLiteral("wac"), false, false);
    add("a subtitle added", "videos/clip.mp4 videos/clip.srt",
        "add-subtitle --subtitle videos/clip.srt videos/clip.mp4", "Saved 1 file" + beside);
    add("a subtitle that is none", "videos/clip.mp4 videos/notes.txt=photos/notes.txt",
        "add-subtitle --subtitle videos/notes.txt videos/clip.mp4", "That file is not a subtitle.", 2);
    add("music extracted", "videos/clip.mp4 videos/other.mkv", "extract-music videos",
        "Saved 2 MP3s" + beside);
    // 130 is 128 plus 2, the number of SIGINT, the usual status of a program ended by Ctrl+C. Two
    // long files make sure that work is left when the stop arrives.
    add("music stopped in the middle", "videos/long.mkv videos/long-2.mkv=videos/long.mkv",
        "extract-music videos", "Conversion stopped.", 130, QStringLiteral("wac"), true);
    add("videos renamed", "videos/clip.mp4 videos/other.mkv", "rename --base Clip videos",
        "Saved 2 files" + beside);

    // PDFs.
    add("PDF pages to PNG", "pdfs/three.pdf", "convert --to png pdfs/three.pdf", "Saved 3 images" + beside);
    add("PDF pages with a name taken", "pdfs/three.pdf pdfs/three-2.jpg=photos/a.jpg",
        "convert --to jpeg pdfs/three.pdf", "Saved 3 images" + beside);
    add("a page to WebP", "pdfs/one.pdf", "convert --to webp pdfs/one.pdf", "Saved 1 image" + beside);
    add("PDFs combined", "pdfs/one.pdf pdfs/two.pdf pdfs/three.pdf", "combine pdfs", "Saved 1 PDF" + beside);
    // two.pdf is named before one.pdf, against the alphabet, so a door that sorted the files
    // itself would draw its pages in another order than the rest.
    add("PDFs combined in an output folder", "pdfs/one.pdf pdfs/two.pdf",
        "combine --output-folder out pdfs/two.pdf pdfs/one.pdf", "Saved 1 PDF to ROOT/out.");
    add("one PDF is no combination", "pdfs/one.pdf", "combine pdfs/one.pdf",
        "You need at least two files to combine.", 2);

    // Refusals: the window offers no such choice, so only the others are asked.
    add("crop for videos", "videos/clip.mp4", "crop --ratio 1:1 videos/clip.mp4",
        "Crop is not available for videos.", 2, QStringLiteral("ac"));
    add("a video type for photos", "photos/a.jpg", "convert --to mp4 photos/a.jpg",
        "This session is photos. Choose a photo file type.", 2, QStringLiteral("ac"));
    // The text has no unit, so the session doors send "0" with megabytes; the refusal is due to
    // the number.
    add("a size of nothing", "photos/big.jpg", "reduce --target-size 0 photos/big.jpg",
        "Set a number for the target size.", 2);
    add("a base name of dots", "photos/a.jpg", "rename --base ... photos/a.jpg", "Enter a base name.", 2);
}

void ThreeDoorsTest::sameOutcomeThroughEveryDoor()
{
    QFETCH(QString, files);
    QFETCH(QString, arguments);
    QFETCH(QString, notice);
    QFETCH(int, exitStatus);
    QFETCH(QString, doors);
    QFETCH(bool, stop);
    QFETCH(bool, repeatable);

    QList<DoorOutcome> outcomes;
    // Each letter is one run in a folder of its own, such as "door-w", so no door sees what
    // another has written.
    for (const QChar door : doors) {
        const QString root = FixtureTree::freshFolder(QStringLiteral("door-") + door);
        // The output folder is there for every row, used or not, so "out/" stands in each listing.
        QDir().mkpath(root + QStringLiteral("/out"));
        copyFiles(m_master, root, files);
        DoorOutcome outcome = door == u'w'   ? throughWindow(arguments, stop, root)
                              : door == u'a' ? throughAssistant(arguments, stop, root)
                                             : throughCommandLine(arguments, stop, root);
        // Taken after the door has returned and its session or process is gone, so anything still
        // lying about is truly left over.
        outcome.listing = listing(root);
        outcomes.append(outcome);
    }
    // The order of the letters matters: compareDoors drops surplus rows only from the other side,
    // so "c" must not come first in a row that has further doors.
    const DoorOutcome &reference = outcomes.first();
    QCOMPARE(reference.notice, notice);
    // No hidden working file may remain, not even after a stop. The other doors are covered by
    // having to show the same listing.
    QVERIFY2(!reference.listing.join(u' ').contains(QStringLiteral(".brevlin-")),
             qPrintable(reference.listing.join(u' ')));
    for (const DoorOutcome &outcome : outcomes) {
        if (outcome.door == QLatin1String("command line")) {
            QCOMPARE(outcome.exitStatus, exitStatus);
        }
    }
    // What was asked to leave out its place says nothing of it, through whichever door.
    if (arguments.contains(QStringLiteral("--remove-location"))) {
        const QStringList originals = files.split(u' ', Qt::SkipEmptyParts);
        for (const QString &entry : reference.listing) {
            // The originals keep their place, so only new files are examined. Entries are compared
            // whole: a "dst=src" entry would not be recognised as an original, so rows with
            // --remove-location copy files under their own names.
            if (!entry.endsWith(u'/') && !originals.contains(entry)) {
                QCOMPARE(placesIn(reference.root + u'/' + entry), QString());
            }
        }
    }
    for (qsizetype index = 1; index < outcomes.size(); ++index) {
        compareDoors(reference, outcomes.at(index), repeatable);
        // compareDoors cannot end this function itself; without this check the loop would go on
        // after a failure and pile up further messages.
        if (QTest::currentTestFailed()) {
            return;
        }
        // A refused request reports no intake on the command line.
        if (outcomes.at(index).exitStatus != 2) {
            QCOMPARE(outcomes.at(index).intakeNotice, reference.intakeNotice);
        }
    }
}
