/*
 * Runs the assistant's tools against a real session and compares each answer with the state the
 * session is left in. Each test builds its own ToolSession, prepares it, then calls tools through
 * session.call(), which returns the raw result, or session.succeed(), which returns the answer as
 * JSON. Two tables cover refusals and simple changes; the other tests follow longer paths such as
 * folder grants, renaming, undo and similar photos. Two tests go through MCPDispatcher instead, so
 * that the JSON-RPC wrapping is exercised too. Files reach the queue through add_files only from a
 * folder that was granted first, which fixes the order of most preparations.
 */
#include "MCPToolExecutorTest.h"
#include "History.h"
#include "Journal.h"
#include "DuplicateCheck.h"
#include "SimilarCache.h"
#include "SimilarCheck.h"
#include "ItemQueue.h"
#include "Notices.h"
#include "SettingsStore.h"
#include "SourceAccessStore.h"
#include "TaskOptions.h"
#include "WindowState.h"

#include "FixtureTree.h"
#include "LabelledSet.h"
#include "MCPAnswerSize.h"
#include "MCPStatusReport.h"
#include "RenameNaming.h"
#include "TestMedia.h"
#include "ToolCalls.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using ToolCalls::object;

// "setup" names the session that ToolCalls::prepare() builds, "before" is a JSON list of [tool,
// arguments] pairs to run first, and "refusal" is the exact text expected. %QUEUED% in the
// arguments stands for the path of a queued file, which is not known until the session exists.
void MCPToolExecutorTest::refusesBadCalls_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("refusal");

    // The rows that start from a "converting" session all expect this one sentence, whichever tool
    // they call.
    const QString busy = QStringLiteral("Wait for the current conversion to finish.");
    QTest::addRow("unknown tool") << "empty"
                                  << "[]"
                                  << "resize_all"
                                  << "{}"
                                  << "Unknown tool resize_all.";
    QTest::addRow("no paths") << "empty"
                              << "[]"
                              << "add_files"
                              << "{}"
                              << "Provide paths to add.";
    // One entry that is not text refuses the whole call. The list is not filtered down to the
    // usable "/tmp".
    QTest::addRow("a number among the paths") << "empty"
                                              << "[]"
                                              << "add_files"
                                              << R"({"paths":["/tmp",3]})"
                                              << "Provide paths to add.";
    // The path is given as plain text instead of an array, which is accepted. With nothing added,
    // the refusal is itself JSON that lists the rejected paths. The reason speaks of the grant and
    // not of a missing file, so the answer does not reveal what exists outside the granted
    // folders.
    QTest::addRow("a path outside the grants that does not exist")
        << "empty"
        << "[]"
        << "add_files"
        << R"({"paths":"/no/such/photo.jpg"})"
        << R"({"rejected":[{"path":"/no/such/photo.jpg","reason":"Outside the folders this app is allowed to read."}]})";
    QTest::addRow("adding while converting") << "converting"
                                             << "[]"
                                             << "add_files"
                                             << R"({"paths":["%QUEUED%"]})" << busy;
    QTest::addRow("remove without id or path") << "photos"
                                               << "[]"
                                               << "remove_file"
                                               << "{}"
                                               << "Provide a file id or path.";
    QTest::addRow("remove an unknown path") << "photos"
                                            << "[]"
                                            << "remove_file"
                                            << R"({"path":"/no/such.jpg"})"
                                            << "That file is not in the list.";
    // The id is well formed but belongs to no item, while the path is queued. The id decides and
    // the path is not tried as a fallback, so a stale id cannot remove some other file.
    QTest::addRow("an unknown id wins over a queued path")
        << "photos"
        << "[]"
        << "remove_file"
        << R"({"id":"3f2504e0-4f89-11d3-9a0c-0305e82c3301","path":"%QUEUED%"})"
        << "That file is not in the list.";
    QTest::addRow("clear while converting") << "converting"
                                            << "[]"
                                            << "clear_list"
                                            << "{}" << busy;
    // A task that is not recognised gets the list of ids. Other rows show that short forms such as
    // "pdf" and "subtitle" are understood as well, though this sentence does not list them.
    QTest::addRow("no task")
        << "photos"
        << "[]"
        << "choose_task"
        << R"({"task":"resize"})"
        << "Provide a task: convert, combinePDFs, reduceSize, crop, rename, addSubtitle, "
           "extractMusic, removeDuplicates, or findSimilar.";
    QTest::addRow("similar groups without the task") << "photos"
                                                     << "[]"
                                                     << "list_similar_groups"
                                                     << "{}"
                                                     << "Choose the findSimilar task first.";
    // The path is queued and the arguments are complete, so what is missing here is the task
    // alone.
    QTest::addRow("marking without the task") << "photos"
                                              << "[]"
                                              << "mark_similar"
                                              << R"({"path":"%QUEUED%","marked":false})"
                                              << "Choose the findSimilar task first.";
    // The group id names no group, yet the running conversion is reported first.
    QTest::addRow("keeping while converting") << "converting"
                                              << "[]"
                                              << "keep_similar"
                                              << R"({"groupId":"x","path":"%QUEUED%"})" << busy;
    QTest::addRow("task before files") << "empty"
                                       << "[]"
                                       << "choose_task"
                                       << R"({"task":"convert"})"
                                       << "Add files before choosing a task.";
    QTest::addRow("task while converting") << "converting"
                                           << "[]"
                                           << "choose_task"
                                           << R"({"task":"crop"})" << busy;
    // "pdf" is recognised as a request for a photo PDF, so the refusal names that instead of
    // listing the task ids.
    QTest::addRow("photo PDF for videos") << "video"
                                          << "[]"
                                          << "choose_task"
                                          << R"({"task":"pdf"})"
                                          << "A photo PDF is not available for videos.";
    QTest::addRow("music from photos") << "photos"
                                       << "[]"
                                       << "choose_task"
                                       << R"({"task":"extractMusic"})"
                                       << "Extract music is not available for photos.";
    QTest::addRow("cropping PDFs") << "pdf"
                                   << "[]"
                                   << "choose_task"
                                   << R"({"task":"crop"})"
                                   << "Crop is not available for pdfs.";
    // "docx" is no known type and is refused even in an empty session. The next rows use known
    // types that do not suit the kind of files in the session.
    QTest::addRow("unknown format") << "empty"
                                    << "[]"
                                    << "set_format"
                                    << R"({"format":"docx"})"
                                    << "Provide a file type such as jpeg, png, heic, mp4, or mov.";
    QTest::addRow("video type for photos") << "photos"
                                           << "[]"
                                           << "set_format"
                                           << R"({"format":"mp4"})"
                                           << "This session is photos. Choose a photo file type.";
    QTest::addRow("image type for videos") << "video"
                                           << "[]"
                                           << "set_format"
                                           << R"({"format":"png"})"
                                           << "This session is videos. Choose a video file type.";
    // A PDF session converts to images, so the PDF type is refused here although a photo session
    // accepts it.
    QTest::addRow("PDF type for PDFs") << "pdf"
                                       << "[]"
                                       << "set_format"
                                       << R"({"format":"pdf"})"
                                       << "This session is PDFs. Choose an image file type.";
    QTest::addRow("format while converting") << "converting"
                                             << "[]"
                                             << "set_format"
                                             << R"({"format":"png"})" << busy;
    QTest::addRow("no target size") << "empty"
                                    << "[]"
                                    << "set_target_size"
                                    << R"({"unit":"MB"})"
                                    << "Provide a target size number.";
    QTest::addRow("terabytes") << "empty"
                               << "[]"
                               << "set_target_size"
                               << R"({"text":"5","unit":"TB"})"
                               << "Unit must be KB, MB, or GB.";
    QTest::addRow("unknown crop")
        << "photos"
        << "[]"
        << "set_crop"
        << R"({"crop":"16:9"})"
        << "Provide a crop: off, 1:1, 950:1000, 900:1000, 850:1000, 800:1000, or 800:1100.";
    // "1x1" is a crop that photos accept, so this refusal comes from the kind of the session and
    // not from the value.
    QTest::addRow("cropping a PDF session") << "pdf"
                                            << "[]"
                                            << "set_crop"
                                            << R"({"crop":"1x1"})"
                                            << "Crop is only for photos.";
    // Blank text counts as no name at all and leaves the stored name alone. A name such as "..."
    // gets further, as renameRefusalKeepsTheName() shows.
    QTest::addRow("no base name") << "photos"
                                  << "[]"
                                  << "set_rename_base"
                                  << R"({"name":"  "})"
                                  << "Provide a base name.";
    // This row and the next two supply one more piece each time: a video without a subtitle, a
    // subtitle without a video, then both without the task. Together they pin which complaint
    // belongs to which missing piece.
    QTest::addRow("no subtitle") << "video"
                                 << "[]"
                                 << "attach_subtitle"
                                 << R"({"path":"%QUEUED%"})"
                                 << "Provide a subtitle path.";
    QTest::addRow("subtitle without video") << "video"
                                            << "[]"
                                            << "attach_subtitle"
                                            << R"({"subtitle":"/a.srt"})"
                                            << "Provide the video id or path.";
    QTest::addRow("subtitle outside its task") << "video"
                                               << "[]"
                                               << "attach_subtitle"
                                               << R"({"path":"%QUEUED%","subtitle":"/a.srt"})"
                                               << "Choose the Add subtitle task first.";
    // The task has to be chosen first, otherwise the call stops at the previous row's refusal. As
    // with photos, a file outside the grants is reported as outside whether or not it exists.
    QTest::addRow("subtitle outside the grants that does not exist")
        << "video"
        << R"([["choose_task",{"task":"subtitle"}]])"
        << "attach_subtitle"
        << R"({"path":"%QUEUED%","subtitle":"/no/such.srt"})"
        << "That subtitle is outside the folders this app is allowed to read. Grant the folder, then retry.";
    // "x" names no queued video, and the answer asks for an id or path where remove_file would say
    // that the file is not in the list.
    QTest::addRow("clear subtitle of nothing") << "video"
                                               << "[]"
                                               << "clear_subtitle"
                                               << R"({"id":"x"})"
                                               << "Provide the video id or path.";
    QTest::addRow("start without files") << "empty"
                                         << "[]"
                                         << "start_conversion"
                                         << "{}"
                                         << "Add files first.";
    QTest::addRow("start without task") << "photos"
                                        << "[]"
                                        << "start_conversion"
                                        << "{}"
                                        << "Choose a task first.";
    QTest::addRow("start while converting") << "converting"
                                            << "[]"
                                            << "start_conversion"
                                            << "{}" << busy;
    // Choosing the rename task is allowed without a base name. The name is demanded when the run
    // is started.
    QTest::addRow("rename without base name") << "photos"
                                              << R"([["choose_task",{"task":"rename"}]])"
                                              << "start_conversion"
                                              << "{}"
                                              << "Enter a base name.";
    // As with rename, the task can be chosen first and its missing input is reported at the start.
    QTest::addRow("subtitles without a subtitle") << "video"
                                                  << R"([["choose_task",{"task":"addSubtitle"}]])"
                                                  << "start_conversion"
                                                  << "{}"
                                                  << "Add a subtitle to a video first.";
    QTest::addRow("stop with nothing running") << "photos"
                                               << "[]"
                                               << "stop_conversion"
                                               << "{}"
                                               << "Nothing is converting.";
    QTest::addRow("revoke without path") << "empty"
                                         << "[]"
                                         << "revoke_source_folder"
                                         << "{}"
                                         << "Provide the granted folder path.";
    QTest::addRow("revoke what was never granted") << "empty"
                                                   << "[]"
                                                   << "revoke_source_folder"
                                                   << R"({"path":"/tmp"})"
                                                   << "That folder is not granted.";
    QTest::addRow("open folder without a boolean") << "empty"
                                                   << "[]"
                                                   << "set_open_folder_after_convert"
                                                   << R"({"enabled":"maybe"})"
                                                   << "Provide enabled true or false.";
    // This row and the next two cover the ways of giving no usable boolean: text that is neither
    // yes nor no, a number, and nothing at all. Left out, the value is not taken as false.
    QTest::addRow("remove location without a boolean") << "empty"
                                                       << "[]"
                                                       << "set_remove_location"
                                                       << R"({"enabled":"maybe"})"
                                                       << "Provide enabled true or false.";
    // The number 1 is not read as true, although the texts "yes" and "no" are accepted as
    // booleans.
    QTest::addRow("remove location as a number") << "empty"
                                                 << "[]"
                                                 << "set_remove_location"
                                                 << R"({"enabled":1})"
                                                 << "Provide enabled true or false.";
    QTest::addRow("remove location left out") << "empty"
                                              << "[]"
                                              << "set_remove_location"
                                              << "{}"
                                              << "Provide enabled true or false.";
    QTest::addRow("remove location while converting") << "converting"
                                                      << "[]"
                                                      << "set_remove_location"
                                                      << R"({"enabled":true})" << busy;
    // Offsets count from 0, so -1 is the first value below the range. It is refused and not moved
    // up to 0.
    QTest::addRow("a page from a negative offset") << "photos"
                                                   << "[]"
                                                   << "list_items"
                                                   << R"({"offset":-1})"
                                                   << "Provide offset as a whole number from 0.";
    // A fraction is refused and not rounded to 1, also when it arrives as text.
    QTest::addRow("a page from half an item") << "photos"
                                              << "[]"
                                              << "list_items"
                                              << R"({"offset":"1.5"})"
                                              << "Provide offset as a whole number from 0.";
    // 201 is one past the longest page and 0, in the next row, is one below the shortest. Both are
    // refused and not clamped into 1 to 200.
    QTest::addRow("a page too long") << "photos"
                                     << "[]"
                                     << "list_items"
                                     << R"({"limit":201})"
                                     << "Provide limit as a whole number from 1 to 200.";
    QTest::addRow("an empty page") << "photos"
                                   << "[]"
                                   << "list_items"
                                   << R"({"limit":0})"
                                   << "Provide limit as a whole number from 1 to 200.";
    QTest::addRow("a page of an unknown status")
        << "photos"
        << "[]"
        << "list_items"
        << R"({"status":"done"})"
        << "Provide a status: queued, converting, succeeded, failed, or skipped.";
    // No answer is set on the session's panel, which stands for a person who cancels it.
    // panelToolsAnswerWithTheFolder() sets one before it calls the same tool.
    QTest::addRow("grant cancelled") << "empty"
                                     << "[]"
                                     << "grant_source_folder"
                                     << "{}"
                                     << "The folder grant was cancelled.";
    // Cancelling is a refusal here because no output folder was chosen before. With an earlier
    // choice the same call succeeds and returns that folder.
    QTest::addRow("output folder cancelled") << "empty"
                                             << "[]"
                                             << "choose_output_folder"
                                             << "{}"
                                             << "The output folder picker was cancelled.";
}

