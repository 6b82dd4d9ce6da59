/*
 * Asks the user for files or folders through a presenter and hands back the chosen paths. The
 * request builders only describe a panel; the pick methods pass such a description to presentOnce,
 * which refuses while another panel is open, waits for the presenter and returns its answer.
 * Single picks go through pickOne, which reduces the list to one path, while media picks keep the
 * whole list. The presenting flag is shared by the whole process, so two pickers also exclude each
 * other.
 */
#include "FolderPicker.h"

#include "MediaKind.h"

namespace {

// Process-wide: only one panel of the application is open at a time. Touched on the main
// thread only.
bool g_isPresenting = false;

// Holds the presenting flag for as long as a panel is up, and clears it on every way out.
class PresentingScope
{
public:
    PresentingScope() { g_isPresenting = true; }
    ~PresentingScope() { g_isPresenting = false; }
    // A copy would clear the flag in its own destructor while the panel of the first scope is
    // still up.
    PresentingScope(const PresentingScope &) = delete;
    PresentingScope &operator=(const PresentingScope &) = delete;
};

// Takes the presenter by value so that the suspended coroutine owns a share of it; a reference
// could dangle if the picker went away while the panel is open. A refused request gives none,
// exactly like a cancelled panel, so callers cannot tell the two apart.
QCoro::Task<std::optional<QStringList>> presentOnce(std::shared_ptr<PanelPresenter> presenter,
                                                    PanelRequest request)
{
    if (g_isPresenting || !presenter) {
        co_return std::nullopt;
    }
    // Nothing suspends between the check above and this line, so no second request on the main
    // thread can slip in between. The scope lives in the coroutine's frame and holds the flag
    // across the wait, also when the presenter throws.
    PresentingScope scope;
    co_return co_await presenter->present(std::move(request));
}

// An accepted panel with an empty list counts as cancelled, which keeps first() from being called
// on an empty list.
QCoro::Task<std::optional<QString>> pickOne(std::shared_ptr<PanelPresenter> presenter, PanelRequest request)
{
    const std::optional<QStringList> chosen = co_await presentOnce(std::move(presenter), std::move(request));
    if (!chosen || chosen->isEmpty()) {
        co_return std::nullopt;
    }
    co_return chosen->first();
}

} // namespace

QCoro::Task<std::optional<QStringList>> NoPanelPresenter::present(PanelRequest)
{
    co_return std::nullopt;
}

FolderPicker::FolderPicker(std::shared_ptr<PanelPresenter> presenter)
    : m_presenter(std::move(presenter))
{}

bool FolderPicker::isPresenting()
{
    return g_isPresenting;
}

PanelRequest FolderPicker::outputRequest()
{
    PanelRequest request;
    request.title = Phrase::text("FilePanel", QT_TRANSLATE_NOOP("FilePanel", "Output Folder"));
    request.message =
        Phrase::text("FilePanel", QT_TRANSLATE_NOOP("FilePanel", "Choose a folder for converted files."));
    request.prompt = Phrase::text("FilePanel", QT_TRANSLATE_NOOP("FilePanel", "Choose"));
    request.canChooseDirectories = true;
    request.canCreateDirectories = true;
    return request;
}

// Leaves canCreateDirectories off, which QFileDialogPresenter turns into a read-only dialog;
// outputRequest sets it, so there the user can make a new folder.
PanelRequest FolderPicker::sourceFolderRequest()
{
    PanelRequest request;
    request.title = Phrase::text("FilePanel", QT_TRANSLATE_NOOP("FilePanel", "Grant Folder"));
    request.message = Phrase::text(
        "FilePanel",
        QT_TRANSLATE_NOOP("FilePanel", "Choose a folder an assistant on this computer may read."));
    request.prompt = Phrase::text("FilePanel", QT_TRANSLATE_NOOP("FilePanel", "Grant"));
    request.canChooseDirectories = true;
    return request;
}

// With no filter name set, QFileDialogPresenter shows the bare patterns joined by spaces, and
// without offersAllFiles the restriction cannot be lifted.
PanelRequest FolderPicker::subtitleRequest()
{
    PanelRequest request;
    request.title = Phrase::text("FilePanel", QT_TRANSLATE_NOOP("FilePanel", "Add Subtitle"));
    request.message = Phrase::text("FilePanel", QT_TRANSLATE_NOOP("FilePanel", "Choose a subtitle file."));
    request.prompt = Phrase::text("FilePanel", QT_TRANSLATE_NOOP("FilePanel", "Add"));
    request.canChooseFiles = true;
    request.allowedExtensions = SubtitleFile::extensions();
    return request;
}

PanelRequest FolderPicker::mediaRequest()
{
    PanelRequest request;
    request.title = Phrase::text("FilePanel", QT_TRANSLATE_NOOP("FilePanel", "Add Media"));
    request.message = Phrase::text(
        "FilePanel", QT_TRANSLATE_NOOP("FilePanel", "Drop in photos, videos, PDFs, or folders."));
    request.prompt = Phrase::text("FilePanel", QT_TRANSLATE_NOOP("FilePanel", "Add"));
    request.canChooseFiles = true;
    // QFileDialogPresenter picks its folder mode only when files are not allowed, so with both
    // flags set this panel selects existing files.
    request.canChooseDirectories = true;
    request.allowsMultipleSelection = true;
    // The panel lists what the list accepts; "All files" stays for a photo with an unusual
    // extension, which intake then explains.
    request.allowedExtensions = MediaClassifier::photoExtensions() + MediaClassifier::videoExtensions() +
                                MediaClassifier::pdfExtensions();
    request.filterName = Phrase::text("FilePanel", QT_TRANSLATE_NOOP("FilePanel", "Photos, videos and PDFs"));
    request.offersAllFiles = true;
    return request;
}

PanelRequest FolderPicker::mediaFolderRequest()
{
    PanelRequest request;
    request.title = Phrase::text("FilePanel", QT_TRANSLATE_NOOP("FilePanel", "Add Folder"));
    request.message = Phrase::text(
        "FilePanel", QT_TRANSLATE_NOOP("FilePanel", "Choose a folder of photos, videos, or PDFs."));
    request.prompt = Phrase::text("FilePanel", QT_TRANSLATE_NOOP("FilePanel", "Add"));
    request.canChooseDirectories = true;
    return request;
}

// Not a coroutine itself: it copies the shared presenter into pickOne's task, which then no longer
// depends on this picker.
QCoro::Task<std::optional<QString>> FolderPicker::pickOutput()
{
    return pickOne(m_presenter, outputRequest());
}

QCoro::Task<std::optional<QString>> FolderPicker::pickSourceFolder()
{
    return pickOne(m_presenter, sourceFolderRequest());
}

QCoro::Task<std::optional<QString>> FolderPicker::pickSubtitle()
{
    return pickOne(m_presenter, subtitleRequest());
}

// Cancelled, refused and empty all become an empty list, so callers need only one check. No member
// is used after the wait.
QCoro::Task<QStringList> FolderPicker::pickMedia()
{
    std::optional<QStringList> chosen = co_await presentOnce(m_presenter, mediaRequest());
    co_return chosen.value_or(QStringList{});
}

QCoro::Task<QStringList> FolderPicker::pickMediaFolder()
{
    std::optional<QStringList> chosen = co_await presentOnce(m_presenter, mediaFolderRequest());
    co_return chosen.value_or(QStringList{});
}
