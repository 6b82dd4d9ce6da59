#pragma once

#include "FolderPicker.h"

class QFileDialog;

// Shows each panel as a free-standing QFileDialog (the desktop portal's own dialog where there
// is one), not modal to any window, and resumes the waiting task when the user closes it.
class QFileDialogPresenter : public PanelPresenter
{
public:
    QCoro::Task<std::optional<QStringList>> present(PanelRequest request) override;

    // Sets up a dialog for a request; kept apart so the set-up can be checked without showing it.
    static void configure(QFileDialog &dialog, const PanelRequest &request);
};