// A refusal made before any action leaves the session as it was.
void MCPToolExecutorTest::refusesBadCalls()
{
    QFETCH(QString, setup);
    QFETCH(QString, before);
    QFETCH(QString, tool);
    QFETCH(QString, arguments);
    QFETCH(QString, refusal);

    ToolSession session;
    // The session is filled before the "before" calls run, because a call such as choose_task is
    // refused while the list is empty.
    ToolCalls::prepare(session, setup);
    QVERIFY(ToolCalls::runAll(session, before));
    // Taken after the preparation and right before the call, so that any difference later comes
    // from the refused call alone.
    const QJsonObject statusBefore = MCPStatusReport::payload(session.state->parts());
    const MCPToolResult result = session.call(tool, object(session, arguments));
    QCOMPARE(result.text, refusal);
    QVERIFY(result.isError);
    // The whole status is compared, not just the value the tool deals with. Since it also carries
    // the notice, a refusal that put a message in the window would fail as well.
    QCOMPARE(MCPStatusReport::payload(session.state->parts()), statusBefore);
}

// "member" is a dotted path into the answer and "value" is JSON text. A text value therefore
// carries its own quotes, as in "2 photos", while null, true and false stand bare.
void MCPToolExecutorTest::changesTheSession_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("value");

    QTest::addRow("status") << "photos"
                            << "get_status"
                            << "{}"
                            << "summary"
                            << R"("2 photos")";
    // The arguments stay empty in the table because the paths do not exist yet. The test body
    // makes the folder and fills them in.
    QTest::addRow("add a folder") << "empty"
                                  << "add_files"
                                  << "{}"
                                  << "status.summary"
                                  << R"("2 photos")";
    QTest::addRow("remove by path") << "photos"
                                    << "remove_file"
                                    << R"({"path":"%QUEUED%"})"
                                    << "status.summary"
                                    << R"("1 photo")";
    // The kind of a session comes from its files, so an empty list has none and the status says
    // null.
    QTest::addRow("clear") << "photos"
                           << "clear_list"
                           << "{}"
                           << "status.sessionKind"
                           << "null";
    // The label is accepted in place of the id, and the status still answers with the id
    // reduceSize.
    QTest::addRow("task by label") << "photos"
                                   << "choose_task"
                                   << R"({"task":"Reduce file size"})"
                                   << "status.task"
                                   << R"("reduceSize")";
    QTest::addRow("leave the task") << "photos"
                                    << "leave_task"
                                    << "{}"
                                    << "status.task"
                                    << "null";
    QTest::addRow("jpg") << "photos"
                         << "set_format"
                         << R"({"format":"jpg"})"
                         << "status.format"
                         << R"("jpeg")";
    // Without files there is no kind to contradict, so a video type is accepted here that a photo
    // session would refuse. The row checks just that the call succeeded.
    QTest::addRow("video type before files") << "empty"
                                             << "set_format"
                                             << R"({"format":"mkv"})"
                                             << "ok"
                                             << "true";
    // "m" is read as MB. "enabled" is left out of the call and the switch stays off, so setting a
    // size does not turn it on by itself.
    QTest::addRow("megabytes") << "empty"
                               << "set_target_size"
                               << R"({"text":"5","unit":"m"})"
                               << "status.targetSize"
                               << R"({"enabled":false,"text":"5","unit":"MB"})";
    // The text is cleaned before it is kept: in "1,5 MB" the comma becomes a point and the letters
    // go, which leaves "1.5". The switch is given as the text "yes".
    QTest::addRow("target size cleaned") << "empty"
                                         << "set_target_size"
                                         << R"({"text":"1,5 MB","enabled":"yes"})"
                                         << "status.targetSize.text"
                                         << R"("1.5")";
    QTest::addRow("square crop") << "photos"
                                 << "set_crop"
                                 << R"({"crop":"1x1"})"
                                 << "status.crop"
                                 << R"("oneToOne")";
    // The spaces around the name are trimmed, so " Trip " is kept as "Trip".
    QTest::addRow("base name") << "photos"
                               << "set_rename_base"
                               << R"({"name":" Trip "})"
                               << "status.renameBaseName"
                               << R"("Trip")";
    QTest::addRow("open folder off") << "empty"
                                     << "set_open_folder_after_convert"
                                     << R"({"enabled":"no"})"
                                     << "status.openFolderAfterConvert"
                                     << "false";
    QTest::addRow("remove location on") << "empty"
                                        << "set_remove_location"
                                        << R"({"enabled":true})"
                                        << "status.removeLocation"
                                        << "true";
    // The text "no" counts as false for this tool, where "maybe" is refused.
    QTest::addRow("remove location off as text") << "empty"
                                                 << "set_remove_location"
                                                 << R"({"enabled":"no"})"
                                                 << "status.removeLocation"
                                                 << "false";
    QTest::addRow("focus") << "empty"
                           << "focus_window"
                           << "{}"
                           << "focused"
                           << "true";
}

