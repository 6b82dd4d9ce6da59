// Writes the desktop entry from its template at build time, filling in the MIME types of every
// photo, video and PDF extension the list accepts, so "Open With" offers the application for
// exactly what it can take. Usage: kestrava-desktop-entry TEMPLATE OUTPUT
#include "MediaKind.h"

#include <QCoreApplication>
#include <QFile>
#include <QMimeDatabase>
#include <QSaveFile>
#include <cstdio>

namespace {

// The MIME types whose file-name patterns match the extensions, in the lists' order; an
// extension the MIME database cannot name makes the build fail, since "Open With" would never
// offer the application for it.
std::optional<QStringList> mimeTypes()
{
    const QMimeDatabase database;
    QStringList types;
    for (const QStringList *extensions :
         {&MediaClassifier::photoExtensions(), &MediaClassifier::videoExtensions(),
          &MediaClassifier::pdfExtensions()}) {
        for (const QString &extension : *extensions) {
            const QList<QMimeType> matches = database.mimeTypesForFileName(QStringLiteral("x.") + extension);
            if (matches.isEmpty()) {
                std::fprintf(stderr, "kestrava-desktop-entry: no MIME type is known for \".%s\"\n",
                             qPrintable(extension));
                return std::nullopt;
            }
            for (const QMimeType &type : matches) {
                if (!types.contains(type.name())) {
                    types.append(type.name());
                }
            }
        }
    }
    return types;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: kestrava-desktop-entry TEMPLATE OUTPUT\n", stderr);
        return 2;
    }
    QFile input(arguments.at(1));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "kestrava-desktop-entry: cannot read %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    const std::optional<QStringList> types = mimeTypes();
    if (!types) {
        return 1;
    }
    QByteArray entry = input.readAll();
    entry.replace("@KESTRAVA_MIME_TYPES@", (types->join(QLatin1Char(';')) + QLatin1Char(';')).toUtf8());
    QSaveFile output(arguments.at(2));
    if (!output.open(QIODevice::WriteOnly) || output.write(entry) != entry.size() || !output.commit()) {
        std::fprintf(stderr, "kestrava-desktop-entry: cannot write %s\n", qPrintable(arguments.at(2)));
        return 1;
    }
    return 0;
}
