/*
 * Checks the rules of the command line inside this process: which words name a command, how
 * arguments and path lists are read, and the exact text written back as JSON lines or help.
 * Nothing here starts the program or touches a file; each test hands literal input to a function
 * and compares what comes back. Arguments and paths are kept as bytes, because a file name need
 * not be valid UTF-8, and several tests hold on to that. The output tests compare whole byte
 * strings, so a changed key, order or wording shows up here.
 */
#include "CommandLineTest.h"

#include "CommandInput.h"
#include "CommandLine.h"
#include "CommandReport.h"
#include "JournalEntry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

namespace {

// Splits at spaces and drops empty parts, so "" gives no arguments at all. A row of the table
// therefore cannot hold an argument that is empty or has a space in it.
QByteArrayList words(const QString &text)
{
    QByteArrayList list;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        list.append(word.toUtf8());
    }
    return list;
}

} // namespace

// Walks the tasks and looks each one's command up in the command table, then tries which argument
// lists count as a subcommand at all.
void CommandLineTest::everyTaskOfAMenuIsASubcommand()
{
    for (const WorkTaskRow &task : WorkTask::rows()) {
        const CommandRow *row = CommandTable::find(task.command);
        // Both sides are booleans: a task with kinds must have a command, and a task without any
        // must have none. The checks below apply only to the first sort.
        QCOMPARE(row != nullptr, !task.kinds.isEmpty());
        if (row) {
            QCOMPARE(row->task, std::optional<WorkTask>(task.task));
            QCOMPARE(row->summary, task.commandSummary);
            QVERIFY(row->synopsis.contains(QStringLiteral("PATH")) ||
                    row->synopsis.contains(QStringLiteral("VIDEO")));
        }
    }
    // The lookup takes the whole argument list with the program's name first. A file name, an
    // option such as --mcp, or nothing after the name gives null, which means that no subcommand
    // was asked for.
    const QByteArrayList program{"kestrava-media-converter"};
    QVERIFY(!CommandLine::subcommand(program + QByteArrayList{"photo.jpg"}));
    QVERIFY(!CommandLine::subcommand(program + QByteArrayList{"--mcp"}));
    QVERIFY(!CommandLine::subcommand(program));
    QCOMPARE(CommandLine::subcommand(program + QByteArrayList{"extract-music", "a.mp4"})->task,
             std::optional<WorkTask>(WorkTask::extractMusic));
}