void MCPToolExecutorTest::changesTheSession()
{
    QFETCH(QString, setup);
    QFETCH(QString, tool);
    QFETCH(QString, arguments);
    QFETCH(QString, member);
    QFETCH(QString, value);

    ToolSession session;
    ToolCalls::prepare(session, setup);
    QJsonObject given = object(session, arguments);
    // This tool needs real files in a granted folder. Without the grant both photos would be
    // rejected as outside, and nothing would be added.
    if (tool == QLatin1String("add_files")) {
        const QString folder = FixtureTree::freshFolder(QStringLiteral("intake"));
        TestMedia::writeImage(folder + QStringLiteral("/a.png"), 20, 20);
        TestMedia::writeImage(folder + QStringLiteral("/b.png"), 20, 20);
        QVERIFY(session.state->sources().grant(folder));
        // A single folder given as text is enough. Its two images are found by walking it, which
        // makes the "2 photos" of the row.
        given.insert(QStringLiteral("paths"), folder);
    }
    const QJsonObject answer = session.succeed(tool, given);
    QCOMPARE(ToolCalls::member(answer, member), ToolCalls::value(value));
    // get_status answers with the status itself at the top level, so its row looks up "summary".
    // The other tools wrap it as "status" next to "ok".
    if (tool != QLatin1String("get_status")) {
        QCOMPARE(answer.value(QStringLiteral("ok")), QJsonValue(true));
        // Compared with a status taken now, after the call. A tool that built its answer before
        // making the change would return the old state and fail.
        QCOMPARE(answer.value(QStringLiteral("status")).toObject(), MCPStatusReport::payload(session.state->parts()));
    }
}

// The request "pdf" is turned into three settings at once: the convert task, the PDF format and
// the switch that combines the photos into one file. The last is checked on the options directly.
void MCPToolExecutorTest::photoPDFRequestCombinesIntoOneFile()
{
    ToolSession session;
    session.addPhotos(2);
    const QJsonObject answer =
        session.succeed(QStringLiteral("choose_task"), {{QStringLiteral("task"), "pdf"}});
    QCOMPARE(ToolCalls::member(answer, QStringLiteral("status.task")), QJsonValue(QStringLiteral("convert")));
    QCOMPARE(ToolCalls::member(answer, QStringLiteral("status.format")), QJsonValue(QStringLiteral("pdf")));
    QVERIFY(session.state->options().combineIntoOneFile());
    // The format is also remembered in the settings as the last one used for photos, not just in
    // the options of this session.
    QCOMPARE(session.state->settings().lastPhotoFormat(), std::optional<OutputFormat>(OutputFormat::pdf));
}

// "..." is not blank, so it is stored like text typed in the window, and the refusal comes
// afterwards because no usable file name can be made of it. Unlike the refusals in the table
// above, this one leaves a change behind.
void MCPToolExecutorTest::renameRefusalKeepsTheName()
{
    ToolSession session;
    session.addPhotos(1);
    const MCPToolResult result =
        session.call(QStringLiteral("set_rename_base"), {{QStringLiteral("name"), "..."}});
    QCOMPARE(result, (MCPToolResult{QStringLiteral("Enter a base name."), true}));
    QCOMPARE(session.state->options().renameBaseName(), QStringLiteral("..."));
}

void MCPToolExecutorTest::openSettingsShowsTheConnectionPage()
{
    ToolSession session;
    QVERIFY(session.succeed(QStringLiteral("open_settings")).value(QStringLiteral("ok")).toBool());
    QVERIFY(session.state->windowState().showSettings());
    QCOMPARE(session.state->windowState().settingsPage(), SettingsPage(SettingsPage::connection));
    // windowShown counts how often the tools asked the host to bring the window forward. Opening
    // the settings does so once.
    QCOMPARE(session.windowShown, 1);
}

