/*
 * Pins what an assistant is told about the tools: their names and order, the shape of each entry,
 * the exact input schema of chosen tools and two descriptions word for word. The tests read
 * MCPToolCatalog::definitions(), either by walking the whole array or by picking one entry with
 * definition(), so they need no session and share no state. A tool that is added, moved or renamed
 * has to be entered in the expected list here as well. The rename text is also held against the
 * names RenameNaming really produces, so that the two cannot drift apart.
 */
#include "MCPToolCatalogTest.h"

#include "MCPToolCatalog.h"
#include "RenameNaming.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Searches the catalog by the "name" member. A name that is not there gives an empty object, so
// the caller's comparison fails on an empty value.
QJsonObject definition(const QString &name)
{
    for (const QJsonValue &tool : MCPToolCatalog::definitions()) {
        if (tool.toObject().value(QStringLiteral("name")).toString() == name) {
            return tool.toObject();
        }
    }
    return {};
}

} // namespace

void MCPToolCatalogTest::listsTheToolsInOrder()
{
    // The names are compared as one list in catalog order, so a tool that is missing, extra,
    // doubled or moved fails the test.
    QStringList names;
    for (const QJsonValue &tool : MCPToolCatalog::definitions()) {
        names.append(tool.toObject().value(QStringLiteral("name")).toString());
    }
    // There are 27 names. The end-to-end test in MCPToolExecutorTest.cpp expects the same number
    // from the catalog of the assembled tools, so a new tool changes both places.
    const QStringList expected{QStringLiteral("get_status"),
                               QStringLiteral("add_files"),
                               QStringLiteral("remove_file"),
                               QStringLiteral("clear_list"),
                               QStringLiteral("choose_task"),
                               QStringLiteral("leave_task"),
                               QStringLiteral("set_format"),
                               QStringLiteral("set_target_size"),
                               QStringLiteral("set_crop"),
                               QStringLiteral("set_rename_base"),
                               QStringLiteral("attach_subtitle"),
                               QStringLiteral("clear_subtitle"),
                               QStringLiteral("start_conversion"),
                               QStringLiteral("stop_conversion"),
                               QStringLiteral("focus_window"),
                               QStringLiteral("open_settings"),
                               QStringLiteral("grant_source_folder"),
                               QStringLiteral("revoke_source_folder"),
                               QStringLiteral("choose_output_folder"),
                               QStringLiteral("set_open_folder_after_convert"),
                               QStringLiteral("set_remove_location"),
                               QStringLiteral("list_items"),
                               QStringLiteral("list_similar_groups"),
                               QStringLiteral("mark_similar"),
                               QStringLiteral("keep_similar"),
                               QStringLiteral("list_history"),
                               QStringLiteral("undo")};
    QCOMPARE(names, expected);
}

// Every tool has a description and an object schema whose parameters are typed and described
// and whose required names are among them.
void MCPToolCatalogTest::schemasAreWellFormed()
{
    // A parameter of another type, "integer" for instance, fails below. That is why whole numbers
    // such as the offset of list_items are declared as "number".
    const QStringList types{QStringLiteral("string"), QStringLiteral("array"), QStringLiteral("boolean"),
                            QStringLiteral("number")};
    for (const QJsonValue &value : MCPToolCatalog::definitions()) {
        const QJsonObject tool = value.toObject();
        const QString name = tool.value(QStringLiteral("name")).toString();
        // Name, description and inputSchema are the three members read here, so a fourth member on
        // a tool fails.
        QVERIFY2(tool.keys().size() == 3, qPrintable(name));
        QVERIFY2(!tool.value(QStringLiteral("description")).toString().isEmpty(), qPrintable(name));
        const QJsonObject schema = tool.value(QStringLiteral("inputSchema")).toObject();
        QCOMPARE(schema.value(QStringLiteral("type")).toString(), QStringLiteral("object"));
        // Checked before the conversion, because toObject() turns a missing or mistyped value into
        // an empty object and the loop below would then pass without looking at anything.
        QVERIFY2(schema.value(QStringLiteral("properties")).isObject(), qPrintable(name));
        const QJsonObject properties = schema.value(QStringLiteral("properties")).toObject();
        for (auto it = properties.begin(); it != properties.end(); ++it) {
            const QJsonObject property = it.value().toObject();
            QVERIFY2(types.contains(property.value(QStringLiteral("type")).toString()), qPrintable(it.key()));
            QVERIFY2(!property.value(QStringLiteral("description")).toString().isEmpty(),
                     qPrintable(it.key()));
        }
        // A tool that needs no parameter leaves "required" out altogether; an empty array is
        // refused.
        if (schema.contains(QStringLiteral("required"))) {
            const QJsonArray required = schema.value(QStringLiteral("required")).toArray();
            QVERIFY2(!required.isEmpty(), qPrintable(name));
            for (const QJsonValue &key : required) {
                QVERIFY2(properties.contains(key.toString()), qPrintable(name));
            }
        }
    }
}

