#include "OutputNaming.h"

#include "ConversionError.h"

#include <QDir>
#include <QFileInfo>

namespace OutputNaming {

namespace {

qsizetype extensionDot(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot <= 0 || dot == fileName.size() - 1) {
        return -1;
    }
    return dot;
}

// Any directory entry counts as taken, a dangling symbolic link included, so an output is never
// written through a link someone left at that name.
bool entryExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

ConversionError leavingFolder(const QString &name)
{
    //: %1 is a file name an assistant asked for.
    return ConversionError::encodeFailed(
        Phrase::text("ConversionError",
                     QT_TRANSLATE_NOOP("ConversionError", "The name “%1” would leave its folder."))
            .arg(name));
}

QString lastComponent(const QString &displayPath)
{
    return displayPath.mid(displayPath.lastIndexOf(u'/') + 1);
}

} // namespace

QString pathExtension(const QString &fileName)
{
    const qsizetype dot = extensionDot(fileName);
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

QString deletingPathExtension(const QString &fileName)
{
    const qsizetype dot = extensionDot(fileName);
    return dot < 0 ? fileName : fileName.left(dot);
}

QString sanitizedBaseName(const QString &name)
{
    QString base = name.trimmed();
    qsizetype dots = 0;
    while (dots < base.size() && base.at(dots) == u'.') {
        ++dots;
    }
    base.remove(0, dots);
    return base.isEmpty() ? QStringLiteral("converted") : base;
}

QString destinationFolderPath(const MediaItem &item, const std::optional<QString> &destinationRoot)
{
    if (!destinationRoot) {
        return QFileInfo(item.url).absolutePath();
    }
    const qsizetype slash = item.displayPath.lastIndexOf(u'/');
    const QString relative = slash < 0 ? QString() : item.displayPath.left(slash);
    return relative.isEmpty() ? QDir::cleanPath(*destinationRoot)
                              : QDir::cleanPath(*destinationRoot + u'/' + relative);
}

QString destinationFolder(const MediaItem &item, const std::optional<QString> &destinationRoot)
{
    const QString folder = destinationFolderPath(item, destinationRoot);
    QDir().mkpath(folder);
    return folder;
}

QString outputBaseName(const MediaItem &item)
{
    const QString fileName = item.displayPath.mid(item.displayPath.lastIndexOf(u'/') + 1);
    return sanitizedBaseName(deletingPathExtension(fileName));
}

bool isTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString firstOutputPath(const QString &folder, const QString &preferredName, const QString &original)
{
    const QString preferred = QDir::cleanPath(folder + u'/' + preferredName);
    if (preferred != QDir::cleanPath(original)) {
        return preferred;
    }
    const QString extension = pathExtension(preferredName);
    const QString numbered = deletingPathExtension(preferredName) + QStringLiteral("-1") +
                             (extension.isEmpty() ? QString() : u'.' + extension);
    return QDir::cleanPath(folder + u'/' + numbered);
}

bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(u'/') && !name.contains(QChar(0));
}

QString uniqueURL(const QString &folder, const QString &preferredName, const QSet<QString> &reserved)
{
    // A name with a separator or a "." / ".." of its own would put the output somewhere else,
    // possibly creating folders on the way; it is refused before anything is looked up.
    const QString cleanFolder = QDir::cleanPath(folder);
    if (!isPlainName(preferredName)) {
        throw leavingFolder(preferredName);
    }
    // Joined as text rather than with QDir::filePath, which would take a name that looks absolute
    // as the whole path and leave the folder.
    const auto inFolder = [&](const QString &name) {
        const QString path = QDir::cleanPath(cleanFolder + u'/' + name);
        // Belt and braces: whatever the name, the result must sit directly in the folder.
        if (QFileInfo(path).path() != cleanFolder) {
            throw leavingFolder(name);
        }
        return path;
    };
    const auto isFree = [&](const QString &path) { return !reserved.contains(path) && !entryExists(path); };
    const QString preferred = inFolder(preferredName);
    if (isFree(preferred)) {
        return preferred;
    }
    const QString base = deletingPathExtension(preferredName);
    const QString extension = pathExtension(preferredName);
    const QString suffix = extension.isEmpty() ? QString() : u'.' + extension;
    for (qint64 n = 1;; ++n) {
        const QString candidate = inFolder(base + u'-' + QString::number(n) + suffix);
        if (isFree(candidate)) {
            return candidate;
        }
    }
}

QStringList pageOutputURLs(const MediaItem &item, OutputFormat format, int pageCount,
                           const std::optional<QString> &destinationRoot)
{
    const QString base = sanitizedBaseName(deletingPathExtension(lastComponent(item.displayPath)));
    const QString folder = destinationFolder(item, destinationRoot);
    const QString extension = u'.' + format.fileExtension();
    if (pageCount <= 1) {
        return {uniqueURL(folder, base + extension)};
    }
    QStringList urls;
    QSet<QString> chosen;
    for (int page = 1; page <= pageCount; ++page) {
        const QString url = uniqueURL(folder, base + u'-' + QString::number(page) + extension, chosen);
        chosen.insert(url);
        urls.append(url);
    }
    return urls;
}

} // namespace OutputNaming