// Two different photos hold no copies: the start waits for the check to tell, then refuses.
void MCPToolExecutorTest::startWaitsForTheDuplicateCheck()
{
    ToolSession session;
    session.addPhotos(2);
    QVERIFY(ToolCalls::runAll(session, QStringLiteral(R"([["choose_task",{"task":"find duplicates"}]])")));
    // Choosing the task starts the check and returns without waiting for it. This line makes sure
    // that the start below really meets a check that is still running.
    QVERIFY(session.state->duplicates().isFinding());
    const MCPToolResult result = session.call(QStringLiteral("start_conversion"));
    // The call returns once the check is done. Answering at once would leave isFinding() true
    // below, or give another text than this one.
    QCOMPARE(result, (MCPToolResult{QStringLiteral("No duplicates found."), true}));
    QVERIFY(!session.state->duplicates().isFinding());
    // A start that finds nothing to do does not bring the window forward.
    QCOMPARE(session.windowShown, 0);
}

// An empty "refusal" means that the subtitle is expected to be attached.
void MCPToolExecutorTest::attachesSubtitles_data()
{
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("refusal");

    QTest::addRow("a subtitle") << "clip.srt"
                                << "";
    QTest::addRow("not a subtitle") << "notes.txt"
                                    << "That file is not a subtitle.";
}

void MCPToolExecutorTest::attachesSubtitles()
{
    QFETCH(QString, subtitle);
    QFETCH(QString, refusal);

    ToolSession session;
    ToolCalls::prepare(session, QStringLiteral("video"));
    // The video is queued before this call, since the task needs files in the list and
    // attach_subtitle needs the task.
    QVERIFY(ToolCalls::runAll(session, QStringLiteral(R"([["choose_task",{"task":"add subtitle"}]])")));
    const QString folder = FixtureTree::freshFolder(QStringLiteral("subs"));
    QVERIFY(session.state->sources().grant(folder));
    // The same subtitle text is written under both names, so notes.txt can be refused only for its
    // name and not for its content.
    const QString path = FixtureTree::writeFile(folder, subtitle, "1\n00:00:00,000 --> 00:00:01,000\nHi\n");
    // Written without braces, the form in which the tools are given item ids.
    const QString id = session.state->queue().items().first().id.toString(QUuid::WithoutBraces);
    const MCPToolResult result = session.call(
        QStringLiteral("attach_subtitle"), {{QStringLiteral("id"), id}, {QStringLiteral("subtitle"), path}});
    if (!refusal.isEmpty()) {
        QVERIFY(result.isError);
        // When the session shows a notice, the answer has to carry that same text, so that the
        // assistant and the person at the window read one message. The row's text counts when
        // there is no notice.
        QCOMPARE(result.text, session.state->notices().notice().value_or(refusal));
        return;
    }
    QVERIFY2(!result.isError, qPrintable(result.text));
    QCOMPARE(session.state->queue().items().first().subtitleURL, std::optional<QString>(path));
    const QJsonObject cleared =
        session.succeed(QStringLiteral("clear_subtitle"), {{QStringLiteral("id"), id}});
    // After clearing, the member is gone from the item, not present with a null or an empty text.
    QVERIFY(!ToolCalls::member(cleared, QStringLiteral("status.items"))
                 .toArray()
                 .at(0)
                 .toObject()
                 .contains(QStringLiteral("subtitlePath")));
}

// The rows try to reach a file outside the grant in different ways. Each expects the same reason,
// except the last, which stays inside.
void MCPToolExecutorTest::intakeKeepsToGrantedFolders_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("reason");

    const QString outside = QStringLiteral("Outside the folders this app is allowed to read.");
    // %G% is the granted folder, %O% a folder beside it that is not granted.
    QTest::addRow("outside, existing") << "%O%/out.png" << outside;
    // The reason is the same as for an existing file, so that the answer cannot be used to find
    // out what exists outside the granted folders.
    QTest::addRow("outside, not existing") << "%O%/none.png" << outside;
    // This path begins with the granted folder's own path and still ends up outside it. Comparing
    // the start of the text would let it in; the ".." has to be resolved first.
    QTest::addRow("up out of the grant") << "%G%/../%ON%/out.png" << outside;
    // The link itself lies in the granted folder, but the file it points to does not. What counts
    // is where the link leads.
    QTest::addRow("link in the grant to a file outside") << "%G%/link.png" << outside;
    QTest::addRow("link in the grant to a folder outside") << "%G%/linked" << outside;
    // There is no file here that could be resolved as a whole. The link in the middle of the path
    // still has to be followed, or the answer would say "File not found." about a place outside.
    QTest::addRow("missing file behind a link out") << "%G%/linked/none.png" << outside;
    // Inside the grant the truth may be told, so a missing file is reported as missing.
    QTest::addRow("inside, not existing") << "%G%/none.png"
                                          << "File not found.";
}

void MCPToolExecutorTest::intakeKeepsToGrantedFolders()
{
    QFETCH(QString, given);
    QFETCH(QString, reason);

    ToolSession session;
    const QString granted = FixtureTree::freshFolder(QStringLiteral("granted"));
    const QString other = FixtureTree::freshFolder(QStringLiteral("other"));
    const QString inside = TestMedia::writeImage(granted + QStringLiteral("/in.png"), 20, 20);
    TestMedia::writeImage(other + QStringLiteral("/out.png"), 20, 20);
    QVERIFY(QFile::link(other + QStringLiteral("/out.png"), granted + QStringLiteral("/link.png")));
    QVERIFY(QFile::link(other, granted + QStringLiteral("/linked")));
    QVERIFY(session.state->sources().grant(granted));
    // The folders are known only at run time, so the rows use placeholders. %ON% is the bare name
    // of the other folder, which lets one row step up out of the grant and down again into its
    // neighbour; this relies on both folders having the same parent.
    given.replace(QStringLiteral("%G%"), granted)
        .replace(QStringLiteral("%ON%"), QFileInfo(other).fileName())
        .replace(QStringLiteral("%O%"), other);

    // A good photo is sent along with the doubtful path. One rejected path does not spoil the
    // call: the good one is added and the other is listed with its reason.
    const QJsonObject answer =
        session.succeed(QStringLiteral("add_files"), {{QStringLiteral("paths"), QJsonArray{inside, given}}});
    QCOMPARE(answer.value(QStringLiteral("added")), QJsonValue(QJsonArray{inside}));
    // The rejected path is repeated exactly as it was given, with its ".." and link names, so that
    // the caller can match it to its request.
    QCOMPARE(answer.value(QStringLiteral("rejected")),
             QJsonValue(QJsonArray{
                 QJsonObject{{QStringLiteral("path"), given}, {QStringLiteral("reason"), reason}}}));
}

// The granted folder's walk passes over links that lead out of it, to files or to folders,
// while the person at the window, who is never limited, gets everything.
void MCPToolExecutorTest::grantedFolderWalkStaysInside()
{
    ToolSession session;
    const QString granted = FixtureTree::freshFolder(QStringLiteral("granted"));
    const QString other = FixtureTree::freshFolder(QStringLiteral("other"));
    const QString inside = TestMedia::writeImage(granted + QStringLiteral("/a.png"), 20, 20);
    TestMedia::writeImage(other + QStringLiteral("/secret.png"), 20, 20);
    QDir().mkpath(granted + QStringLiteral("/sub"));
    TestMedia::writeImage(granted + QStringLiteral("/sub/b.png"), 20, 20);
    QVERIFY(QFile::link(other + QStringLiteral("/secret.png"), granted + QStringLiteral("/c-link.png")));
    QVERIFY(QFile::link(other, granted + QStringLiteral("/d-linked")));
    // A link that stays inside is followed (and, named first, walks the folder it shares with "sub").
    QVERIFY(QFile::link(granted + QStringLiteral("/sub"), granted + QStringLiteral("/e-sub")));
    // The grant covers the top folder, and with it the folder "sub" below.
    QVERIFY(session.state->sources().grant(granted));

    const QJsonObject answer =
        session.succeed(QStringLiteral("add_files"), {{QStringLiteral("paths"), granted}});
    QStringList added;
    for (const QJsonValue &value : answer.value(QStringLiteral("added")).toArray()) {
        added.append(value.toString());
    }
    // Two photos come in. c-link.png and d-linked lead outside and are passed over. b.png can be
    // reached through both "sub" and "e-sub" but is listed once, under the link's name.
    QCOMPARE(added, (QStringList{inside, granted + QStringLiteral("/e-sub/b.png")}));

    // This calls the session's own intake without the tool in between, so the grants do not limit
    // it and the links that lead out are followed. The queue grows from two items to four.
    QCoro::waitFor(session.state->ingest({granted}));
    QCOMPARE(session.state->queue().items().size(), 4);
}