// Each row is a command, its arguments as one string, and the error expected. An empty error means
// the arguments are accepted; what was read from them is not compared here.
void CommandLineTest::parse_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("error");

    QTest::addRow("convert") << "convert"
                             << "--to webp a.jpg"
                             << "";
    // Paths and options may be mixed in any order, and "--to=png" counts the same as "--to png".
    QTest::addRow("options after paths") << "convert"
                                         << "a.jpg b --to=png --json"
                                         << "";
    QTest::addRow("a value given with =") << "reduce"
                                          << "--target-size=2MB a.jpg"
                                          << "";
    // --files-from may be repeated, unlike --to further down, and a list is enough without any
    // path on the command line.
    QTest::addRow("several lists") << "convert"
                                   << "--to png --files-from one --files-from two"
                                   << "";
    QTest::addRow("unknown option") << "convert"
                                    << "--to png --fast a.jpg"
                                    << "Unknown option --fast for convert.";
    QTest::addRow("an option of another command") << "crop"
                                                  << "--ratio 1:1 --to png a.jpg"
                                                  << "Unknown option --to for crop.";
    QTest::addRow("a short option") << "convert"
                                    << "--to png -x a.jpg"
                                    << "Unknown option -x (a path that starts with \"-\" goes after \"--\").";
    // --to is the last word, so nothing is left to be its value. The error names the placeholder
    // FORMAT, which tells the user what belongs there.
    QTest::addRow("a missing value") << "convert"
                                     << "a.jpg --to"
                                     << "--to needs FORMAT.";
    // The equals sign is there but nothing follows it. That is refused like a missing value rather
    // than taken as an empty name.
    QTest::addRow("an empty value") << "rename"
                                    << "--base= a.jpg"
                                    << "--base needs NAME.";
    QTest::addRow("a value twice") << "convert"
                                   << "--to png --to webp a.jpg"
                                   << "--to is given more than once.";
    QTest::addRow("a switch with a value") << "convert"
                                           << "--to png --json=yes a.jpg"
                                           << "--json takes no value.";
    QTest::addRow("a required option") << "convert"
                                       << "a.jpg"
                                       << "convert needs --to FORMAT.";
    QTest::addRow("reduce needs a size") << "reduce"
                                         << "a.jpg"
                                         << "reduce needs --target-size SIZE.";
    QTest::addRow("crop needs a ratio") << "crop"
                                        << "a.jpg"
                                        << "crop needs --ratio RATIO.";
    QTest::addRow("rename needs a base") << "rename"
                                         << "a.jpg"
                                         << "rename needs --base NAME.";
    QTest::addRow("a subtitle needs its file") << "add-subtitle"
                                               << "a.mp4"
                                               << "add-subtitle needs --subtitle FILE.";
    // The empty string becomes an empty argument list, so this is the command given entirely on
    // its own.
    QTest::addRow("nothing to work on")
        << "extract-music"
        << ""
        << "extract-music needs files or folders to work on, or --files-from FILE.";
    QTest::addRow("combine into a PDF only") << "convert"
                                             << "--to png --combine a.jpg"
                                             << "--combine needs --to pdf.";
    // The format is in capitals and still satisfies --combine, so the rule compares it without
    // regard to case.
    QTest::addRow("combine into a PDF") << "convert"
                                        << "--to PDF --combine a.jpg"
                                        << "";
    QTest::addRow("the place left out") << "reduce"
                                        << "--target-size 2MB --remove-location a.jpg"
                                        << "";
    // The same option is accepted for reduce in the row above: the options allowed depend on the
    // command, not on one shared list.
    QTest::addRow("renamed copies keep their place") << "rename"
                                                     << "--base Trip --remove-location a.jpg"
                                                     << "Unknown option --remove-location for rename.";
    QTest::addRow("duplicates write nothing") << "duplicates"
                                              << "--output-folder out a.jpg"
                                              << "Unknown option --output-folder for duplicates.";
    QTest::addRow("similar photos are only listed") << "similar"
                                                    << "--trash --json a.jpg"
                                                    << "";
    QTest::addRow("similar photos write nothing") << "similar"
                                                  << "--output-folder out a.jpg"
                                                  << "Unknown option --output-folder for similar.";
    QTest::addRow("similar photos need photos")
        << "similar"
        << "--trash"
        << "similar needs files or folders to work on, or --files-from FILE.";
    // undo is accepted with nothing to work on, where the commands for files refuse that.
    QTest::addRow("the newest undo") << "undo"
                                     << ""
                                     << "";
    QTest::addRow("an undo by its ID") << "undo"
                                       << "--json 12"
                                       << "";
    // What follows undo is an ID and not a path, so a second word is one too many.
    QTest::addRow("one ID at most") << "undo"
                                    << "12 13"
                                    << "undo takes one ID at most.";
    QTest::addRow("an undo reads no list") << "undo"
                                           << "--files-from list.txt"
                                           << "Unknown option --files-from for undo.";
    // Three things are wrong here: an unknown option, no --to and no path. The request for help
    // still wins, although it comes after the mistake, and no error is reported.
    QTest::addRow("help beside a mistake") << "convert"
                                           << "--bogus -h"
                                           << "";
}

void CommandLineTest::parse()
{
    QFETCH(QString, command);
    QFETCH(QString, arguments);
    QFETCH(QString, error);
    // The command of a row must be in the table, because the pointer found is dereferenced at
    // once.
    const CommandRequest request = CommandLine::parse(*CommandTable::find(command), words(arguments));
    QCOMPARE(request.error, error);
}

void CommandLineTest::pathsAfterTheEndOfOptionsStayPaths()
{
    // Written as a byte list instead of through words(), since the last name holds the byte FF,
    // which no UTF-8 text contains. The list has "-" before the "--" and things that look like
    // options after it.
    const CommandRequest request =
        CommandLine::parse(*CommandTable::find(QStringLiteral("convert")),
                           {"--to", "png", "-", "a.jpg", "--", "--json", "-h", "--to", "--mcp", "b\xff.jpg"});
    QCOMPARE(request.error, QString());
    QVERIFY(!request.help);
    QVERIFY(!request.switches.contains(QStringLiteral("json")));
    // The "--" itself is dropped, and the order is kept. A lone "-" is a path even before it, and
    // the second "--to" is a path too, so it does not count as the option given twice.
    QCOMPARE(request.paths, (QByteArrayList{"-", "a.jpg", "--json", "-h", "--to", "--mcp", "b\xff.jpg"}));
    QCOMPARE(request.value(QStringLiteral("to")), QByteArray("png"));
}

