#include "FileScanner.h"

#include "ConversionError.h"
#include "SecurityScope.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <numeric>
#include <string>
#include <string_view>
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

// The walk compares names as the raw bytes the listing gives. The tables are ASCII, so an
// ASCII case-insensitive comparison matches exactly what lower-casing the name would.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && qstrnicmp(a.data(), b.data(), a.size()) == 0;
}

std::vector<std::string> asciiTable(const QStringList &list)
{
    std::vector<std::string> table;
    for (const QString &entry : list) {
        table.push_back(entry.toStdString());
    }
    return table;
}

bool inTable(const std::vector<std::string> &table, std::string_view text)
{
    return std::any_of(table.cbegin(), table.cend(),
                       [text](const std::string &entry) { return equalsIgnoringAsciiCase(entry, text); });
}

bool isIgnoredName(std::string_view name)
{
    static const std::vector<std::string> table = asciiTable(ignoredNames());
    return inTable(table, name);
}

bool isSubtitleExtension(std::string_view extension)
{
    static const std::vector<std::string> table = asciiTable(SubtitleFile::extensions());
    return inTable(table, extension);
}

// The classifier's tables in its order (photo, video, PDF), searched without building a
// file-info object or a lower-cased copy for every listed name.
std::optional<MediaKind> kindForExtension(std::string_view extension)
{
    static const std::vector<std::pair<std::vector<std::string>, MediaKind>> groups{
        {asciiTable(MediaClassifier::photoExtensions()), MediaKind::photo},
        {asciiTable(MediaClassifier::videoExtensions()), MediaKind::video},
        {asciiTable(MediaClassifier::pdfExtensions()), MediaKind::pdf},
    };
    if (extension.empty()) {
        return std::nullopt;
    }
    for (const auto &[extensions, kind] : groups) {
        if (inTable(extensions, extension)) {
            return kind;
        }
    }
    return std::nullopt;
}

// The text after the last "." of a name, empty for none and for names such as ".profile" that
// are all name.
std::string_view extensionOf(std::string_view name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot == name.size() - 1) {
        return {};
    }
    return name.substr(dot + 1);
}

// Paths are carried as text from here on, and text holds only what UTF-8 can say: a name in
// another encoding (Latin-1 from an old camera or share) would come back as other bytes, naming
// a file that does not exist.
bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

