#pragma once

#include <QStringList>

// Shows files to the user in the desktop's file viewer. The session reveals a run's outputs
// through this seam, so tests can stand in for the desktop and nothing is ever opened for them.
class FileViewer
{
public:
    virtual ~FileViewer();

    // Opens the file viewer with the files selected. Returns at once; where the desktop cannot
    // select files, the folder of the first one is opened instead.
    virtual void showItems(const QStringList &paths) = 0;
};

// The freedesktop file manager interface (org.freedesktop.FileManager1.ShowItems on the session
// bus); without that service, or without a bus, the first file's folder is opened through the
// desktop's URL handler. Nothing is opened in a process without a GUI application object.
class DesktopFileViewer final : public FileViewer
{
public:
    void showItems(const QStringList &paths) override;
};
