#include "CommandInput.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// Reads a whole descriptor; none with `error` set on a read failure.
std::optional<QByteArray> readAll(int fd, QString *error)
{
    QByteArray contents;
    char chunk[65536];
    for (;;) {
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
            return std::nullopt;
        }
        if (count == 0) {
            return contents;
        }
        contents.append(chunk, qsizetype(count));
    }
}

std::optional<QByteArray> readList(const QByteArray &name, const QByteArray &workingFolder, QString *error)
{
    if (name == "-") {
        return readAll(STDIN_FILENO, error);
    }
    const QByteArray path = name.startsWith('/') ? name : workingFolder + '/' + name;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    std::optional<QByteArray> contents = readAll(fd, error);
    ::close(fd);
    return contents;
}

} // namespace

namespace CommandInput {

QByteArrayList splitList(const QByteArray &contents)
{
    const char separator = contents.contains('\0') ? '\0' : '\n';
    QByteArrayList entries;
    for (const QByteArray &entry : contents.split(separator)) {
        if (!entry.isEmpty()) {
            entries.append(entry);
        }
    }
    return entries;
}

InputPath resolve(const QByteArray &given, const QByteArray &workingFolder)
{
    const QByteArray absolute = given.startsWith('/') ? given : workingFolder + '/' + given;
    // Latin-1 carries every byte through unchanged, and cleaning only looks at "/" and ".", so
    // the bytes come out cleaned whatever their encoding.
    InputPath input;
    input.bytes = QDir::cleanPath(QString::fromLatin1(absolute)).toLatin1();
    input.isText = isUtf8(input.bytes);
    input.path = QFile::decodeName(input.bytes);
    return input;
}

std::optional<QList<InputPath>> gather(const CommandRequest &request, const QByteArray &workingFolder,
                                       QString *error)
{
    QList<InputPath> inputs;
    for (const QByteArray &given : request.paths) {
        inputs.append(resolve(given, workingFolder));
    }
    for (const QByteArray &list : request.values.value(QStringLiteral("files-from"))) {
        QString reason;
        const std::optional<QByteArray> contents = readList(list, workingFolder, &reason);
        if (!contents) {
            *error = QStringLiteral("Could not read the list %1: %2.").arg(QFile::decodeName(list), reason);
            return std::nullopt;
        }
        for (const QByteArray &entry : splitList(*contents)) {
            inputs.append(resolve(entry, workingFolder));
        }
    }
    return inputs;
}

} // namespace CommandInput
