#include "FileScanner.h"

#include "SecurityScope.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace FileScanner {

const QStringList &ignoredNames()
{
    static const QStringList names{QStringLiteral(".ds_store"), QStringLiteral("thumbs.db"),
                                   QStringLiteral("desktop.ini"), QStringLiteral(".localized")};
    return names;
}

namespace {

// The walk compares names as the raw bytes the directory listing gives; the tables are ASCII, so
// lower-casing ASCII letters alone is enough to match them.
QByteArray asciiLower(QByteArrayView bytes)
{
    QByteArray lowered(bytes.data(), bytes.size());
    for (char &c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lowered;
}

// The lower-cased text after the last "." of a name, empty for none and for names such as
// ".profile" that are all name.
QByteArray extensionOf(QByteArrayView name)
{
    const qsizetype dot = name.lastIndexOf('.');
    if (dot <= 0 || dot == name.size() - 1) {
        return {};
    }
    return asciiLower(name.sliced(dot + 1));
}

QSet<QByteArray> latin1Set(const QStringList &list)
{
    QSet<QByteArray> set;
    for (const QString &entry : list) {
        set.insert(entry.toLatin1());
    }
    return set;
}

const QSet<QByteArray> &ignoredNameBytes()
{
    static const QSet<QByteArray> set = latin1Set(ignoredNames());
    return set;
}

const QSet<QByteArray> &subtitleExtensionBytes()
{
    static const QSet<QByteArray> set = latin1Set(SubtitleFile::extensions());
    return set;
}

// The classifier's tables keyed by raw extension bytes, so the walk classifies a name without
// building a file-info object for it.
const QHash<QByteArray, MediaKind> &kindByExtension()
{
    static const QHash<QByteArray, MediaKind> table = [] {
        QHash<QByteArray, MediaKind> built;
        const std::pair<const QStringList *, MediaKind> groups[] = {
            {&MediaClassifier::pdfExtensions(), MediaKind::pdf},
            {&MediaClassifier::videoExtensions(), MediaKind::video},
            {&MediaClassifier::photoExtensions(), MediaKind::photo},
        };
        // Later groups win, so an extension in two tables keeps the classifier's first choice.
        for (const auto &[extensions, kind] : groups) {
            for (const QString &extension : *extensions) {
                built.insert(extension.toLatin1(), kind);
            }
        }
        return built;
    }();
    return table;
}

struct ListedEntry
{
    QByteArray name;
    unsigned char type = DT_UNKNOWN;
};

// One directory's identity, so a folder reached a second time through a symbolic link is not
// walked again.
struct DirectoryIdentity
{
    dev_t device;
    ino_t inode;
    friend bool operator==(const DirectoryIdentity &, const DirectoryIdentity &) = default;
    friend size_t qHash(const DirectoryIdentity &identity, size_t seed = 0)
    {
        return qHashMulti(seed, static_cast<quint64>(identity.device), static_cast<quint64>(identity.inode));
    }
};

// Closes a directory stream on every way out of a folder's walk.
class DirectoryStream
{
public:
    explicit DirectoryStream(DIR *stream)
        : m_stream(stream)
    {}
    ~DirectoryStream() { closedir(m_stream); }
    DirectoryStream(const DirectoryStream &) = delete;
    DirectoryStream &operator=(const DirectoryStream &) = delete;
    int fd() const { return dirfd(m_stream); }
    DIR *get() const { return m_stream; }

private:
    DIR *m_stream;
};

// The state of one scan. Names are handled as the bytes the listing gives and are decoded only
// for the files that become records; every file-system call is relative to the already open
// parent folder, which spares the kernel a full path lookup per entry.
class Walker
{
public:
    explicit Walker(std::optional<MediaKind> existingKind)
        : m_kind(existingKind)
    {}

    void walkRoot(const QString &path)
    {
        const QByteArray fullPath = QFile::encodeName(path);
        const qsizetype slash = fullPath.lastIndexOf('/');
        const QByteArray name = fullPath.mid(slash + 1);
        walk(AT_FDCWD, fullPath.constData(), fullPath, name, QString(), true, 0, DT_UNKNOWN);
    }

    ScanResult finish()
    {
        ScanResult result;
        result.items = std::move(m_items);
        result.ignoredCount = m_ignoredCount;
        result.skippedOtherKind = m_otherKindCount;
        result.skippedCounts = std::move(m_perKindCounts);
        result.kind = m_kind;
        return result;
    }

private:
    void walk(int parentFd, const char *atName, const QByteArray &fullPath, const QByteArray &name,
              const QString &prefix, bool isRoot, int depth, unsigned char listedType)
    {
        if (depth > kMaxDepth) {
            return;
        }
        const qsizetype visitedBefore = m_visitedPaths.size();
        m_visitedPaths.insert(fullPath);
        if (m_visitedPaths.size() == visitedBefore) {
            return;
        }
        if (name.startsWith("._") || ignoredNameBytes().contains(asciiLower(name))) {
            return;
        }

        // The listing's type is trusted for plain files and folders; links and file systems
        // that report no type are asked, following the link.
        struct stat status;
        bool haveStatus = false;
        bool isDirectory = listedType == DT_DIR;
        if (listedType != DT_DIR && listedType != DT_REG) {
            if (fstatat(parentFd, atName, &status, 0) != 0) {
                return;
            }
            haveStatus = true;
            isDirectory = S_ISDIR(status.st_mode);
        }

        if (isDirectory) {
            walkDirectory(parentFd, atName, fullPath, name, prefix, isRoot, depth);
        } else {
            takeFile(parentFd, atName, fullPath, name, prefix, haveStatus ? &status : nullptr);
        }
    }

    void walkDirectory(int parentFd, const char *atName, const QByteArray &fullPath, const QByteArray &name,
                       const QString &prefix, bool isRoot, int depth)
    {
        const int fd = openat(parentFd, atName, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            return;
        }
        struct stat status;
        if (fstat(fd, &status) == 0) {
            const qsizetype before = m_visitedDirectories.size();
            m_visitedDirectories.insert(DirectoryIdentity{status.st_dev, status.st_ino});
            if (m_visitedDirectories.size() == before) {
                close(fd);
                return;
            }
        }
        DIR *opened = fdopendir(fd);
        if (!opened) {
            close(fd);
            return;
        }
        const DirectoryStream stream(opened);

        std::vector<ListedEntry> entries;
        while (const dirent *entry = readdir(stream.get())) {
            // Hidden names, and with them "." and "..", are not listed.
            if (entry->d_name[0] == '.') {
                continue;
            }
            entries.push_back(ListedEntry{QByteArray(entry->d_name), entry->d_type});
        }
        // Listings come in no particular order; a fixed one makes the first accepted file, which
        // decides a new session's kind, the same on every drop of the same folder.
        std::sort(entries.begin(), entries.end(),
                  [](const ListedEntry &a, const ListedEntry &b) { return a.name < b.name; });

        QString childPrefix;
        if (!isRoot) {
            const QString decodedName = QFile::decodeName(name);
            childPrefix = prefix.isEmpty() ? decodedName : prefix + u'/' + decodedName;
        }
        const QByteArray pathStem = fullPath.endsWith('/') ? fullPath : fullPath + '/';
        for (const ListedEntry &entry : entries) {
            walk(stream.fd(), entry.name.constData(), pathStem + entry.name, entry.name, childPrefix, false,
                 depth + 1, entry.type);
        }
    }

    void takeFile(int parentFd, const char *atName, const QByteArray &fullPath, const QByteArray &name,
                  const QString &prefix, const struct stat *knownStatus)
    {
        const QByteArray extension = extensionOf(name);
        const auto found = kindByExtension().constFind(extension);
        if (found == kindByExtension().constEnd()) {
            if (!subtitleExtensionBytes().contains(extension)) {
                ++m_ignoredCount;
            }
            return;
        }
        const MediaKind kind = found.value();
        if (m_kind && *m_kind != kind) {
            ++m_otherKindCount;
            ++m_perKindCounts[kind];
            return;
        }

        qint64 size = 0;
        if (knownStatus) {
            size = knownStatus->st_size;
        } else {
            struct stat status;
            if (fstatat(parentFd, atName, &status, 0) == 0) {
                size = status.st_size;
            } else if (errno == ENOENT || errno == ENOTDIR) {
                // Gone since the listing: passed over like a file that never existed.
                return;
            }
        }
        if (!m_kind) {
            m_kind = kind;
        }

        const QString decodedName = QFile::decodeName(name);
        MediaItem item;
        item.url = QFile::decodeName(fullPath);
        item.displayPath = prefix.isEmpty() ? decodedName : prefix + u'/' + decodedName;
        item.kind = kind;
        item.originalBytes = size;
        m_items.push_back(std::move(item));
    }

    std::optional<MediaKind> m_kind;
    QList<MediaItem> m_items;
    int m_ignoredCount = 0;
    int m_otherKindCount = 0;
    QHash<MediaKind, int> m_perKindCounts;
    QSet<QByteArray> m_visitedPaths;
    QSet<DirectoryIdentity> m_visitedDirectories;
};

// The file viewer's collation. Qt's collator ignores numeric mode under the C and POSIX locales
// (it would put img10 before img2), so those fall back to English collation.
QCollator finderCollator()
{
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C) {
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    }
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

QString standardizedPath(const QString &path)
{
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

} // namespace

ScanResult scanSync(const QStringList &paths, std::optional<MediaKind> existingKind)
{
    Walker walker(existingKind);
    for (const QString &given : paths) {
        if (given.isEmpty()) {
            continue;
        }
        const QString path = standardizedPath(given);
        const bool accessing = SecurityScope::startAccessing(path);
        walker.walkRoot(path);
        if (accessing) {
            SecurityScope::stopAccessing(path);
        }
    }
    ScanResult result = walker.finish();
    sortInFinderOrder(result.items);
    return result;
}

QCoro::Task<ScanResult> scan(QStringList paths, std::optional<MediaKind> existingKind)
{
    co_return co_await QtConcurrent::run(&scanSync, std::move(paths), existingKind);
}

void sortInFinderOrder(QList<MediaItem> &items)
{
    const QCollator collator = finderCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(items.size());
    for (const MediaItem &item : std::as_const(items)) {
        keys.push_back(collator.sortKey(item.displayPath));
    }
    std::vector<qsizetype> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&keys](qsizetype a, qsizetype b) { return keys[a].compare(keys[b]) < 0; });

    QList<MediaItem> sorted;
    sorted.reserve(items.size());
    for (const qsizetype index : order) {
        sorted.push_back(std::move(items[index]));
    }
    items = std::move(sorted);
}

} // namespace FileScanner
