#include "SourcePathGate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace SourcePathGate {

namespace {

// The home folder of a named user, or none when there is no such user.
QString homeOf(const QString &user)
{
    const QByteArray name = user.toLocal8Bit();
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    struct passwd entry
    {};
    struct passwd *found = nullptr;
    if (::getpwnam_r(name.constData(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
        return {};
    }
    return QFile::decodeName(found->pw_dir);
}

QString expandTilde(const QString &path)
{
    if (!path.startsWith(QLatin1Char('~'))) {
        return path;
    }
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    const QString user = path.mid(1, slash < 0 ? -1 : slash - 1);
    const QString home = user.isEmpty() ? QDir::homePath() : homeOf(user);
    if (home.isEmpty()) {
        return path;
    }
    return slash < 0 ? home : home + path.mid(slash);
}

} // namespace

QString standardized(const QString &path)
{
    if (path.isEmpty()) {
        return {};
    }
    return QDir::cleanPath(QFileInfo(expandTilde(path)).absoluteFilePath());
}

QString resolved(const QString &path)
{
    const QString cleaned = standardized(path);
    if (cleaned.isEmpty()) {
        return {};
    }
    // A path that does not exist (yet) is resolved through its deepest existing folder, so a
    // link on the way to a missing file cannot make it look as if it lay somewhere else.
    QString existing = cleaned;
    QString rest;
    while (true) {
        const QString canonical = QFileInfo(existing).canonicalFilePath();
        if (!canonical.isEmpty()) {
            return rest.isEmpty() ? canonical : QDir::cleanPath(canonical + u'/' + rest);
        }
        const qsizetype slash = existing.lastIndexOf(u'/');
        if (slash <= 0) {
            return cleaned;
        }
        const QString name = existing.mid(slash + 1);
        rest = rest.isEmpty() ? name : name + u'/' + rest;
        existing = existing.left(slash);
    }
}

bool isInside(const QString &path, const QString &root)
{
    const QString candidate = standardized(path);
    const QString base = standardized(root);
    if (candidate.isEmpty() || base.isEmpty()) {
        return false;
    }
    if (candidate == base) {
        return true;
    }
    // The root folder "/" already ends with the separator; every absolute path lies below it.
    const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    return candidate.startsWith(prefix);
}

bool contains(const QString &path, const QStringList &grants)
{
    const QString target = resolved(path);
    for (const QString &grant : grants) {
        if (isInside(target, resolved(grant))) {
            return true;
        }
    }
    return false;
}

} // namespace SourcePathGate
