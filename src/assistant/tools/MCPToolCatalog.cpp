/*
 * Describes each tool the assistant can call, as the JSON list that "tools/list" returns. Small
 * schema helpers build the parameter descriptions, each tool wraps one of them with a name and a
 * text, and the finished list is made once, on first use, and kept. The code only describes: the
 * limits and choices in the texts and schemas are not enforced here, so whatever runs a tool has
 * to check its arguments itself. The texts are read by assistants and thus form part of the tools'
 * behaviour.
 */
#include "MCPToolCatalog.h"

#include "MCPToolValues.h"

namespace MCPSchema {

// Wraps parameters into the object schema a tool's arguments must follow. Each name in the
// required list should also be a key of the properties; this is not checked, and a misspelt one
// would demand an argument that is described nowhere.
QJsonObject object(const QJsonObject &properties, const QStringList &required)
{
    QJsonObject schema{{QStringLiteral("type"), QStringLiteral("object")},
                       {QStringLiteral("properties"), properties}};
    // When nothing is required the key is left out altogether, which in JSON Schema means that
    // every parameter is optional.
    if (!required.isEmpty()) {
        schema.insert(QStringLiteral("required"), QJsonArray::fromStringList(required));
    }
    return schema;
}

// Describes a text parameter, limited to the given values when there are any.
QJsonObject string(const QString &description, const QStringList &values)
{
    QJsonObject schema{{QStringLiteral("type"), QStringLiteral("string")},
                       {QStringLiteral("description"), description}};
    // An empty "enum" would not mean "anything goes" but would match no value at all, so it is
    // written only when there are choices.
    if (!values.isEmpty()) {
        schema.insert(QStringLiteral("enum"), QJsonArray::fromStringList(values));
    }
    return schema;
}

// Describes a list whose entries must all be strings. It sets no minimum length, so an empty list
// fits the schema.
QJsonObject stringArray(const QString &description)
{
    return QJsonObject{
        {QStringLiteral("type"), QStringLiteral("array")},
        {QStringLiteral("description"), description},
        {QStringLiteral("items"), QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}}}};
}

} // namespace MCPSchema

namespace MCPToolCatalog {

namespace {

// Serves the parameters that are neither text nor lists. The type goes into the schema unchecked,
// so it must be a type name JSON Schema knows, such as "boolean" or "number".
QJsonObject typed(const QString &type, const QString &description)
{
    return QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("description"), description}};
}

// A tool without parameters still gets a full schema, with type "object" and empty properties,
// because MCP expects an input schema for every tool.
QJsonObject noParameters()
{
    return MCPSchema::object({});
}

// The "id" and "path" pair that names one queued video.
QJsonObject videoReference()
{
    // Neither member is required by the tools that use this pair, so a client may send one or the
    // other. The schema alone does not reject a call with neither.
    return QJsonObject{{QStringLiteral("id"), MCPSchema::string(QStringLiteral("Video item id."))},
                       {QStringLiteral("path"), MCPSchema::string(QStringLiteral("Video source path."))}};
}

// Each kind's tasks in menu order. One PDF from photos is no menu task of its own, so the photo
// line says how to ask for it.
QString chooseTaskDescription()
{
    // Each kind adds one sentence made of its title and its task ids, in the form " Title: first,
    // second." with a leading space to part it from the text before. The ids are the raw values,
    // which are what the "task" argument takes.
    QString text = QStringLiteral("Choose the work for this session.");
    for (const MediaKind kind : MediaKind::allCases()) {
        QStringList ids;
        // Taking the ids from the menu keeps this text in step with it. The permitted values in
        // the schema come from MCPValues::taskIds() instead, so a new task must be known to both.
        for (const WorkTask task : WorkTask::choices(kind)) {
            ids.append(task.rawValue());
        }
        text += QLatin1Char(' ') + kind.pluralTitle() + QStringLiteral(": ") +
                ids.join(QStringLiteral(", ")) + QLatin1Char('.');
        // Directly follows the photo tasks, so that the hint reads as part of that line and not of
        // the next kind's.
        if (kind == MediaKind::photo) {
            text += QStringLiteral(" One PDF from photos is convert with the PDF file type.");
        }
    }
    return text;
}

