#pragma once

#include "Phrase.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// How one open panel is set up.
// The words are phrases, which the presenter says in the window's language.
struct PanelRequest
{
    Phrase title;
    Phrase message;
    Phrase prompt;
    bool canChooseFiles = false;
    bool canChooseDirectories = false;
    bool allowsMultipleSelection = false;
    bool canCreateDirectories = false;
    // Lower-case extensions the panel is restricted to; empty means any file.
    QStringList allowedExtensions;
    // The name the panel gives that restriction in its list of filters (empty: the patterns
    // alone), and whether the list also offers "All files" to lift it.
    Phrase filterName;
    bool offersAllFiles = false;
};

// Shows an open panel and waits for the user. The desktop presenter uses QFileDialog; tests
// replace it.
class PanelPresenter
{
public:
    virtual ~PanelPresenter() = default;
    // The chosen absolute paths, or none when the user cancelled.
    virtual QCoro::Task<std::optional<QStringList>> present(PanelRequest request) = 0;
};

// The presenter of a process without a window (the command line): every panel is answered at
// once as if the person had cancelled it.
class NoPanelPresenter final : public PanelPresenter
{
public:
    QCoro::Task<std::optional<QStringList>> present(PanelRequest request) override;
};

// The application's open panels, one at a time.
class FolderPicker
{
public:
    explicit FolderPicker(std::shared_ptr<PanelPresenter> presenter);

    QCoro::Task<std::optional<QString>> pickOutput();
    QCoro::Task<std::optional<QString>> pickSourceFolder();
    QCoro::Task<std::optional<QString>> pickSubtitle();
    QCoro::Task<QStringList> pickMedia();
    // The folder variant of the media panel: desktop dialogs cannot offer files and folders in
    // one selection, so "Add Folder…" has a panel of its own.
    QCoro::Task<QStringList> pickMediaFolder();

    // True while any panel of the process is open.
    static bool isPresenting();

    static PanelRequest outputRequest();
    static PanelRequest sourceFolderRequest();
    static PanelRequest subtitleRequest();
    static PanelRequest mediaRequest();
    static PanelRequest mediaFolderRequest();

private:
    std::shared_ptr<PanelPresenter> m_presenter;
};