// "kept" is what the options hold afterwards, which is not always a usable file name: the last row
// keeps ".." and is refused.
void MCPToolExecutorTest::renameBaseStaysInItsFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kept");

    // The slashes are dropped and the dots stay, so "x/../../escaped" becomes "x....escaped".
    // Without a separator the dots can no longer climb to another folder.
    QTest::addRow("slashes and dot dots") << "x/../../escaped"
                                          << "x....escaped";
    QTest::addRow("absolute path") << "/etc/passwd"
                                   << "etcpasswd";
    // The NUL is put in as a QChar because a plain C string would end at it. Both the NUL and the
    // slashes are dropped, which leaves "a..b".
    QTest::addRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("/../b") << "a..b";
    // Three line breaks are covered: line feed, carriage return and the Unicode line separator
    // U+2028. They go together with the slash, and what remains closes up to "Trip..upx".
    QTest::addRow("line breaks") << "Trip\n../up\r\u2028x"
                                 << "Trip..upx";
    // Nothing here is dropped, yet ".." names a folder and not a file, so no base can be made of
    // it.
    QTest::addRow("only dot dot") << ".."
                                  << "..";
}

// Named as the window's field would keep it, every renamed copy lands next to its original.
void MCPToolExecutorTest::renameBaseStaysInItsFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, kept);

    ToolSession session;
    const QStringList photos = session.addPhotos(1);
    QVERIFY(ToolCalls::runAll(session, QStringLiteral(R"([["choose_task",{"task":"rename"}]])")));
    const MCPToolResult result =
        session.call(QStringLiteral("set_rename_base"), {{QStringLiteral("name"), name}});
    // Checked before the result, because the name is stored whether or not the call is refused
    // afterwards.
    QCOMPARE(session.state->options().renameBaseName(), kept);
    // A kept name without a usable base has to be refused. There is nothing to convert in that
    // case, so the test ends here.
    if (!RenameNaming::sanitizedBase(kept)) {
        QCOMPARE(result, (MCPToolResult{QStringLiteral("Enter a base name."), true}));
        return;
    }
    QVERIFY2(!result.isError, qPrintable(result.text));

    // Canonical paths are used on both sides, because the temporary folder may itself be reached
    // through a link and the plain texts could then differ for the same folder.
    const QString folder = QFileInfo(photos.first()).canonicalPath();
    // The wait keeps the call open until the run ends, for up to 60 seconds, so the status in the
    // answer already holds the finished item and its output path.
    const QJsonObject started =
        session.succeed(QStringLiteral("start_conversion"), {{QStringLiteral("waitSeconds"), 60}});
    const QJsonObject item =
        ToolCalls::member(started, QStringLiteral("status.items")).toArray().at(0).toObject();
    QCOMPARE(item.value(QStringLiteral("status")).toString(), QStringLiteral("succeeded"));
    const QString written = item.value(QStringLiteral("outputPath")).toString();
    QCOMPARE(QFileInfo(written).canonicalPath(), folder);
    // The expected name is built from the sanitized base and not from the kept text, since the two
    // can differ. The single photo gets the number 1.
    QCOMPARE(QFileInfo(written).fileName(), *RenameNaming::sanitizedBase(kept) + QStringLiteral("_1.jpg"));
    // Nothing was written above the photo's folder.
    QCOMPARE(QDir(folder + QStringLiteral("/..")).entryList({QStringLiteral("*_1.jpg")}), QStringList());
}

void MCPToolExecutorTest::panelToolsAnswerWithTheFolder()
{
    ToolSession session;
    // Made canonical because the answers below are compared with it as plain text.
    const QString folder = QFileInfo(FixtureTree::freshFolder(QStringLiteral("picked"))).canonicalFilePath();

    // The answer stays set on the panel, so the output folder picker further down returns the same
    // folder without being prepared again.
    session.panel->answer = QStringList{folder};
    const QJsonObject granted = session.succeed(QStringLiteral("grant_source_folder"));
    QCOMPARE(granted.value(QStringLiteral("folder")).toString(), folder);
    // The granted folder also appears in the status that comes with the answer, so the assistant
    // needs no second call to see it.
    QCOMPARE(ToolCalls::member(granted, QStringLiteral("status.sourceFolders")),
             QJsonValue(QJsonArray{folder}));

    const QJsonObject chosen = session.succeed(QStringLiteral("choose_output_folder"));
    QCOMPARE(chosen.value(QStringLiteral("outputFolder")).toString(), folder);
    // A cancelled panel keeps the folder chosen before.
    session.panel->answer.reset();
    // The panel has no answer now, which counts as cancelled. Because a folder was chosen before,
    // the call succeeds and repeats it, where a session without one is refused.
    QCOMPARE(session.succeed(QStringLiteral("choose_output_folder"))
                 .value(QStringLiteral("outputFolder"))
                 .toString(),
             folder);
    // Three panels were opened so far, and the window was brought forward once for each, the
    // cancelled one included.
    QCOMPARE(session.windowShown, 3);

    QVERIFY(session.succeed(QStringLiteral("revoke_source_folder"), {{QStringLiteral("path"), folder}})
                .value(QStringLiteral("ok"))
                .toBool());
    // Revoking takes the folder out of the store itself, so later calls can no longer read from
    // it.
    QVERIFY(session.state->sources().folderPaths().isEmpty());
}

namespace {

// The tool result inside one "tools/call" response of the dispatcher.
MCPToolResult dispatchCall(const MCPTools &tools, const QString &name, const QJsonObject &arguments)
{
    // The call is packed as a client would send it, with the tool's name and arguments inside
    // "params".
    const QJsonObject request{
        {QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
        {QStringLiteral("id"), 1},
        {QStringLiteral("method"), QStringLiteral("tools/call")},
        {QStringLiteral("params"),
         QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("arguments"), arguments}}}};
    auto dispatching = MCPDispatcher::dispatch(QJsonDocument(request).toJson(QJsonDocument::Compact), tools);
    // The dispatcher is a coroutine. waitFor() keeps the event loop running until it finishes, so
    // a conversion that depends on events can complete during the call.
    const MCPServerMessage message = QCoro::waitFor(std::move(dispatching));
    // Some messages have no reply. An empty result is returned for that, since the text below is
    // read through the optional.
    if (!message) {
        return {};
    }
    // A protocol error carries "error" in place of "result". It ends up here as an empty object,
    // and so as a result with empty text that is not marked as an error.
    const QJsonObject result =
        QJsonDocument::fromJson(*message).object().value(QStringLiteral("result")).toObject();
    // The text is taken from the first content entry, and it is itself JSON when the tool
    // succeeded.
    return MCPToolResult{result.value(QStringLiteral("content"))
                             .toArray()
                             .at(0)
                             .toObject()
                             .value(QStringLiteral("text"))
                             .toString(),
                         result.value(QStringLiteral("isError")).toBool()};
}

// Returns the tool's answer as JSON, or an empty object after a refusal or a missing result.
// Callers therefore check isEmpty(). The refusal is logged here because QVERIFY and QCOMPARE
// return without a value and cannot be used in a function that returns one.
QJsonObject dispatchSuccess(const MCPTools &tools, const QString &name, const QJsonObject &arguments = {})
{
    const MCPToolResult result = dispatchCall(tools, name, arguments);
    if (result.isError) {
        qWarning().noquote() << name << "was refused:" << result.text;
        return {};
    }
    return QJsonDocument::fromJson(result.text.toUtf8()).object();
}

} // namespace

