#include "MCPConnectionFile.h"

#include "AppPaths.h"
#include "MCPJSON.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes all of `bytes` to the descriptor, riding over short writes and interruptions.
bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += n;
    }
    return true;
}

// A JSON number that is a whole number within the given range.
template<typename Int>
std::optional<Int> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    if (number != double(qint64(number)) || number < double(std::numeric_limits<Int>::min()) ||
        number > double(std::numeric_limits<Int>::max())) {
        return std::nullopt;
    }
    return Int(number);
}

} // namespace

QByteArray MCPConnectionRecord::encode() const
{
    return MCPJSON::data(QJsonObject{
        {QStringLiteral("port"), port}, {QStringLiteral("token"), token}, {QStringLiteral("pid"), pid}});
}

std::optional<MCPConnectionRecord> MCPConnectionRecord::decode(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    const std::optional<int> port = wholeNumber<int>(object.value(QLatin1String("port")));
    const std::optional<qint32> pid = wholeNumber<qint32>(object.value(QLatin1String("pid")));
    const QJsonValue token = object.value(QLatin1String("token"));
    if (!port || !pid || !token.isString()) {
        return std::nullopt;
    }
    return MCPConnectionRecord{*port, token.toString(), *pid};
}

namespace MCPConnectionFile {

QString fileURL()
{
    return QDir(AppPaths::applicationSupportFolder()).filePath(QStringLiteral("mcp-connection.json"));
}

bool save(int port, const QString &token)
{
    const QByteArray bytes = MCPConnectionRecord{port, token, qint32(::getpid())}.encode();
    const QString path = fileURL();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return false;
    }
    // mkostemp creates the scratch file with O_EXCL and mode 0600, so no byte of the token is ever
    // readable by anyone else, and the rename swaps the whole record in at once.
    QByteArray scratch = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkostemp(scratch.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(scratch.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(scratch.constData());
        return false;
    }
    return true;
}

void remove()
{
    ::unlink(QFile::encodeName(fileURL()).constData());
}

std::optional<MCPConnectionRecord> read()
{
    QFile file(fileURL());
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // A record is a few dozen bytes; anything much larger is not one.
    return MCPConnectionRecord::decode(file.read(4096));
}

} // namespace MCPConnectionFile
