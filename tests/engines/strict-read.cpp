// The strict readers of the engine tests as a command, for the scripts that check what the real
// application wrote: prints every complaint, one a line, and exits 1 when there is one.
// Usage: kestrava-strict-read FILE…
#include "StrictReaders.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    const QCoreApplication app(argc, argv);
    const QStringList paths = QCoreApplication::arguments().mid(1);
    if (paths.isEmpty()) {
        std::fputs("usage: kestrava-strict-read FILE...\n", stderr);
        return 2;
    }
    const QStringList complaints = StrictReaders::complaints(paths);
    for (const QString &complaint : complaints) {
        std::fprintf(stderr, "%s\n", qPrintable(complaint));
    }
    return complaints.isEmpty() ? 0 : 1;
}