void MCPToolExecutorTest::historyToolsUndoOnlyInsideGrants()
{
    ToolSession session;
    // The journal is made here and shared with the history, so that the test can record a change
    // in it directly and the tools find it.
    const auto journal = std::make_shared<Journal>(FixtureTree::freshFolder(QStringLiteral("state")));
    session.state->history().setJournal(journal);
    QCOMPARE(session.succeed(QStringLiteral("list_history")).value(QStringLiteral("total")).toInt(), 0);
    // With an empty history there is nothing to pick, and undo says so.
    QCOMPARE(session.call(QStringLiteral("undo")).text, QStringLiteral("There is nothing to undo."));

    const QString folder = FixtureTree::freshFolder(QStringLiteral("granted"));
    FixtureTree::writeFile(folder, QStringLiteral("copy.jpg"), "bytes");
    // The change is recorded by hand in the order a real one needs: begin() gives the id, the file
    // is moved under that id, the number of items is set, and finish() closes it. No queue or task
    // is involved.
    const qint64 operation = journal->begin(Journal::Operation{OperationKind::removal, {}, {}, {}});
    journal->moveToTrash(operation, folder + QStringLiteral("/copy.jpg"));
    journal->setItemCount(operation, 1);
    journal->finish(operation);

    const QJsonObject listed = session.succeed(QStringLiteral("list_history"), {{QStringLiteral("limit"), 5}});
    const QJsonObject entry = listed.value(QStringLiteral("entries")).toArray().first().toObject();
    QCOMPARE(entry.value(QStringLiteral("id")).toInteger(), operation);
    // The sentence is made from the kind of change and its item count: one removed item gives "1
    // copy" in the singular.
    QCOMPARE(entry.value(QStringLiteral("what")).toString(), QStringLiteral("Move 1 copy to the Trash"));
    QCOMPARE(entry.value(QStringLiteral("files")).toInt(), 1);
    // The file was written with the text "bytes", which is five bytes long.
    QCOMPARE(entry.value(QStringLiteral("bytes")).toInt(), 5);
    // The entry is offered for undo although its folder is not granted at this point. The grants
    // are checked when undo is called, not when the history is listed.
    QVERIFY(entry.value(QStringLiteral("canUndo")).toBool());
    // The limit starts at 1 here as well, and 0 is refused.
    QVERIFY(session.call(QStringLiteral("list_history"), {{QStringLiteral("limit"), 0}}).isError);

    // The file's folder is not granted: nothing moves.
    const MCPToolResult refused = session.call(QStringLiteral("undo"), {{QStringLiteral("id"), operation}});
    QVERIFY(refused.isError);
    QCOMPARE(refused.text,
             QStringLiteral("That change touched files outside the folders this app is allowed to read."));
    // The file is still away from its old place, so the refusal came before anything was restored.
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/copy.jpg")));
    // An id that is not a number is refused and not treated as left out, which would undo the
    // latest change.
    QVERIFY(session.call(QStringLiteral("undo"), {{QStringLiteral("id"), QStringLiteral("x")}}).isError);

    // With the folder granted, the very change that was refused above can be undone.
    QVERIFY(session.state->sources().grant(folder));
    // Called without an id, undo picks the change by itself. The journal holds one, and its id
    // comes back as "undone".
    const QJsonObject undone = session.succeed(QStringLiteral("undo"));
    QCOMPARE(undone.value(QStringLiteral("undone")).toInteger(), operation);
    QCOMPARE(undone.value(QStringLiteral("status")).toObject().value(QStringLiteral("notice")).toString(),
             QStringLiteral("Restored 1 file from the Trash."));
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/copy.jpg")));
}

// Follows a whole conversion the way a client would run it: add a folder, choose the task, the
// format and the output folder, then start and wait. Each call passes through the dispatcher, and
// the order matters because the task needs files and the start needs a task.
void MCPToolExecutorTest::convertsEndToEndThroughTheDispatcher()
{
    ToolSession session;
    const MCPTools tools = makeMCPTools(*session.state, session.host());
    // The same 27 tools that MCPToolCatalogTest lists by name.
    QCOMPARE(tools.catalog().size(), 27);

    const QString photos = FixtureTree::freshFolder(QStringLiteral("trip"));
    for (int n = 1; n <= 2; ++n) {
        TestMedia::ImageOptions options;
        // A seed of its own gives each photo a different picture, so the two are not copies of
        // each other.
        options.seed = n;
        TestMedia::writeImage(QStringLiteral("%1/photo-%2.jpg").arg(photos).arg(n), 48, 32, options);
    }
    const QString output = QFileInfo(FixtureTree::freshFolder(QStringLiteral("out"))).canonicalFilePath();
    // Set before choose_output_folder is called, because that tool asks the panel for the folder.
    session.panel->answer = QStringList{output};
    // The grant has to come before add_files. The output folder needs none, since it is picked
    // through the panel.
    QVERIFY(session.state->sources().grant(photos));

    QCOMPARE(dispatchSuccess(tools, QStringLiteral("add_files"), {{QStringLiteral("paths"), photos}})
                 .value(QStringLiteral("added"))
                 .toArray()
                 .size(),
             2);
    QVERIFY(!dispatchSuccess(tools, QStringLiteral("choose_task"), {{QStringLiteral("task"), "convert"}})
                 .isEmpty());
    // The format is given in capitals to show that case does not matter.
    QVERIFY(
        !dispatchSuccess(tools, QStringLiteral("set_format"), {{QStringLiteral("format"), "PNG"}}).isEmpty());
    QVERIFY(!dispatchSuccess(tools, QStringLiteral("choose_output_folder")).isEmpty());
    // The seconds are given as text and are accepted like a number. The call stays open until the
    // run is over, which the isConverting check below relies on.
    const QJsonObject started =
        dispatchSuccess(tools, QStringLiteral("start_conversion"), {{QStringLiteral("waitSeconds"), "120"}});

    const QJsonObject status = started.value(QStringLiteral("status")).toObject();
    QCOMPARE(status.value(QStringLiteral("isConverting")), QJsonValue(false));
    const QJsonArray items = status.value(QStringLiteral("items")).toArray();
    QCOMPARE(items.size(), 2);
    for (const QJsonValue &value : items) {
        const QJsonObject item = value.toObject();
        QCOMPARE(item.value(QStringLiteral("status")).toString(), QStringLiteral("succeeded"));
        const QString written = item.value(QStringLiteral("outputPath")).toString();
        QCOMPARE(QFileInfo(written).dir().path(), output);
        QVERIFY2(written.endsWith(QLatin1String(".png")) && QFileInfo::exists(written), qPrintable(written));
        // Each photo gives one file, which is reported as "outputPath". The plural member is left
        // out in that case.
        QVERIFY(!item.contains(QStringLiteral("outputPaths")));
        // The reported size has to match the file on disk.
        QCOMPARE(item.value(QStringLiteral("outputBytes")).toInteger(), QFileInfo(written).size());
    }
    // Picking the output folder brings the window forward at least once. The exact count is left
    // open, so other steps may show it too.
    QVERIFY(session.windowShown >= 1);
}

