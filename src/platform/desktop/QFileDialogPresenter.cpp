#include "QFileDialogPresenter.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <memory>

namespace {

// The name of the label that carries the panel's message, so it is added only once.
const QString kMessageLabelName = QStringLiteral("kestravaPanelMessage");

// The built-in dialog has no place for a message; put it above the file list. A native dialog
// has no layout of ours, so it shows the title alone.
void showMessage(QFileDialog &dialog, const QString &message)
{
    dialog.setToolTip(message);
    dialog.setAccessibleDescription(message);
    auto *grid = qobject_cast<QGridLayout *>(dialog.layout());
    if (!grid || message.isEmpty() || dialog.findChild<QLabel *>(kMessageLabelName)) {
        return;
    }
    auto *label = new QLabel(message, &dialog);
    label->setObjectName(kMessageLabelName);
    label->setWordWrap(true);
    // A row below the dialog's own controls leaves them where they are.
    grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
}

// A panel's words in the window's language: the translations the window installed in the
// application, or the English where there is none. Panels say no counts.
QString said(const Phrase &phrase)
{
    static const Phrase::Language installed{
        [](const char *context, const char *source, int count) {
            const QString translated = QCoreApplication::translate(context, source, nullptr, count);
            return translated == QString::fromUtf8(source) ? QString() : translated;
        },
        {},
        {},
    };
    return phrase.said(installed);
}

} // namespace

void QFileDialogPresenter::configure(QFileDialog &dialog, const PanelRequest &request)
{
    dialog.setWindowTitle(said(request.title));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::Accept, said(request.prompt));
    dialog.setDirectory(QDir::homePath());
    if (request.canChooseDirectories && !request.canChooseFiles) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    } else if (request.allowsMultipleSelection) {
        // The dialog cannot offer files and folders in one selection; folders can still be
        // dropped on the window.
        dialog.setFileMode(QFileDialog::ExistingFiles);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // A panel that may not create folders should not rename or delete anything either.
    dialog.setOption(QFileDialog::ReadOnly, !request.canCreateDirectories);
    if (!request.allowedExtensions.isEmpty()) {
        QStringList patterns;
        for (const QString &extension : request.allowedExtensions) {
            patterns.append(QStringLiteral("*.") + extension);
        }
        const QString joined = patterns.join(QLatin1Char(' '));
        QStringList filters{request.filterName.isEmpty() ? joined
                                                         : said(request.filterName) + QStringLiteral(" (") +
                                                               joined + QLatin1Char(')')};
        if (request.offersAllFiles) {
            //: The file panel's filter that shows every file.
            filters.append(said(Phrase::text("FilePanel", QT_TRANSLATE_NOOP("FilePanel", "All files"))) +
                           QStringLiteral(" (*)"));
        }
        // Set through the dialog, so a portal or native dialog receives the same filters.
        dialog.setNameFilters(filters);
    }
    showMessage(dialog, said(request.message));
}

QCoro::Task<std::optional<QStringList>> QFileDialogPresenter::present(PanelRequest request)
{
    auto dialog = std::make_unique<QFileDialog>();
    dialog->setModal(false);
    configure(*dialog, request);
    dialog->show();
    const int result = co_await qCoro(dialog.get(), &QFileDialog::finished);
    if (result != QDialog::Accepted) {
        co_return std::nullopt;
    }
    QStringList chosen;
    for (const QString &file : dialog->selectedFiles()) {
        chosen.append(QDir::cleanPath(QFileInfo(file).absoluteFilePath()));
    }
    co_return chosen;
}
