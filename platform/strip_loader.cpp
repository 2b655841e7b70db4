#include "platform/strip_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the descriptor it holds when it goes.
struct FileDescriptor {
    int fd;
    explicit FileDescriptor(int f) : fd(f) {}
    ~FileDescriptor()
    {
        if (fd >= 0) ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    bool Valid() const { return fd >= 0; }
};

// Reads up to limit bytes, to the end of the file; empty on a read error.
std::optional<QByteArray> ReadAtMost(int fd, std::int64_t limit)
{
    QByteArray bytes;
    constexpr std::int64_t kChunk = std::int64_t{64} * 1024;
    while (bytes.size() < limit) {
        const std::int64_t want = std::min<std::int64_t>(kChunk, limit - bytes.size());
        const qsizetype had = bytes.size();
        bytes.resize(had + want);
        const ssize_t got = ::read(fd, bytes.data() + had, static_cast<std::size_t>(want));
        if (got < 0 && errno == EINTR) {
            bytes.resize(had);
            continue;
        }
        if (got < 0) return std::nullopt;
        bytes.resize(had + got);
        if (got == 0) break;
    }
    return bytes;
}

bool IsPlainFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1String("..")) &&
           !name.contains(QChar(0)) && name != QLatin1String(".");
}

}  // namespace

QString CannotOpenFileMessage(const QString& relativeName)
{
    return QStringLiteral("Cannot open file ") + relativeName;
}

QString BitmapNotValidMessage() { return QStringLiteral("Bitmap image is not valid"); }

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }

QStringList StripFolders()
{
    QStringList folders;
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (QDir::isAbsolutePath(userData)) folders << userData + QStringLiteral("/velanto");
    folders << QStringLiteral("/etc/velanto") << ProgramFolder();
    return folders;
}

QString StripFolderFor(const QStringList& folders, const QString& relativeName)
{
    for (const QString& folder : folders) {
        // Any entry of that name counts, also a link to nothing or a loop:
        // it is then told as a strip that cannot be opened.
        const QFileInfo entry(StripFilePath(folder, relativeName));
        if (!entry.filePath().isEmpty() && (entry.exists() || entry.isSymLink())) return folder;
    }
    return folders.isEmpty() ? QString() : folders.back();
}

QString StripFilePath(const QString& folder, const QString& relativeName)
{
    // A relative folder would resolve against the current directory.
    if (!IsPlainFileName(relativeName) || !QDir::isAbsolutePath(folder)) return {};
    return QDir(folder).filePath(relativeName);
}

std::optional<QString> LoadStripFile(const QString& folder, const QString& relativeName,
                                     QImage& target)
{
    const QString path = StripFilePath(folder, relativeName);
    if (path.isEmpty()) return CannotOpenFileMessage(relativeName);
    // Opened without blocking, and only then checked: a FIFO or device would
    // block or never end, and a check of the path before opening it could be
    // passed by a regular file that is replaced in between.
    const FileDescriptor file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat status {};
    if (!file.Valid() || ::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode))
        return CannotOpenFileMessage(relativeName);
    if (status.st_size > kMaxStripFileBytes) return BitmapNotValidMessage();
    // Read one byte past the bound, so a file that grew since fstat() is
    // still caught without reading it whole.
    const auto bytes = ReadAtMost(file.fd, kMaxStripFileBytes + 1);
    if (!bytes) return CannotOpenFileMessage(relativeName);
    auto image = DecodeStripBitmap(*bytes);
    if (!image) return BitmapNotValidMessage();
    target = std::move(*image);
    return std::nullopt;
}