void CommandLineTest::splitList_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QByteArrayList>("entries");
    // The empty line between two names gives no entry, and the last name needs no line break after
    // it.
    QTest::addRow("lines") << QByteArray("a.jpg\nb c.jpg\n\nd.jpg")
                           << QByteArrayList{"a.jpg", "b c.jpg", "d.jpg"};
    // The length 14 is given because the text would otherwise end at its first NUL: 7 bytes of
    // name, a NUL, 5 bytes of name, a NUL. With a NUL present, only NULs separate entries, so the
    // line break stays in the name.
    QTest::addRow("a name with a line break needs NUL")
        << QByteArray("a\nb.jpg\0c.jpg\0", 14) << QByteArrayList{"a\nb.jpg", "c.jpg"};
    // Only the line break is removed. Blanks and "\r" are allowed in file names, so trimming them
    // could point at another file.
    QTest::addRow("blanks and carriage returns are kept")
        << QByteArray(" a.jpg \r\n") << QByteArrayList{" a.jpg \r"};
    QTest::addRow("bytes that are no UTF-8") << QByteArray("caf\xe9.jpg\n") << QByteArrayList{"caf\xe9.jpg"};
    QTest::addRow("empty") << QByteArray() << QByteArrayList();
}

void CommandLineTest::splitList()
{
    QFETCH(QByteArray, contents);
    QFETCH(QByteArrayList, entries);
    QCOMPARE(CommandInput::splitList(contents), entries);
}

void CommandLineTest::resolveKeepsTheBytes()
{
    // "sub/./.." cancels out, which leaves the name right below the base folder. E9 alone is not
    // valid UTF-8, so the exact name lives in bytes, while path is a readable form with a
    // replacement character in it.
    const InputPath relative = CommandInput::resolve("sub/./../caf\xe9.jpg", "/home/me/Pictures");
    QCOMPARE(relative.bytes, QByteArray("/home/me/Pictures/caf\xe9.jpg"));
    QVERIFY(!relative.isText);
    QVERIFY(relative.path.contains(QChar::ReplacementCharacter));

    // An absolute path ignores the base folder. The doubled slash becomes one and "été/.."
    // disappears, so what remains is plain text and both forms agree.
    const InputPath absolute = CommandInput::resolve("/srv/photos//été/../a.jpg", "/ignored");
    QCOMPARE(absolute.bytes, QByteArray("/srv/photos/a.jpg"));
    QVERIFY(absolute.isText);
    QCOMPARE(absolute.path, QStringLiteral("/srv/photos/a.jpg"));

    // A folder that is no UTF-8 makes every relative path below it none either.
    QVERIFY(!CommandInput::resolve("a.jpg", "/srv/\xff").isText);
}