// The assistant reads the groups a page at a time, changes the choices and removes the marked
// photos, and every path it names is checked against the granted folders first.
void MCPToolExecutorTest::reviewsAndRemovesSimilarPhotos()
{
    // The pictures are generated in one folder and five of them are copied to another. The session
    // sees just those five, so the groups to expect are known exactly.
    const QString made = FixtureTree::freshFolder(QStringLiteral("made"));
    LabelledSet::Options options;
    // One base photo without bursts and one unrelated photo keep the set small: one group and one
    // photo that belongs to none.
    options.bases = 1;
    options.bursts = 0;
    options.distractors = 1;
    options.side = 256;
    options.threads = 2;
    QVERIFY(!LabelledSet::generate(made, options).isEmpty());
    const QString folder = QFileInfo(FixtureTree::freshFolder(QStringLiteral("library"))).canonicalFilePath();
    // The position matters, because path() picks by it: 0 is the original, 1 the half-size copy, 2
    // the PNG, 3 the mirrored copy and 4 the unrelated photo.
    const QStringList names{QStringLiteral("IMG_1000.jpg"), QStringLiteral("IMG_1000-half.jpg"),
                            QStringLiteral("IMG_1000.png"), QStringLiteral("IMG_1000-selfie.jpg"),
                            QStringLiteral("other-0000.jpg")};
    for (const QString &name : names) {
        QVERIFY(QFile::copy(made + u'/' + name, folder + u'/' + name));
    }
    const auto path = [&](int index) { return folder + u'/' + names.at(index); };
    ToolSession session;
    // A cache in a fresh folder keeps results of earlier runs out. It is set before the task is
    // chosen, since choosing the task starts the check.
    session.state->similar().setCache(std::make_shared<SimilarCache>(
        FixtureTree::freshFolder(QStringLiteral("cache")) + QStringLiteral("/similar.sqlite")));
    QVERIFY(session.state->sources().grant(folder));
    QVERIFY(!session.succeed(QStringLiteral("add_files"), {{QStringLiteral("paths"), folder}}).isEmpty());
    const QJsonObject chosen =
        session.succeed(QStringLiteral("choose_task"), {{QStringLiteral("task"), "similar"}});
    const QJsonObject checking =
        chosen.value(QStringLiteral("status")).toObject().value(QStringLiteral("similar")).toObject();
    // The answer to choose_task already reports the check as running, so an assistant knows that
    // it has to wait.
    QCOMPARE(checking.value(QStringLiteral("checking")), QJsonValue(true));
    // Listing the groups does not wait for the check. It refuses at once, unlike start_conversion
    // on the duplicates task, which waits.
    QCOMPARE(session.call(QStringLiteral("list_similar_groups")).text,
             QStringLiteral("Still looking for similar photos."));
    // Keeps processing events until the check is done, for at most a minute. The groups must not
    // be read before that.
    QTRY_VERIFY_WITH_TIMEOUT(!session.state->similar().isFinding(), 60000);

    // Everything in the group except the photo it keeps is marked to begin with, so the bytes are
    // those of the half-size copy, the PNG and the mirrored copy.
    const qint64 markedBytes =
        QFileInfo(path(1)).size() + QFileInfo(path(2)).size() + QFileInfo(path(3)).size();
    const QJsonObject similar =
        MCPStatusReport::payload(session.state->parts()).value(QStringLiteral("similar")).toObject();
    QCOMPARE(similar.value(QStringLiteral("checking")), QJsonValue(false));
    QCOMPARE(similar.value(QStringLiteral("groupCount")), QJsonValue(1));
    QCOMPARE(similar.value(QStringLiteral("markedCount")), QJsonValue(3));
    QCOMPARE(similar.value(QStringLiteral("markedBytes")).toInteger(), markedBytes);

    const QJsonObject page =
        session.succeed(QStringLiteral("list_similar_groups"), {{QStringLiteral("offset"), 0}});
    QCOMPARE(page.value(QStringLiteral("total")), QJsonValue(1));
    // "nextOffset" is present and null on the last page. isNull() would be false if the member
    // were missing.
    QVERIFY(page.value(QStringLiteral("nextOffset")).isNull());
    const QJsonObject group = page.value(QStringLiteral("groups")).toArray().at(0).toObject();
    // The group is named after the photo it keeps, which is the original at first.
    QCOMPARE(group.value(QStringLiteral("path")).toString(), path(0));
    QCOMPARE(group.value(QStringLiteral("series")), QJsonValue(false));
    // Collected by path, so the order of the members within the group does not matter.
    QHash<QString, QString> matches;
    for (const QJsonValue &value : group.value(QStringLiteral("members")).toArray()) {
        const QJsonObject member = value.toObject();
        QCOMPARE(member.value(QStringLiteral("marked")), QJsonValue(true));
        QVERIFY(member.value(QStringLiteral("distance")).toInt() >= 0);
        matches.insert(member.value(QStringLiteral("path")).toString(),
                       member.value(QStringLiteral("match")).toString());
    }
    // Each member tells how it relates to the kept photo. The unrelated photo is in no group and
    // does not appear.
    QCOMPARE(matches, (QHash<QString, QString>{{path(1), QStringLiteral("resized")},
                                               {path(2), QStringLiteral("otherFormat")},
                                               {path(3), QStringLiteral("mirrored")}}));
    // An offset just past the single group gives an empty page and not a refusal, so a caller can
    // page on without knowing the total.
    const QJsonObject past =
        session.succeed(QStringLiteral("list_similar_groups"), {{QStringLiteral("offset"), 1}});
    QCOMPARE(past.value(QStringLiteral("groups")), QJsonValue(QJsonArray()));

    // Paths outside the grants, photos in no group and the photo a group keeps are refused.
    const QString outside = FixtureTree::writeFile(FixtureTree::freshFolder(QStringLiteral("outside")),
                                                   QStringLiteral("IMG_1000.jpg"));
    // The file exists and has the same name as the original, but lies in a folder that was not
    // granted. The grant is checked before the groups are searched, so the answer does not say
    // whether the photo is in one.
    QCOMPARE(session
                 .call(QStringLiteral("mark_similar"),
                       {{QStringLiteral("path"), outside}, {QStringLiteral("marked"), false}})
                 .text,
             QStringLiteral("Outside the folders this app is allowed to read."));
    // The unrelated photo is granted and queued, so the refusal is about the group alone.
    QCOMPARE(session
                 .call(QStringLiteral("mark_similar"),
                       {{QStringLiteral("path"), path(4)}, {QStringLiteral("marked"), false}})
                 .text,
             QStringLiteral("That photo is in no group of similar photos."));
    // The kept photo carries no mark that could be changed. Refusing the call keeps the rule that
    // a group always retains one photo.
    QCOMPARE(session
                 .call(QStringLiteral("mark_similar"),
                       {{QStringLiteral("path"), path(0)}, {QStringLiteral("marked"), false}})
                 .text,
             QStringLiteral("That photo is the one its group keeps. Keep another photo first."));
    // The path is a valid member, so the unknown group id alone causes this refusal.
    QCOMPARE(session
                 .call(QStringLiteral("keep_similar"), {{QStringLiteral("groupId"), QStringLiteral("nope")},
                                                        {QStringLiteral("path"), path(1)}})
                 .text,
             QStringLiteral("Provide a groupId from list_similar_groups."));

    // The PNG stays unmarked, and the half-size photo is kept instead of the original, which is
    // marked in its place.
    QVERIFY(!session
                 .succeed(QStringLiteral("mark_similar"),
                          {{QStringLiteral("path"), path(2)}, {QStringLiteral("marked"), false}})
                 .isEmpty());
    // Read from the listing made before the marks changed. The id stays valid while marks and the
    // kept photo change.
    const QString groupID = group.value(QStringLiteral("id")).toString();
    const QJsonObject kept =
        session.succeed(QStringLiteral("keep_similar"),
                        {{QStringLiteral("groupId"), groupID}, {QStringLiteral("path"), path(1)}});
    // Three were marked. Unmarking the PNG leaves two, and keeping the half-size copy takes its
    // mark away and gives one to the original, so the count stays at two: the original and the
    // mirrored copy.
    QCOMPARE(kept.value(QStringLiteral("status"))
                 .toObject()
                 .value(QStringLiteral("similar"))
                 .toObject()
                 .value(QStringLiteral("markedCount")),
             QJsonValue(2));

    // With this task, starting removes the marked photos instead of converting anything. The wait
    // makes sure that the files are gone before the folder is read.
    const QJsonObject removed =
        session.succeed(QStringLiteral("start_conversion"), {{QStringLiteral("waitSeconds"), 60}});
    QVERIFY(!removed.isEmpty());
    QStringList left = QDir(folder).entryList(QDir::Files);
    // Sorted by character code so that the result does not depend on the folder's own order: "-"
    // comes before ".", which puts IMG_1000-half.jpg ahead of IMG_1000.png.
    left.sort();
    // The original and the mirrored copy are gone. The new choice, the unmarked PNG and the
    // unrelated photo remain.
    QCOMPARE(left, (QStringList{names.at(1), names.at(2), names.at(4)}));
    // Just the start of the notice is compared, so that what follows the count may vary.
    QVERIFY2(
        session.state->notices().notice()->startsWith(QStringLiteral("Moved 2 similar photos to the Trash")),
        qPrintable(*session.state->notices().notice()));
}

