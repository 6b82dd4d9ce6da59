/*
 * Checks how loosely written tool arguments become typed values: paths, scalars, tasks, formats,
 * crops and size units. Each _data slot lists inputs beside the expected result, and its partner
 * slot parses one row and compares. Arguments are written as JSON text and go through json()
 * first, while task and unit names are passed to the parsers as plain text. Expected values are
 * kept as strings, so a row can also say that no value should come back.
 */
#include "MCPToolValuesTest.h"

#include "MCPToolValues.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Text that does not parse gives a null document and so an empty object. A typing slip in a row's
// JSON therefore acts like a call without arguments instead of stopping the test.
QJsonObject json(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// Turns a missing value into a visible marker, so that it cannot be confused with a value that is
// present but empty.
QString optionalText(const std::optional<QString> &text)
{
    return text.value_or(QStringLiteral("<absent>"));
}

} // namespace

void MCPToolValuesTest::readsPaths_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QStringList>("expected");

    // Entries are trimmed and blank ones dropped: three entries go in, and "/a" and "/b" come out.
    QTest::addRow("a list") << R"({"paths":["/a"," /b ",""]})" << QStringList{"/a", "/b"};
    QTest::addRow("one string") << R"({"paths":" /a "})" << QStringList{"/a"};
    QTest::addRow("path instead") << R"({"path":"/a"})" << QStringList{"/a"};
    // One entry of the wrong type spoils the whole list. The valid "/a" beside it must not be
    // returned alone, or a call would quietly act on part of what was asked.
    QTest::addRow("a number in the list") << R"({"paths":["/a",3]})" << QStringList();
    QTest::addRow("only blanks") << R"({"paths":["  ",""]})" << QStringList();
    QTest::addRow("a number") << R"({"paths":3})" << QStringList();
    QTest::addRow("nothing") << R"({})" << QStringList();
}

void MCPToolValuesTest::readsPaths()
{
    QFETCH(QString, arguments);
    QFETCH(QStringList, expected);
    // An absent result and an empty list both compare as the empty list here, so the rows
    // expecting no paths do not tell the two apart.
    QCOMPARE(MCPArguments::paths(json(arguments)).value_or(QStringList()), expected);
}

void MCPToolValuesTest::readsScalars_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("boolean");

    // The padded digits are expected to count as text only, while the unpadded "2.5" in the next
    // row is both text and number.
    QTest::addRow("a trimmed string") << R"({"v":" 5 "})"
                                      << "5"
                                      << "<absent>"
                                      << "<absent>";
    QTest::addRow("a decimal string") << R"({"v":"2.5"})"
                                      << "2.5"
                                      << "2.5"
                                      << "<absent>";
    QTest::addRow("a number") << R"({"v":7})"
                              << "<absent>"
                              << "7"
                              << "<absent>";
    // A real false must stay distinct from a missing value, and a JSON boolean is not turned into
    // text or a number.
    QTest::addRow("a boolean") << R"({"v":false})"
                               << "<absent>"
                               << "<absent>"
                               << "false";
    // Boolean words are matched without regard to case or padding, yet the text reading keeps the
    // capitals as they were sent.
    QTest::addRow("yes") << R"({"v":" YES "})"
                         << "YES"
                         << "<absent>"
                         << "true";
    // The one row that all three readers accept: "1" is text, a number and true. The JSON number 7
    // above gives no boolean.
    QTest::addRow("one") << R"({"v":"1"})"
                         << "1"
                         << "1"
                         << "true";
    QTest::addRow("no") << R"({"v":"no"})"
                        << "no"
                        << "<absent>"
                        << "false";
    // Blank text counts as absent for the string reader too, not as an empty string.
    QTest::addRow("blank") << R"({"v":"  "})"
                           << "<absent>"
                           << "<absent>"
                           << "<absent>";
    QTest::addRow("null") << R"({"v":null})"
                          << "<absent>"
                          << "<absent>"
                          << "<absent>";
    QTest::addRow("a list") << R"({"v":["a"]})"
                            << "<absent>"
                            << "<absent>"
                            << "<absent>";
}

void MCPToolValuesTest::readsScalars()
{
    QFETCH(QString, arguments);
    QFETCH(QString, text);
    QFETCH(QString, number);
    QFETCH(QString, boolean);
    const QJsonObject object = json(arguments);
    const QString key = QStringLiteral("v");
    QCOMPARE(optionalText(MCPArguments::string(object, key)), text);
    const std::optional<double> readNumber = MCPArguments::number(object, key);
    // QString::number prints the double 7.0 as "7" and 2.5 as "2.5", which is why the expected
    // numbers can be plain text.
    QCOMPARE(readNumber ? QString::number(*readNumber) : QStringLiteral("<absent>"), number);
    const std::optional<bool> readBoolean = MCPArguments::boolean(object, key);
    // Presence is tested before the value. Testing the value alone would report false as absent.
    QCOMPARE(readBoolean ? QString(*readBoolean ? "true" : "false") : QStringLiteral("<absent>"), boolean);
}