QString decoded(std::string_view bytes)
{
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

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

// A folder's listing: the names in one buffer, so a folder of thousands of files costs a few
// allocations rather than one per name.
class Listing
{
public:
    struct Entry
    {
        size_t offset;
        size_t length;
        unsigned char type;
    };

    void add(const char *name, unsigned char type)
    {
        const size_t length = std::strlen(name);
        m_entries.push_back(Entry{m_names.size(), length, type});
        m_names.append(name, length + 1);
    }
    std::string_view name(const Entry &entry) const { return {m_names.data() + entry.offset, entry.length}; }
    // A name as the C string that the *at calls take.
    const char *cName(const Entry &entry) const { return m_names.data() + entry.offset; }
    // Listings come in no particular order; a fixed one makes the first accepted file, which
    // decides a new session's kind, the same on every drop of the same folder.
    void sortByName()
    {
        std::sort(m_entries.begin(), m_entries.end(),
                  [this](const Entry &a, const Entry &b) { return name(a) < name(b); });
    }
    const std::vector<Entry> &entries() const { return m_entries; }

private:
    std::string m_names;
    std::vector<Entry> m_entries;
};

// A file accepted by the walk, before it becomes a record.
struct FoundFile
{
    QString url;
    QString displayPath;
    MediaKind kind;
    qint64 size;
    // A FIFO, socket or device under a media name: listed so the person sees it was refused, and
    // never opened.
    bool isRegular;
};

// Where one entry of the walk sits: its parent folder (open, for the *at calls), the parent's
// path with a trailing "/", and its own name.
struct Place
{
    int parentFd;
    const char *atName;
    const QByteArray &parentStem;
    std::string_view name;

    QByteArray fullPath() const
    {
        QByteArray path = parentStem;
        path.append(name.data(), static_cast<qsizetype>(name.size()));
        return path;
    }
};

// The state of one scan. Names stay the bytes the listing gives and are decoded only for the
// files that become records; every file-system call is relative to the open parent folder.
class Walker
{
public:
    Walker(std::optional<MediaKind> existingKind, bool trackEveryPath,
           const std::optional<QStringList> &grants)
        : m_kind(existingKind)
        , m_trackEveryPath(trackEveryPath)
    {
        if (grants) {
            m_grants.emplace();
            for (const QString &grant : *grants) {
                QByteArray stem = QFile::encodeName(grant);
                if (!stem.endsWith('/')) {
                    stem.append('/');
                }
                m_grants->push_back(std::move(stem));
            }
        }
    }

    void walkRoot(const QString &path)
    {
        const QByteArray encoded = QFile::encodeName(path);
        // A dropped or given path arrives as text; a name that was not UTF-8 has already lost its
        // bytes to replacement characters and names nothing. Say so rather than pass it over.
        struct stat status;
        if (path.contains(QChar::ReplacementCharacter) && ::lstat(encoded.constData(), &status) != 0) {
            m_undecodable.append(path.section(u'/', -1));
            return;
        }
        const qsizetype slash = encoded.lastIndexOf('/');
        const QByteArray stem = encoded.left(slash + 1);
        const std::string_view name(encoded.constData() + slash + 1,
                                    static_cast<size_t>(encoded.size() - slash - 1));
        walk(Place{AT_FDCWD, encoded.constData(), stem, name}, QString(), true, 0, DT_UNKNOWN);
    }

    std::vector<FoundFile> &found() { return m_found; }

    ScanResult counts() const
    {
        ScanResult result;
        result.ignoredCount = m_ignoredCount;
        result.skippedOtherKind = m_otherKindCount;
        result.skippedCounts = m_perKindCounts;
        result.kind = m_kind;
        result.undecodableNames = m_undecodable;
        return result;
    }

private:
    void walk(const Place &place, const QString &prefix, bool isRoot, int depth, unsigned char listedType)
    {
        if (depth > kMaxDepth) {
            return;
        }
        // Paths under one dropped path are unique by construction, so the set is needed only
        // for the dropped paths themselves, or for everything when one lies inside another.
        if (isRoot || m_trackEveryPath) {
            const qsizetype before = m_visitedPaths.size();
            m_visitedPaths.insert(place.fullPath());
            if (m_visitedPaths.size() == before) {
                return;
            }
        }
        if (place.name.starts_with("._") || isIgnoredName(place.name)) {
            return;
        }

        // The listing's type is trusted for plain files and folders; links and file systems
        // that report no type are asked, following the link.
        struct stat status;
        bool haveStatus = false;
        bool isDirectory = listedType == DT_DIR;
        if (listedType != DT_DIR && listedType != DT_REG) {
            if (fstatat(place.parentFd, place.atName, &status, 0) != 0) {
                return;
            }
            haveStatus = true;
            isDirectory = S_ISDIR(status.st_mode);
        }

        if (isDirectory) {
            walkDirectory(place, prefix, isRoot, depth);
        } else {
            // A plain file listed in a folder already found inside the grants is inside too; a
            // link, or a file given directly, is resolved first.
            const bool placeVerified = !isRoot && listedType == DT_REG;
            takeFile(place, prefix, haveStatus ? &status : nullptr, placeVerified);
        }
    }

    void walkDirectory(const Place &place, const QString &prefix, bool isRoot, int depth)
    {
        const int fd = openat(place.parentFd, place.atName, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            return;
        }
        if (m_grants && !insideGrants(resolvedDirectory(fd))) {
            close(fd);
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

        Listing listing;
        while (const dirent *entry = readdir(stream.get())) {
            // Hidden names, and with them "." and "..", are not listed.
            if (entry->d_name[0] != '.') {
                listing.add(entry->d_name, entry->d_type);
            }
        }
        listing.sortByName();

        QString childPrefix;
        if (!isRoot) {
            const QString name = decoded(place.name);
            childPrefix = prefix.isEmpty() ? name : prefix + u'/' + name;
        }
        QByteArray stem = place.fullPath();
        if (!stem.endsWith('/')) {
            stem.append('/');
        }
        for (const Listing::Entry &entry : listing.entries()) {
            walk(Place{stream.fd(), listing.cName(entry), stem, listing.name(entry)}, childPrefix, false,
                 depth + 1, entry.type);
        }
    }

    // Where an open folder really is: the kernel's own record of it, so no link or rename
    // between the check and the listing can mislead.
    static QByteArray resolvedDirectory(int fd)
    {
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        std::vector<char> target(PATH_MAX + 1);
        const ssize_t length = readlink(link, target.data(), PATH_MAX);
        if (length <= 0) {
            return {};
        }
        return QByteArray(target.data(), length);
    }

    static QByteArray resolvedFile(const Place &place)
    {
        char *real = realpath(place.fullPath().constData(), nullptr);
        if (!real) {
            return {};
        }
        QByteArray path(real);
        std::free(real);
        return path;
    }

    bool insideGrants(const QByteArray &resolved) const
    {
        if (resolved.isEmpty()) {
            return false;
        }
        return std::any_of(m_grants->cbegin(), m_grants->cend(), [&resolved](const QByteArray &stem) {
            return resolved.startsWith(stem) || resolved + '/' == stem;
        });
    }

    void takeFile(const Place &place, const QString &prefix, const struct stat *knownStatus,
                  bool placeVerified)
    {
        const std::string_view extension = extensionOf(place.name);
        const std::optional<MediaKind> kind = kindForExtension(extension);
        if (!kind) {
            if (!isSubtitleExtension(extension)) {
                ++m_ignoredCount;
            }
            return;
        }
        if (m_kind && *m_kind != *kind) {
            ++m_otherKindCount;
            ++m_perKindCounts[*kind];
            return;
        }

        // The listing's DT_REG is trusted; any other type was asked for by the caller.
        qint64 size = 0;
        bool isRegular = true;
        if (knownStatus) {
            size = knownStatus->st_size;
            isRegular = S_ISREG(knownStatus->st_mode);
        } else {
            struct stat status;
            if (fstatat(place.parentFd, place.atName, &status, 0) == 0) {
                size = status.st_size;
                isRegular = S_ISREG(status.st_mode);
            } else if (errno == ENOENT || errno == ENOTDIR) {
                // Gone since the listing: passed over like a file that never existed.
                return;
            }
        }
        if (!isRegular) {
            size = 0;
        }
        if (m_grants && !placeVerified && !insideGrants(resolvedFile(place))) {
            return;
        }
        const QByteArray path = place.fullPath();
        if (!isValidUtf8(path)) {
            const QString name = decoded(place.name);
            m_undecodable.append(prefix.isEmpty() ? name : prefix + u'/' + name);
            return;
        }
        if (!m_kind) {
            m_kind = kind;
        }

        const QString name = decoded(place.name);
        m_found.push_back(FoundFile{QFile::decodeName(path), prefix.isEmpty() ? name : prefix + u'/' + name,
                                    *kind, size, isRegular});
    }

    std::optional<MediaKind> m_kind;
    bool m_trackEveryPath;
    // The granted folders' resolved paths, each ending in "/"; none when the walk is not limited.
    std::optional<std::vector<QByteArray>> m_grants;
    std::vector<FoundFile> m_found;
    int m_ignoredCount = 0;
    int m_otherKindCount = 0;
    QHash<MediaKind, int> m_perKindCounts;
    QStringList m_undecodable;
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

// The positions of the records in the file viewer's order of their display paths, stable.
template<typename Records>
std::vector<size_t> finderOrder(const Records &records)
{
    const QCollator collator = finderCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(records.size());
    for (const auto &record : records) {
        keys.push_back(collator.sortKey(record.displayPath));
    }
    std::vector<size_t> order(keys.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&keys](size_t a, size_t b) { return keys[a].compare(keys[b]) < 0; });
    return order;
}

QString standardizedPath(const QString &path)
{
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

// Whether one path lies inside (or is) another, as text: only then can two walks meet the
// same path. An assistant may hand over thousands of file paths at once, so each path's folders
// are looked up among the others rather than every pair compared.
bool anyPathNested(const QStringList &paths)
{
    QSet<QString> given;
    given.reserve(paths.size());
    for (const QString &path : paths) {
        if (given.contains(path)) {
            return true;
        }
        given.insert(path);
    }
    for (const QString &path : paths) {
        for (qsizetype slash = path.lastIndexOf(u'/'); slash >= 0;
             slash = path.lastIndexOf(u'/', slash - 1)) {
            const QString folder = slash == 0 ? QStringLiteral("/") : path.left(slash);
            if (folder != path && given.contains(folder)) {
                return true;
            }
            if (slash == 0) {
                break;
            }
        }
    }
    return false;
}

} // namespace

ScanResult scanSync(const QStringList &paths, std::optional<MediaKind> existingKind,
                    const std::optional<QStringList> &grants)
{
    QStringList roots;
    for (const QString &given : paths) {
        if (!given.isEmpty()) {
            roots.append(standardizedPath(given));
        }
    }

    Walker walker(existingKind, anyPathNested(roots), grants);
    for (const QString &root : std::as_const(roots)) {
        const bool accessing = SecurityScope::startAccessing(root);
        walker.walkRoot(root);
        if (accessing) {
            SecurityScope::stopAccessing(root);
        }
    }

    ScanResult result = walker.counts();
    std::vector<FoundFile> &found = walker.found();
    result.items.reserve(static_cast<qsizetype>(found.size()));
    for (const size_t index : finderOrder(found)) {
        FoundFile &file = found[index];
        MediaItem item;
        item.url = std::move(file.url);
        item.displayPath = std::move(file.displayPath);
        item.kind = file.kind;
        item.originalBytes = file.size;
        if (!file.isRegular) {
            const Phrase text = ConversionError::unreadableFile(QFileInfo(item.url).fileName()).description();
            item.status = ItemStatus::failed(text);
            item.errorMessage = text;
        }
        result.items.push_back(std::move(item));
    }
    return result;
}

QCoro::Task<ScanResult> scan(QStringList paths, std::optional<MediaKind> existingKind,
                             std::optional<QStringList> grants)
{
    co_return co_await QtConcurrent::run(&scanSync, std::move(paths), existingKind, std::move(grants));
}

void sortInFinderOrder(QList<MediaItem> &items)
{
    const std::vector<size_t> order = finderOrder(items);
    QList<MediaItem> sorted;
    sorted.reserve(items.size());
    for (const size_t index : order) {
        sorted.push_back(std::move(items[static_cast<qsizetype>(index)]));
    }
    items = std::move(sorted);
}

} // namespace FileScanner