void MCPToolExecutorTest::refusesOnceTheSessionIsGone()
{
    ToolSession session;
    const MCPTools tools = makeMCPTools(*session.state, session.host());
    // The tools outlive the session they were made for, as they can while the application closes.
    // A call that arrives then has to notice this and answer with a refusal instead of using the
    // destroyed state.
    session.state.reset();
    QCOMPARE(dispatchCall(tools, QStringLiteral("get_status"), {}),
             (MCPToolResult{QStringLiteral("Kestrava Media Converter is not running."), true}));
}

// "add_files" lists what it added and rejected in full up to the limit; past it, the first paths
// and the counts, and the answer stays under the ceiling.
void MCPToolExecutorTest::boundsTheAddedAndRejectedLists_data()
{
    // The number of existing photos, and equally of missing ones, that one call names.
    QTest::addColumn<int>("count");
    // Taken from the report's own constant, so the rows on either side of the limit move with it.
    const int limit = int(MCPStatusReport::kItemLimit);
    QTest::addRow("none") << 0;
    QTest::addRow("one") << 1;
    QTest::addRow("the limit") << limit;
    QTest::addRow("one past the limit") << limit + 1;
    QTest::addRow("ten thousand") << 10000;
}

void MCPToolExecutorTest::boundsTheAddedAndRejectedLists()
{
    QFETCH(int, count);
    const int limit = int(MCPStatusReport::kItemLimit);

    // The photos go in a granted folder of their own, added as files, beside as many paths in it
    // that do not exist.
    ToolSession session;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("add"));
    QVERIFY(session.state->sources().grant(folder));
    QJsonArray paths;
    QStringList missing;
    // Each round makes one real photo and one path that does not exist. The numbers are padded to
    // five digits, 00001.jpg and so on, so names and numbers sort alike up to 10000.
    for (int n = 1; n <= count; ++n) {
        paths.append(
            FixtureTree::writeFile(folder, QStringLiteral("%1.jpg").arg(n, 5, 10, QLatin1Char('0'))));
        missing.append(folder + QStringLiteral("/missing/%1.jpg").arg(n));
    }
    // The missing paths are added after all the real ones, so the first "count" entries of the
    // list are the photos that will be added.
    for (const QString &path : std::as_const(missing)) {
        paths.append(path);
    }
    // An empty list would be refused with "Provide paths to add." The empty granted folder is a
    // valid path that holds nothing, which leads to the answer checked below.
    if (count == 0) {
        paths.append(folder);
    }
    const MCPToolResult answer =
        session.call(QStringLiteral("add_files"), {{QStringLiteral("paths"), paths}});
    // Measured on the encoded message and not on the text alone, since that is what has to stay
    // under the ceiling. It is checked for refusals too.
    QVERIFY(ToolCalls::wireBytes(answer) < MCPAnswerSize::kCeiling);
    if (count == 0) {
        QCOMPARE(answer.text, QStringLiteral("No files were added."));
        return;
    }
    QVERIFY2(!answer.isError, qPrintable(answer.text.left(300)));
    const QJsonObject result = QJsonDocument::fromJson(answer.text.toUtf8()).object();
    const QJsonArray added = result.value(QStringLiteral("added")).toArray();
    const QJsonArray rejected = result.value(QStringLiteral("rejected")).toArray();
    // Up to the limit everything is listed; past it the list stops there. For limit + 1 photos
    // this gives a list of "limit" entries and one left out.
    const int listed = std::min(count, limit);
    QCOMPARE(added.size(), listed);
    // The last entry listed is the one at the same place in the request, so it is the first paths
    // that are kept, in the order given.
    QCOMPARE(added.last().toString(), paths.at(listed - 1).toString());
    QCOMPARE(rejected.size(), listed);
    // The missing files lie in the granted folder, which is why the reason is "File not found."
    // and not that they are outside.
    QCOMPARE(rejected.last(),
             QJsonValue(QJsonObject{{QStringLiteral("path"), missing.at(listed - 1)},
                                    {QStringLiteral("reason"), QStringLiteral("File not found.")}}));
    const QStringList counts{QStringLiteral("addedCount"), QStringLiteral("addedLeftOut"),
                             QStringLiteral("rejectedCount"), QStringLiteral("rejectedLeftOut")};
    // The four counts come together or not at all. At exactly the limit nothing is left out, so
    // they are absent.
    for (const QString &member : counts) {
        QCOMPARE(result.contains(member), count > limit);
    }
    if (count > limit) {
        QCOMPARE(result.value(QStringLiteral("addedCount")), QJsonValue(count));
        // The count is the full number and the rest is what the list does not show: for one past
        // the limit, 1.
        QCOMPARE(result.value(QStringLiteral("addedLeftOut")), QJsonValue(count - limit));
        QCOMPARE(result.value(QStringLiteral("rejectedCount")), QJsonValue(count));
        QCOMPARE(result.value(QStringLiteral("rejectedLeftOut")), QJsonValue(count - limit));
    }

    // Refused outright, the rejections alone are cut the same way.
    const MCPToolResult refused = session.call(
        QStringLiteral("add_files"), {{QStringLiteral("paths"), QJsonArray::fromStringList(missing)}});
    // With no photo added the result is marked as an error, yet its text is still JSON with the
    // rejected paths, as in the refusal table.
    QVERIFY(refused.isError);
    QVERIFY(ToolCalls::wireBytes(refused) < MCPAnswerSize::kCeiling);
    const QJsonObject rejection = QJsonDocument::fromJson(refused.text.toUtf8()).object();
    QCOMPARE(rejection.value(QStringLiteral("rejected")).toArray().size(), listed);
    // The number left out is given here on the same condition as in a successful answer.
    QCOMPARE(rejection.contains(QStringLiteral("rejectedLeftOut")), count > limit);
}

// The last of a long list is found by its path at once and removed, and the answer stays small.
void MCPToolExecutorTest::removesTheLastOfALongListByPath()
{
    ToolSession session;
    session.addManyPhotos(10000);
    // Copied before the call, because the removal changes the list this item comes from and its id
    // is needed afterwards.
    const MediaItem last = session.state->queue().items().last();
    const MCPToolResult answer =
        session.call(QStringLiteral("remove_file"), {{QStringLiteral("path"), last.url}});
    QVERIFY2(!answer.isError, qPrintable(answer.text));
    // The status in the answer describes a queue of 9999 files, so it stays under the ceiling only
    // if it does not list them all.
    QVERIFY(ToolCalls::wireBytes(answer) < MCPAnswerSize::kCeiling);
    QCOMPARE(session.state->queue().items().size(), 9999);
    // The size alone would not tell which item went. The new last item has another id, so it was
    // the one asked for.
    QVERIFY(session.state->queue().items().last().id != last.id);
    const QJsonObject status =
        QJsonDocument::fromJson(answer.text.toUtf8()).object().value(QStringLiteral("status")).toObject();
    // The count covers the whole queue, however many items the status lists.
    QCOMPARE(status.value(QStringLiteral("itemCount")), QJsonValue(9999));
}
