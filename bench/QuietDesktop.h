#pragma once

#include "FileViewer.h"
#include "FolderPicker.h"

// Stand-ins for the desktop in benchmarks that run the application's work without a window: no
// panel ever opens and nothing is shown in the file viewer.
class NoPanel : public PanelPresenter
{
public:
    QCoro::Task<std::optional<QStringList>> present(PanelRequest) override { co_return std::nullopt; }
};

class NoViewer : public FileViewer
{
public:
    void showItems(const QStringList &) override {}
};