// Compares the raw bytes of each line rather than parsed objects, because parsing would lose the
// order of the keys, which is part of the shape promised to scripts.
void CommandLineTest::jsonLinesHaveAFixedShape()
{
    // The path is given twice: as text with U+00E9, and as the raw bytes with a single E9. The
    // last field is a remark for people and must not turn up in the line.
    ItemReport item{QStringLiteral("/p/b\u00e9.jpg"),
                    QByteArray("/p/b\xe9.jpg"),
                    QStringLiteral("succeeded"),
                    {QStringLiteral("/p/b-1.png"), QStringLiteral("/p/b-2.png")},
                    1234,
                    std::nullopt,
                    std::nullopt,
                    QStringLiteral("shown to people only")};
    const QByteArray line = CommandReport::jsonLine(item);
    // The text form is written as UTF-8, so U+00E9 becomes C3 A9. JSON cannot carry the lone E9,
    // so the raw bytes go out as Base64 under pathBytes.
    QCOMPARE(
        line,
        QByteArray("{\"path\":\"/p/b\xc3\xa9.jpg\",\"pathBytes\":\"L3AvYukuanBn\",\"status\":\"succeeded\","
                   "\"outputs\":[\"/p/b-1.png\",\"/p/b-2.png\"],\"bytes\":1234,\"error\":null}\n"));
    QCOMPARE(QByteArray::fromBase64("L3AvYukuanBn"), QByteArray("/p/b\xe9.jpg"));

    // Without raw bytes the key pathBytes is left out, just as copyOf was left out above. In
    // contrast, bytes and error keep their keys and are written as null.
    ItemReport copy{
        QStringLiteral("/d/y.jpg"), std::nullopt, QStringLiteral("copy"), {}, std::nullopt, std::nullopt,
        QStringLiteral("/d/x.jpg"), std::nullopt};
    QCOMPARE(
        CommandReport::jsonLine(copy),
        QByteArray("{\"path\":\"/d/y.jpg\",\"status\":\"copy\",\"outputs\":[],\"bytes\":null,\"error\":null,"
                   "\"copyOf\":\"/d/x.jpg\"}\n"));

    ItemReport similar{QStringLiteral("/s/b.png"),
                       std::nullopt,
                       QStringLiteral("marked"),
                       {},
                       4096,
                       std::nullopt,
                       std::nullopt,
                       QStringLiteral("for people")};
    // These four belong to similar photos only. They follow the common keys, and the two lines
    // above show that they are left out when not set.
    similar.group = QStringLiteral("0f6c");
    similar.similarTo = QStringLiteral("/s/a.jpg");
    similar.match = QStringLiteral("turned");
    similar.distance = 7;
    QCOMPARE(CommandReport::jsonLine(similar),
             QByteArray(
                 "{\"path\":\"/s/b.png\",\"status\":\"marked\",\"outputs\":[],\"bytes\":4096,\"error\":null,"
                 "\"group\":\"0f6c\",\"similarTo\":\"/s/a.jpg\",\"match\":\"turned\",\"distance\":7}\n"));

    JournalEntry entry;
    entry.id = 12;
    // The zone is 3600 seconds ahead of UTC, so 23:30 there must be written as 22:30 with a Z.
    entry.started = QDateTime(QDate(2027, 1, 2), QTime(23, 30), QTimeZone(3600));
    entry.kind = OperationKind::run;
    entry.task = QStringLiteral("rename");
    entry.media = QStringLiteral("photo");
    entry.items = 2;
    entry.fileCount = 2;
    entry.bytes = 31;
    entry.canUndo = true;
    QCOMPARE(
        CommandReport::jsonLine(entry),
        QByteArray("{\"id\":12,\"time\":\"2027-01-02T22:30:00Z\",\"what\":\"Rename 2 photos\",\"files\":2,"
                   "\"bytes\":31,\"canUndo\":true,\"state\":null}\n"));
    // Only the end of the line is compared, as the rest was checked above: state changes from null
    // to "undone" once the entry is taken back.
    entry.undone = true;
    entry.canUndo = false;
    QVERIFY(CommandReport::jsonLine(entry).endsWith("\"canUndo\":false,\"state\":\"undone\"}\n"));

    // skipped, stopped and the intake notice are not set here. The counts must still appear as 0
    // and the notice as null, so that a script finds the same keys every time.
    RunSummary summary;
    summary.command = QStringLiteral("convert");
    summary.items = 2;
    summary.succeeded = 1;
    summary.failed = 1;
    summary.bytes = 99;
    summary.notice = QStringLiteral("Saved 1 file next to the originals.");
    summary.exitStatus = 1;
    const QByteArray last = CommandReport::jsonLine(summary);
    QCOMPARE(last,
             QByteArray("{\"summary\":{\"command\":\"convert\",\"items\":2,\"succeeded\":1,\"failed\":1,"
                        "\"skipped\":0,\"stopped\":0,\"bytes\":99,\"intakeNotice\":null,"
                        "\"notice\":\"Saved 1 file next to the originals.\",\"exitStatus\":1}}\n"));
    QVERIFY(QJsonDocument::fromJson(last).isObject());
}

void CommandLineTest::jsonStringsEscapeWhatJsonMust()
{
    // Holds one character of each sort: a quote, a backslash, a line break, a tab, a control
    // character with no short escape, a dash and an emoji.
    const QString text = QStringLiteral("a\"b\\c\nd\te\x01\u2014\U0001F600");
    const QByteArray written = CommandReport::jsonString(text);
    QCOMPARE(written, QByteArray("\"a\\\"b\\\\c\\nd\\te\\u0001\xe2\x80\x94\xf0\x9f\x98\x80\""));
    QJsonParseError error;
    // The string is put into an array because a JSON document in Qt has an array or an object at
    // its top. Reading it back proves that the escapes lose nothing.
    const QJsonDocument read = QJsonDocument::fromJson("[" + written + "]", &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(read.array().first().toString(), text);
}

// Builds the help of each command and checks it against the same table that the parser is called
// with, so that the two cannot drift apart.
void CommandLineTest::helpNamesEveryOption()
{
    for (const CommandRow &row : CommandTable::rows()) {
        const QString help = CommandLine::help(row, QStringLiteral("kmc"));
        QVERIFY2(help.startsWith(QStringLiteral("Usage: kmc %1 ").arg(row.name)), qPrintable(row.name));
        // Only the first 30 characters are looked for, since a longer summary may be broken over
        // lines to stay within the 80 columns checked below.
        QVERIFY(help.contains(row.summary.left(30)));
        for (const CommandOption &option : row.options + CommandTable::commonOptions(row)) {
            // The two spaces before the dashes look for the option's own indented entry, not just
            // a mention of it inside a sentence.
            QVERIFY2(help.contains(QStringLiteral("  --") + option.name),
                     qPrintable(row.name + u' ' + option.name));
        }
        for (const QString &line : help.split(u'\n')) {
            QVERIFY2(line.size() <= 80, qPrintable(line));
        }
        // Every option of the help is one the command line takes.
        QCOMPARE(CommandLine::parse(row, {"--help"}).help, true);
    }
    QVERIFY(CommandLine::commandList().contains(QStringLiteral("  add-subtitle")));
}
