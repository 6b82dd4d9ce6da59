/*
 * Builds a session for the tool tests and drives it synchronously. The constructor clears the
 * stored preferences and creates the state, the add methods write files and wait for their intake,
 * and call() runs a tool to its end. The panel is shared between the state and the tool host, so
 * an answer set on it serves both.
 */
#include "ToolSession.h"
#include "ConversionRun.h"

#include "FixtureTree.h"
#include "PreferencesFile.h"
#include "TestMedia.h"

#include <QFile>
#include <QJsonDocument>
#include <QTest>

QCoro::Task<std::optional<QStringList>> FixedPanel::present(PanelRequest)
{
    ++presented;
    // Returned as a copy: the fixed answer serves every later panel too.
    const std::optional<QStringList> chosen = answer;
    co_return chosen;
}

ToolSession::ToolSession()
{
    // Removed before AppState is constructed, so that nothing an earlier session saved there can
    // reach this one.
    QFile::remove(PreferencesFile::path());
    state = std::make_unique<AppState>(panel);
    state->run().setFileViewer(std::make_shared<SilentViewer>());
}

MCPToolHost ToolSession::host()
{
    // The callback captures this session by pointer, so a host must not be used after the session
    // is gone.
    return MCPToolHost{[this] { ++windowShown; }, panel};
}

MCPToolResult ToolSession::call(const QString &name, const QJsonObject &arguments)
{
    auto task = MCPToolExecutor::perform(state.get(), host(), name, arguments);
    // Keeps the event loop running until the coroutine finishes, so tests can read the result on
    // the next line.
    return QCoro::waitFor(std::move(task));
}

QJsonObject ToolSession::succeed(const QString &name, const QJsonObject &arguments)
{
    const MCPToolResult result = call(name, arguments);
    if (result.isError) {
        qWarning().noquote() << name << "was refused:" << result.text;
        return {};
    }
    return QJsonDocument::fromJson(result.text.toUtf8()).object();
}

QStringList ToolSession::addPhotos(int count)
{
    const QString folder = FixtureTree::freshFolder(QStringLiteral("photos"));
    QStringList paths;
    for (int n = 1; n <= count; ++n) {
        TestMedia::ImageOptions options;
        options.seed = n;
        paths.append(
            TestMedia::writeImage(QStringLiteral("%1/photo-%2.jpg").arg(folder).arg(n), 40, 30, options));
    }
    QCoro::waitFor(state->ingest(paths));
    return paths;
}

QStringList ToolSession::addFiles(const QStringList &names)
{
    const QString folder = FixtureTree::freshFolder(QStringLiteral("files"));
    QStringList paths;
    for (const QString &name : names) {
        paths.append(FixtureTree::writeFile(folder, name));
    }
    QCoro::waitFor(state->ingest(paths));
    return paths;
}

QString ToolSession::addManyPhotos(int count, int nameLength)
{
    const QString folder = FixtureTree::freshFolder(QStringLiteral("many"));
    for (int n = 1; n <= count; ++n) {
        // Six digits with leading zeros make name order match number order: 000002 sorts before
        // 000010. With nameLength 10 the second file is 000002pppp.jpg, as the padding does not
        // count the extension.
        const QString name = QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
        FixtureTree::writeFile(folder,
                               name.leftJustified(nameLength, QLatin1Char('p')) + QStringLiteral(".jpg"));
    }
    QCoro::waitFor(state->ingest({folder}));
    return folder;
}