// Appends the tools in the order in which clients will see them. Each name is the exact string a
// "tools/call" carries, so renaming one here also means renaming it where the call is run.
QJsonArray build()
{
    using namespace MCPSchema;
    QJsonArray list;
    list.append(
        tool(QStringLiteral("get_status"),
             QStringLiteral("Read the queue, task, progress, notices, output folder, and granted folders."),
             noParameters()));
    list.append(
        tool(QStringLiteral("add_files"),
             QStringLiteral(
                 "Add photos, videos, or PDFs from a granted folder. One session cannot mix those kinds."),
             object({{QStringLiteral("paths"), stringArray(QStringLiteral("File or folder paths to add."))}},
                    {QStringLiteral("paths")})));
    // Either argument identifies the file, so none is marked as required. An empty arguments
    // object therefore fits the schema, and the missing reference has to be noticed when the tool
    // runs.
    list.append(tool(
        QStringLiteral("remove_file"),
        QStringLiteral("Remove one queued file by id or path. A file that is converting stays until stop."),
        object({{QStringLiteral("id"), string(QStringLiteral("Queue item id from get_status."))},
                {QStringLiteral("path"), string(QStringLiteral("Source path of the queued file."))}})));
    // This is the way out of the rule stated for "add_files": once the list is cleared, files of
    // another kind can be added.
    list.append(
        tool(QStringLiteral("clear_list"),
             QStringLiteral(
                 "Clear the queue and unlock the session so the next add can be photos, videos, or PDFs."),
             noParameters()));
    // The task is the one argument, and its permitted ids are listed in the schema as well as in
    // the description.
    list.append(
        tool(QStringLiteral("choose_task"), chooseTaskDescription(),
             object({{QStringLiteral("task"), string(QStringLiteral("Task id."), MCPValues::taskIds())}},
                    {QStringLiteral("task")})));
    list.append(tool(QStringLiteral("leave_task"),
                     QStringLiteral("Leave the current task menu without clearing the files."),
                     noParameters()));
    // The format is free text without an "enum". The description names some types and points to
    // "get_status" for the others, where they stand under "photoFormats", "pdfFormats" and
    // "videoFormats".
    list.append(
        tool(QStringLiteral("set_format"),
             QStringLiteral(
                 "Set the output file type for Convert. Photos and PDFs use an image type. Videos use a "
                 "video type."),
             object({{QStringLiteral("format"),
                      string(QStringLiteral(
                          "jpeg, png, heic, webp, mp4, mov, mkv, and the other types get_status lists."))}},
                    {QStringLiteral("format")})));
    // The size is passed as text with its unit apart, so 5 MB is "text": "5" with "unit": "MB".
    // Only the text is required; unit and switch may be left out, and the schema lists the units
    // in exactly this spelling.
    list.append(tool(
        QStringLiteral("set_target_size"),
        QStringLiteral("Set the target size used by Reduce file size, and by Convert when enabled."),
        object(
            {{QStringLiteral("text"), string(QStringLiteral("Number only, such as 5."))},
             {QStringLiteral("unit"),
              string(QStringLiteral("KB, MB, or GB."),
                     {QStringLiteral("KB"), QStringLiteral("MB"), QStringLiteral("GB")})},
             {QStringLiteral("enabled"),
              typed(QStringLiteral("boolean"), QStringLiteral("Turn target size on or off for Convert."))}},
            {QStringLiteral("text")})));
    // The crop ids are written out in the description and are not an "enum". The status report
    // takes its "crops" from PhotoCrop, so a crop added there must be added to this text by hand.
    list.append(tool(
        QStringLiteral("set_crop"), QStringLiteral("Set the centered photo crop. Photos only."),
        object({{QStringLiteral("crop"),
                 string(QStringLiteral("off, 1:1, 950:1000, 900:1000, 850:1000, 800:1000, or 800:1100."))}},
               {QStringLiteral("crop")})));
    // Renamed copies are numbered with an underscore (see RenameNaming), and the description says so.
    list.append(tool(
        QStringLiteral("set_rename_base"),
        QStringLiteral("Set the base name used by Rename. Files become base_1, base_2, and so on."),
        object({{QStringLiteral("name"), string(QStringLiteral("Base file name without an extension."))}},
               {QStringLiteral("name")})));
    // Starts from a fresh copy of the id and path pair, so adding the subtitle here does not
    // change the schema of "clear_subtitle". Only the subtitle is required, although a video has
    // to be named too.
    QJsonObject subtitleProperties = videoReference();
    subtitleProperties.insert(QStringLiteral("subtitle"),
                              string(QStringLiteral("Subtitle path inside a granted folder.")));
    list.append(tool(
        QStringLiteral("attach_subtitle"),
        QStringLiteral("Attach one subtitle file to one queued video. Choose the Add subtitle task first."),
        object(subtitleProperties, {QStringLiteral("subtitle")})));
    list.append(tool(QStringLiteral("clear_subtitle"),
                     QStringLiteral("Remove the subtitle from one queued video."), object(videoReference())));
    // The wait is a "number", so fractions of a second fit the schema. The limit of 3600 stands
    // only in the text, not as a schema maximum.
    list.append(tool(
        QStringLiteral("start_conversion"),
        QStringLiteral(
            "Start the current task. Waits up to waitSeconds when that is set, otherwise returns as soon "
            "as the run has started."),
        object(
            {{QStringLiteral("waitSeconds"),
              typed(QStringLiteral("number"),
                    QStringLiteral("Optional. Keep the call open until the run finishes or this many seconds "
                                   "pass, up to 3600."))}})));
    list.append(tool(QStringLiteral("stop_conversion"),
                     QStringLiteral("Stop the conversion that is running."), noParameters()));
    list.append(tool(QStringLiteral("focus_window"),
                     QStringLiteral("Bring the Kestrava Media Converter window forward."), noParameters()));
    list.append(
        tool(QStringLiteral("open_settings"),
             QStringLiteral("Open Settings so the person can grant a folder or turn AI control on or off."),
             noParameters()));
    // The answer depends on a person at the screen and may take any length of time, which the
    // description tells the assistant. The same holds for "choose_output_folder".
    list.append(
        tool(QStringLiteral("grant_source_folder"),
             QStringLiteral("Ask the person to pick a folder the assistant may read. The call waits until "
                            "they confirm or cancel."),
             noParameters()));
    // The path should be given as the status report lists it under "sourceFolders".
    list.append(tool(
        QStringLiteral("revoke_source_folder"), QStringLiteral("Remove a previously granted folder."),
        object({{QStringLiteral("path"), string(QStringLiteral("Granted folder path from get_status."))}},
               {QStringLiteral("path")})));
    list.append(
        tool(QStringLiteral("choose_output_folder"),
             QStringLiteral("Ask the person to pick the folder converted files are saved to. The call waits "
                            "until they confirm or cancel."),
             noParameters()));
    // The switch is required, so a call states the wanted setting and does not flip the present
    // one. Its state is reported as "openFolderAfterConvert".
    list.append(tool(QStringLiteral("set_open_folder_after_convert"),
                     QStringLiteral("Turn on or off opening the output folder after a successful convert."),
                     object({{QStringLiteral("enabled"),
                              typed(QStringLiteral("boolean"),
                                    QStringLiteral("True opens the folder after a successful save."))}},
                            {QStringLiteral("enabled")})));
    // True means that the location is removed, not kept. "removeLocation" in the status report has
    // the same sense, so both must be changed together if the meaning is ever turned round.
    list.append(
        tool(QStringLiteral("set_remove_location"),
             QStringLiteral("Turn on or off leaving out where photos and videos were taken (GPS "
                            "coordinates and place names) when converting, reducing, cropping or "
                            "combining. Off keeps the location."),
             object({{QStringLiteral("enabled"),
                      typed(QStringLiteral("boolean"),
                            QStringLiteral("True removes the location from the files this app writes."))}},
                    {QStringLiteral("enabled")})));
    // The status report lists only part of a long queue, so one more tool pages through all of it.
    list.append(tool(
        QStringLiteral("list_items"),
        QStringLiteral("Read the queue one page at a time. Use it when get_status shows only part of a long "
                       "list (itemsLeftOut): call with offset 0, then with each answer's nextOffset until it "
                       "is null. Items look like get_status items."),
        object(
            {{QStringLiteral("offset"),
              typed(QStringLiteral("number"),
                    QStringLiteral("Where the page starts, counting from 0 among the listed files."))},
             {QStringLiteral("limit"),
              typed(QStringLiteral("number"),
                    QStringLiteral("Optional. How many files to return, 1 to 200; 50 when left out. A page "
                                   "may hold fewer to stay small."))},
             {QStringLiteral("status"),
              string(QStringLiteral("Optional. Only files with this status."),
                     {QStringLiteral("queued"), QStringLiteral("converting"), QStringLiteral("succeeded"),
                      QStringLiteral("failed"), QStringLiteral("skipped")})}})));
    // The similar-photo groups can run to thousands, so they are read a page at a time.
    list.append(tool(
        QStringLiteral("list_similar_groups"),
        QStringLiteral(
            "Read the groups of similar photos one page at a time, after choose_task findSimilar and "
            "once get_status shows similar.checking false. Each group has an id, the path of the "
            "photo it keeps and its members, each marked or not, with how it matches. "
            "start_conversion moves the marked photos to the Trash."),
        object(
            {{QStringLiteral("offset"),
              typed(QStringLiteral("number"),
                    QStringLiteral("Where the page starts, counting groups from 0."))},
             {QStringLiteral("limit"),
              typed(QStringLiteral("number"),
                    QStringLiteral("Optional. How many groups to return, 1 to 200; 50 when left out. A page "
                                   "may hold fewer to stay small."))}})));
    // A member is named by its path alone, without the group's id. Both arguments are required, so
    // leaving out "marked" is not a way to toggle it.
    list.append(tool(QStringLiteral("mark_similar"),
                     QStringLiteral("Mark or unmark one member of a group of similar photos for the Trash."),
                     object({{QStringLiteral("path"),
                              string(QStringLiteral("The member's path from list_similar_groups."))},
                             {QStringLiteral("marked"),
                              typed(QStringLiteral("boolean"),
                                    QStringLiteral("True moves it to the Trash on start_conversion."))}},
                            {QStringLiteral("path"), QStringLiteral("marked")})));
    // Unlike "mark_similar" this needs the group as well. The value for "groupId" is the "id" that
    // a group carries in "list_similar_groups", and the path is that of one of its "members".
    list.append(tool(
        QStringLiteral("keep_similar"),
        QStringLiteral(
            "Keep another photo of a group of similar photos. The photo kept before is marked in its "
            "place, unless the group is a series."),
        object(
            {{QStringLiteral("groupId"), string(QStringLiteral("The group's id from list_similar_groups."))},
             {QStringLiteral("path"), string(QStringLiteral("The path of the member to keep."))}},
            {QStringLiteral("groupId"), QStringLiteral("path")})));
    // The journal of changes: what the application wrote and moved, and its undo.
    list.append(tool(
        QStringLiteral("list_history"),
        QStringLiteral(
            "List the changes this app made in the person's folders, newest first: each run's saved "
            "files and each move to the Trash, with an id for undo and whether it can still be "
            "undone."),
        object(
            {{QStringLiteral("limit"),
              typed(QStringLiteral("number"),
                    QStringLiteral("Optional. How many changes to list, 1 to 100; 20 when left out."))}})));
    // The id is a number here, whereas queue items and similar groups have text ids, so the two
    // cannot be exchanged. A call without any argument is valid and acts on the latest change.
    list.append(
        tool(QStringLiteral("undo"),
             QStringLiteral(
                 "Undo one change from list_history: saved files go to the Trash, files moved to the Trash "
                 "come back. Only changes inside granted folders. Undoes the latest change when id is left "
                 "out."),
             object({{QStringLiteral("id"),
                      typed(QStringLiteral("number"),
                            QStringLiteral("Optional. The change's id from list_history."))}})));
    return list;
}

} // namespace

// Puts one definition into the shape MCP prescribes. The three keys, including the spelling of
// "inputSchema", are fixed by the protocol, and clients look for exactly these.
QJsonObject tool(const QString &name, const QString &description, const QJsonObject &schema)
{
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("description"), description},
                       {QStringLiteral("inputSchema"), schema}};
}

// The list is built during the first call, and later calls return the same one. The reference
// stays valid until the program ends, but task ids and texts are frozen at that first call, so
// nothing that changes while the application runs belongs in a definition.
const QJsonArray &definitions()
{
    static const QJsonArray list = build();
    return list;
}

} // namespace MCPToolCatalog
