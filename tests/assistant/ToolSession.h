#pragma once

#include "AppState.h"
#include "FileViewer.h"
#include "FolderPicker.h"
#include "MCPToolExecutor.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// An open panel that answers every request with a fixed choice.
class FixedPanel : public PanelPresenter
{
public:
    std::optional<QStringList> answer;
    int presented = 0;

    QCoro::Task<std::optional<QStringList>> present(PanelRequest request) override;
};

// A file viewer that opens nothing.
class SilentViewer : public FileViewer
{
public:
    void showItems(const QStringList &) override {}
};

// A fresh session with nothing remembered, and the tools that act on it.
struct ToolSession
{
    ToolSession();

    // Runs one tool to its end.
    MCPToolResult call(const QString &name, const QJsonObject &arguments = {});
    // The JSON object a successful call answered; fails the test on a refusal.
    QJsonObject succeed(const QString &name, const QJsonObject &arguments = {});
    MCPToolHost host();

    // Files of a kind in a fresh folder, added through the session's intake. Photos are real
    // pictures; other kinds are small placeholder files named for their kind.
    QStringList addPhotos(int count);
    QStringList addFiles(const QStringList &names);
    // `count` one-byte photos in a fresh folder, added as that folder. Their names are numbered in
    // queue order and padded to at least `nameLength` characters. Gives the folder.
    QString addManyPhotos(int count, int nameLength = 0);

    std::shared_ptr<FixedPanel> panel = std::make_shared<FixedPanel>();
    std::unique_ptr<AppState> state;
    int windowShown = 0;
};
