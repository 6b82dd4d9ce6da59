// Grants folders to the assistant in the preferences of whatever XDG_CONFIG_HOME is set, exactly
// as the settings window's grant does, so that an end-to-end test can grant its fixture folder
// before it starts the application. Exits 1 when a folder could not be granted.
// Usage: kestrava-e2e-grant-folder DIR…
#include "SourceAccessStore.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    const QCoreApplication app(argc, argv);
    SourceAccessStore store;
    for (const QString &folder : QCoreApplication::arguments().mid(1)) {
        if (!store.grant(folder)) {
            std::fprintf(stderr, "could not grant %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