// Each row gives a tool and its whole input schema as JSON text. The rows are picked for their
// differing shapes: no parameters, arrays, enums, booleans and numbers.
void MCPToolCatalogTest::schemasOfSingleTools_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("schema");

    // Even without parameters the schema keeps an empty "properties" object, which
    // schemasAreWellFormed() insists on.
    QTest::addRow("no parameters") << "get_status"
                                   << R"({"type":"object","properties":{}})";
    QTest::addRow("id or path, neither required")
        << "remove_file"
        << R"({"type":"object","properties":{"id":{"type":"string","description":"Queue item id from get_status."},)"
           R"("path":{"type":"string","description":"Source path of the queued file."}}})";
    QTest::addRow("a list of paths")
        << "add_files"
        << R"({"type":"object","properties":{"paths":{"type":"array","description":"File or folder paths to add.",)"
           R"("items":{"type":"string"}}},"required":["paths"]})";
    // The enum lists nine task ids. "pdf" is not among them, although choose_task accepts it as a
    // request for one PDF from photos.
    QTest::addRow("tasks without the photo PDF")
        << "choose_task"
        << R"({"type":"object","properties":{"task":{"type":"string","description":"Task id.","enum":["convert",)"
           R"("combinePDFs","reduceSize","crop","rename","addSubtitle","extractMusic","removeDuplicates","findSimilar"]}},)"
           R"("required":["task"]})";
    // Just the number is required. The unit and the switch may be left out of a call.
    QTest::addRow("units and a boolean")
        << "set_target_size"
        << R"({"type":"object","properties":{"text":{"type":"string","description":"Number only, such as 5."},)"
           R"("unit":{"type":"string","description":"KB, MB, or GB.","enum":["KB","MB","GB"]},)"
           R"("enabled":{"type":"boolean","description":"Turn target size on or off for Convert."}},)"
           R"("required":["text"]})";
    QTest::addRow("a required boolean")
        << "set_remove_location"
        << R"({"type":"object","properties":{"enabled":{"type":"boolean","description":"True removes the )"
           R"(location from the files this app writes."}},"required":["enabled"]})";
    QTest::addRow("a number")
        << "start_conversion"
        << R"({"type":"object","properties":{"waitSeconds":{"type":"number","description":"Optional. Keep the )"
           R"(call open until the run finishes or this many seconds pass, up to 3600."}}})";
    QTest::addRow("a page of the queue")
        << "list_items"
        << R"({"type":"object","properties":{"offset":{"type":"number","description":"Where the page starts, )"
           R"(counting from 0 among the listed files."},"limit":{"type":"number","description":"Optional. How )"
           R"(many files to return, 1 to 200; 50 when left out. A page may hold fewer to stay small."},)"
           R"("status":{"type":"string","description":"Optional. Only files with this status.","enum":["queued",)"
           R"("converting","succeeded","failed","skipped"]}}})";
}

void MCPToolCatalogTest::schemasOfSingleTools()
{
    QFETCH(QString, tool);
    QFETCH(QString, schema);
    // Both sides are compared as parsed objects, so spacing and key order do not matter, while the
    // order inside "enum" and "required" does. A row needs valid JSON and an existing tool name:
    // with both wrong, two empty objects would compare equal.
    QCOMPARE(definition(tool).value(QStringLiteral("inputSchema")).toObject(),
             QJsonDocument::fromJson(schema.toUtf8()).object());
}

void MCPToolCatalogTest::renameDescriptionMatchesTheCopiesNames()
{
    // A default item with just a path is enough for a preview. The previews are looked up by item
    // id, so the item's own id finds its name.
    MediaItem item;
    item.url = QStringLiteral("/photos/a.jpg");
    // For the base "base" and a first photo a.jpg the name is base_1.jpg: the number starts at 1
    // and the extension comes from the source. The description below promises the same base_1,
    // base_2 pattern.
    const QString copyName = RenameNaming::previews(QStringLiteral("base"), {item}).value(item.id);
    QCOMPARE(copyName, QStringLiteral("base_1.jpg"));
    QCOMPARE(definition(QStringLiteral("set_rename_base")).value(QStringLiteral("description")).toString(),
             QStringLiteral("Set the base name used by Rename. Files become base_1, base_2, and so on."));
}

// Assistants pick from this sentence, so it names each kind's tasks in the order its menu shows.
void MCPToolCatalogTest::chooseTaskDescriptionListsEachKindsMenu()
{
    // The whole sentence is compared, so a task added to or moved in one kind's menu needs this
    // text changed too. The PDF made from photos is described as a file type of convert, not as a
    // task of its own.
    QCOMPARE(definition(QStringLiteral("choose_task")).value(QStringLiteral("description")).toString(),
             QStringLiteral(
                 "Choose the work for this session. Photos: convert, reduceSize, crop, rename, "
                 "removeDuplicates, findSimilar. One PDF from photos is convert with the PDF file type. Videos: convert, "
                 "extractMusic, addSubtitle, reduceSize, rename, removeDuplicates. PDFs: convert, "
                 "combinePDFs, removeDuplicates."));
}