void MCPToolValuesTest::parsesTasks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("task");
    QTest::addColumn<bool>("photoPDF");

    // The first three rows spell one task with spaces, dashes and underscores in differing case;
    // all must reach the same id.
    QTest::addRow("label") << "Reduce file size"
                           << "reduceSize" << false;
    QTest::addRow("dashes") << "reduce-size"
                            << "reduceSize" << false;
    QTest::addRow("upper snake") << "REDUCE_SIZE"
                                 << "reduceSize" << false;
    // A request for a PDF gives the ordinary convert task, and only the separate flag records that
    // a PDF was wanted. "merge pdf" below also mentions PDF but must leave the flag off.
    QTest::addRow("pdf") << " pdf "
                         << "convert" << true;
    QTest::addRow("images to PDF") << "imagesToPDF"
                                   << "convert" << true;
    QTest::addRow("merge") << "merge pdf"
                           << "combinePDFs" << false;
    QTest::addRow("subtitles") << "subtitles"
                               << "addSubtitle" << false;
    QTest::addRow("extract mp3") << "extract_mp3"
                                 << "extractMusic" << false;
    QTest::addRow("dedupe") << "dedupe"
                            << "removeDuplicates" << false;
    QTest::addRow("unknown") << "resize"
                             << "" << false;
}

void MCPToolValuesTest::parsesTasks()
{
    QFETCH(QString, text);
    QFETCH(QString, task);
    QFETCH(bool, photoPDF);
    const std::optional<WorkTask> parsed = MCPValues::task(text);
    // An unknown task gives a null QString, which compares equal to the empty string in the table.
    QCOMPARE(parsed ? parsed->rawValue() : QString(), task);
    QCOMPARE(MCPValues::isPhotoPDFRequest(text), photoPDF);
}

void MCPToolValuesTest::parsesEveryTaskByIdAndTitle_data()
{
    QTest::addColumn<QString>("task");
    // The rows come from the task table itself, so a task added there is tested without a change
    // here.
    for (const WorkTaskRow &row : WorkTask::rows()) {
        // The id is passed as an argument to "%s" because addRow treats its first parameter as a
        // printf format.
        QTest::addRow("%s", qPrintable(row.rawValue)) << row.rawValue;
    }
}

// An assistant names a task by its id or by what the window calls it; either reaches the task,
// and one PDF from photos reaches converting with the PDF request noted.
void MCPToolValuesTest::parsesEveryTaskByIdAndTitle()
{
    QFETCH(QString, task);
    // Dereferenced without a check, which holds because the id was taken from WorkTask::rows().
    const WorkTask value = *WorkTask::fromRawValue(task);
    const bool photoPDF = value == WorkTask::imagesToPDF;
    // imagesToPDF is expected back as convert, and any other task as itself.
    const std::optional<WorkTask> expected = photoPDF ? WorkTask(WorkTask::convert) : value;
    for (const QString &text : {value.rawValue(), value.title()}) {
        QCOMPARE(MCPValues::task(text), expected);
        QCOMPARE(MCPValues::isPhotoPDFRequest(text), photoPDF);
    }
    // The listed ids must leave out imagesToPDF, although the parser accepts it, and contain each
    // of the other tasks.
    QCOMPARE(MCPValues::taskIds().contains(task), !photoPDF);
}

void MCPToolValuesTest::parsesFormatsCropsAndUnits_data()
{
    QTest::addColumn<QString>("parser");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");

    // File extensions serve as aliases for the format's own name, so " JPG " ends as "jpeg" after
    // trimming and lowering.
    QTest::addRow("jpg") << "format"
                         << " JPG "
                         << "jpeg";
    QTest::addRow("tif") << "format"
                         << "tif"
                         << "tiff";
    QTest::addRow("mpg") << "format"
                         << "mpg"
                         << "mpeg";
    QTest::addRow("raw value") << "format"
                               << "WebM"
                               << "webm";
    QTest::addRow("unknown format") << "format"
                                    << "docx"
                                    << "";
    // "1x1" and "Square" are two spellings of one crop and must give the same raw value.
    QTest::addRow("1x1") << "crop"
                         << "1x1"
                         << "oneToOne";
    QTest::addRow("square") << "crop"
                            << "Square"
                            << "oneToOne";
    QTest::addRow("none") << "crop"
                          << "none"
                          << "off";
    // A crop can be named by its ratio or, as in the next row, by its raw value. A well-formed
    // ratio that is not offered, such as 16:9, gives nothing.
    QTest::addRow("800:1100") << "crop"
                              << "800:1100"
                              << "ratio800x1100";
    QTest::addRow("ratio850") << "crop"
                              << "ratio850"
                              << "ratio850";
    QTest::addRow("unknown crop") << "crop"
                                  << "16:9"
                                  << "";
    // A single letter is enough for a unit, in either case. "TB" is refused rather than mapped to
    // a nearby unit.
    QTest::addRow("m") << "unit"
                       << " m "
                       << "MB";
    QTest::addRow("kb") << "unit"
                        << "kb"
                        << "KB";
    QTest::addRow("G") << "unit"
                       << "G"
                       << "GB";
    QTest::addRow("TB") << "unit"
                        << "TB"
                        << "";
}

void MCPToolValuesTest::parsesFormatsCropsAndUnits()
{
    QFETCH(QString, parser);
    QFETCH(QString, text);
    QFETCH(QString, value);
    QString parsed;
    // The parser column picks the function under test. Names other than "format" and "crop" fall
    // through to the unit parser, so a new kind of row needs its own branch before the last one.
    if (parser == QLatin1String("format")) {
        const std::optional<OutputFormat> format = MCPValues::outputFormat(text);
        parsed = format ? format->rawValue() : QString();
    } else if (parser == QLatin1String("crop")) {
        const std::optional<PhotoCrop> crop = MCPValues::crop(text);
        parsed = crop ? crop->rawValue() : QString();
    } else {
        const std::optional<SizeUnit> unit = MCPValues::unit(text);
        parsed = unit ? unit->rawValue() : QString();
    }
    QCOMPARE(parsed, value);
}
