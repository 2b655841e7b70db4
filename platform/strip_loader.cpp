#include "platform/strip_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::int64_t kFileHeaderSize = 14;
constexpr std::int64_t kInfoHeaderSize = 40;
constexpr std::int64_t kV4HeaderSize = 108;
constexpr std::int64_t kV5HeaderSize = 124;

// Compression codes of the info header.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;

// Little-endian reads; the caller has checked that the bytes exist.
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t U32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// One colour channel of a direct-colour pixel: where it sits and how wide it is.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;  // the channel's largest value, mask >> shift

    explicit Channel(std::uint32_t m = 0) : mask(m)
    {
        if (m != 0) {
            shift = std::countr_zero(m);
            max = m >> shift;
        }
    }
    // A usable mask is one run of set bits.
    bool Contiguous() const { return (max & (max + 1)) == 0; }
    // The channel's value scaled to 0..255.
    int Value(std::uint32_t pixel) const
    {
        if (max == 0) return 0;
        const std::uint64_t v = (pixel & mask) >> shift;
        return static_cast<int>((v * 255 + max / 2) / max);
    }
};

// Everything the decoder needs, taken from validated headers.
struct Layout {
    std::int64_t width = 0;
    std::int64_t height = 0;  // always positive
    bool topDown = false;
    int bitCount = 0;
    std::int64_t pixelOffset = 0;
    std::int64_t stride = 0;  // bytes per stored row, padded to 4; 0 for run-length data
    bool runLength = false;   // RLE8 or RLE4: the pixels run from pixelOffset to the file's end
    std::vector<QRgb> palette;
    std::array<Channel, 4> channels;  // red, green, blue, alpha (alpha mask may be 0)
};

std::optional<std::array<Channel, 4>> DirectChannels(const unsigned char* data, std::int64_t size,
                                                     std::int64_t infoSize, int bitCount,
                                                     std::uint32_t compression)
{
    std::array<std::uint32_t, 4> masks{};
    if (compression == kBiRgb) {
        // Fixed layouts: 5-5-5 for 16 bits, 8-8-8 for 24 and 32 (the fourth
        // byte of a 32-bit pixel is unused).
        if (bitCount == 16)
            masks = {0x7C00, 0x03E0, 0x001F, 0};
        else
            masks = {0xFF0000, 0x00FF00, 0x0000FF, 0};
    } else {
        // The three masks follow a 40-byte header and sit inside a V4/V5
        // header at the same place; only V4/V5 carry an alpha mask.
        const std::int64_t at = kFileHeaderSize + kInfoHeaderSize;
        if (at + 12 > size) return std::nullopt;
        masks = {U32(data + at), U32(data + at + 4), U32(data + at + 8), 0};
        if (infoSize >= kV4HeaderSize) masks[3] = U32(data + at + 12);
    }
    const std::uint64_t pixelBits = (std::uint64_t{1} << bitCount) - 1;
    std::uint32_t seen = 0;
    std::array<Channel, 4> channels;
    for (int i = 0; i < 4; ++i) {
        const Channel c(masks[i]);
        const bool optional = (i == 3);
        if (c.mask == 0 && !optional) return std::nullopt;
        if (!c.Contiguous() || (c.mask & ~pixelBits) != 0 || (c.mask & seen) != 0)
            return std::nullopt;
        seen |= c.mask;
        channels[i] = c;
    }
    return channels;
}

std::optional<Layout> ValidateHeaders(QByteArrayView bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::int64_t size = bytes.size();
    if (size > kMaxStripFileBytes || size < kFileHeaderSize + 4) return std::nullopt;
    if (data[0] != 'B' || data[1] != 'M') return std::nullopt;

    const std::int64_t infoSize = U32(data + 14);
    if (infoSize != kInfoHeaderSize && infoSize != kV4HeaderSize && infoSize != kV5HeaderSize)
        return std::nullopt;
    if (kFileHeaderSize + infoSize > size) return std::nullopt;

    Layout l;
    l.pixelOffset = U32(data + 10);
    const std::int64_t width = static_cast<std::int32_t>(U32(data + 18));
    const std::int64_t height = static_cast<std::int32_t>(U32(data + 22));
    const std::uint16_t planes = U16(data + 26);
    l.bitCount = U16(data + 28);
    const std::uint32_t compression = U32(data + 30);
    const std::uint32_t colorsUsed = U32(data + 46);

    if (width <= 0 || height == 0 || planes != 1) return std::nullopt;
    l.width = width;
    l.topDown = height < 0;
    l.height = l.topDown ? -height : height;  // 64-bit, so INT32_MIN is safe
    if (l.width * l.height > kMaxStripPixels) return std::nullopt;

    const bool indexed = l.bitCount == 1 || l.bitCount == 4 || l.bitCount == 8;
    const bool direct = l.bitCount == 16 || l.bitCount == 24 || l.bitCount == 32;
    if (!indexed && !direct) return std::nullopt;
    const bool bitfields = compression == kBiBitfields && l.bitCount != 24 && direct;
    // Run-length data is stored bottom-up only, RLE8 on 8 bits and RLE4 on 4.
    l.runLength =
        (compression == kBiRle8 && l.bitCount == 8) || (compression == kBiRle4 && l.bitCount == 4);
    if (l.runLength && l.topDown) return std::nullopt;
    if (compression != kBiRgb && !bitfields && !l.runLength)
        return std::nullopt;  // JPEG, PNG, run lengths on the wrong depth and the rest

    // What lies between the headers and the pixels: masks after a 40-byte
    // header, then the palette.
    std::int64_t tableStart = kFileHeaderSize + infoSize;
    if (bitfields && infoSize == kInfoHeaderSize) tableStart += 12;
    std::int64_t tableEnd = tableStart;

    if (indexed) {
        const std::int64_t maxColors = std::int64_t{1} << l.bitCount;
        const std::int64_t count = colorsUsed == 0 ? maxColors : colorsUsed;
        if (count > maxColors) return std::nullopt;
        tableEnd = tableStart + 4 * count;
        if (tableEnd > l.pixelOffset || tableEnd > size) return std::nullopt;
        l.palette.reserve(static_cast<std::size_t>(count));
        for (std::int64_t i = 0; i < count; ++i) {
            const unsigned char* q = data + tableStart + 4 * i;  // blue, green, red, unused
            l.palette.push_back(qRgb(q[2], q[1], q[0]));
        }
    } else {
        const auto channels = DirectChannels(data, size, infoSize, l.bitCount, compression);
        if (!channels) return std::nullopt;
        l.channels = *channels;
        // A direct-colour file may carry an advisory palette; it is not used.
        if (tableEnd > l.pixelOffset) return std::nullopt;
    }

    if (l.runLength) {
        // Each run is checked against the file's end as it is decoded.
        if (l.pixelOffset > size) return std::nullopt;
        return l;
    }
    l.stride = (l.width * l.bitCount + 31) / 32 * 4;
    if (l.pixelOffset + l.stride * l.height > size) return std::nullopt;
    return l;
}

// Palette index of pixel x in a stored row of 1, 4 or 8 bits; the most
// significant bits come first.
int IndexAt(const unsigned char* row, std::int64_t x, int bitCount)
{
    switch (bitCount) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 0x01;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
    default: return row[x];
    }
}

std::optional<QImage> DecodeIndexed(const unsigned char* data, const Layout& l)
{
    QImage image(static_cast<int>(l.width), static_cast<int>(l.height), QImage::Format_Indexed8);
    if (image.isNull()) return std::nullopt;
    image.setColorTable(QList<QRgb>(l.palette.begin(), l.palette.end()));
    const auto colors = static_cast<int>(l.palette.size());
    for (std::int64_t r = 0; r < l.height; ++r) {
        const unsigned char* src = data + l.pixelOffset + r * l.stride;
        const auto y = static_cast<int>(l.topDown ? r : l.height - 1 - r);
        uchar* dst = image.scanLine(y);
        for (std::int64_t x = 0; x < l.width; ++x) {
            const int index = IndexAt(src, x, l.bitCount);
            if (index >= colors) return std::nullopt;  // past the palette's end: the file is broken
            dst[x] = static_cast<uchar>(index);
        }
    }
    return image;
}

// Run-length pixels (RLE8, RLE4), read as pairs of bytes from the bottom row
// up: a count and a colour byte is a run; a zero count and 0 ends the row, 1
// ends the picture, 2 moves by the next two bytes (right, up), 3..255 is that
// many pixels stored as they are, padded to a 16-bit boundary. RLE4 packs two
// indices per byte, high nibble first, alternating along a run. Pixels no run
// reaches keep index 0. Every run and move must stay inside the picture's
// rows (with their padding) and every byte inside the file; a file that ends
// before the end-of-picture mark is cut short. The cursor only moves forwards, so the work is
// bounded by the file's length and the picture's size.
std::optional<QImage> DecodeRunLength(const unsigned char* data, std::int64_t size, const Layout& l)
{
    QImage image(static_cast<int>(l.width), static_cast<int>(l.height), QImage::Format_Indexed8);
    if (image.isNull()) return std::nullopt;
    image.setColorTable(QList<QRgb>(l.palette.begin(), l.palette.end()));
    image.fill(0);
    const auto colors = static_cast<int>(l.palette.size());
    const bool nibbles = l.bitCount == 4;

    std::int64_t at = l.pixelOffset;
    std::int64_t x = 0;
    std::int64_t row = 0;  // stored rows, 0 the bottom one
    // A row's runs may reach into its padding to 32 bits, as some editors
    // write them (ImageMagick encodes the padded row); those pixels are
    // dropped unread, as in uncompressed rows.
    const std::int64_t rowEnd = (l.width * l.bitCount + 31) / 32 * 32 / l.bitCount;
    // Writes count indices; index(i) gives the i-th of them.
    const auto put = [&](std::int64_t count, const auto& index) {
        if (row >= l.height || count > rowEnd - x) return false;
        uchar* line = image.scanLine(static_cast<int>(l.height - 1 - row));
        const std::int64_t shown = std::clamp<std::int64_t>(l.width - x, 0, count);
        for (std::int64_t i = 0; i < shown; ++i) {
            const int value = index(i);
            if (value >= colors) return false;  // past the palette's end
            line[x + i] = static_cast<uchar>(value);
        }
        x += count;
        return true;
    };

    while (true) {
        if (at + 2 > size) return std::nullopt;  // cut short before the end mark
        const int count = data[at];
        const int value = data[at + 1];
        at += 2;
        if (count > 0) {
            // A run of one index, or of two alternating nibbles.
            const int high = nibbles ? value >> 4 : value;
            const int low = nibbles ? value & 0x0F : value;
            if (!put(count, [&](std::int64_t i) { return (i & 1) ? low : high; }))
                return std::nullopt;
            continue;
        }
        switch (value) {
        case 0:  // end of row
            if (row >= l.height) return std::nullopt;
            ++row;
            x = 0;
            break;
        case 1:  // end of picture
            return image;
        case 2: {  // move right and up
            if (at + 2 > size) return std::nullopt;
            const int right = data[at];
            const int up = data[at + 1];
            at += 2;
            if (row + up >= l.height || x + right > rowEnd) return std::nullopt;
            row += up;
            x += right;
            break;
        }
        default: {  // value pixels stored as they are
            const std::int64_t bytes = nibbles ? (value + 1) / 2 : value;
            const std::int64_t padded = (bytes + 1) / 2 * 2;
            if (at + padded > size) return std::nullopt;
            const unsigned char* stored = data + at;
            const auto index = [&](std::int64_t i) {
                if (!nibbles) return int{stored[i]};
                return (i & 1) ? stored[i / 2] & 0x0F : stored[i / 2] >> 4;
            };
            if (!put(value, index)) return std::nullopt;
            at += padded;
            break;
        }
        }
    }
}

std::optional<QImage> DecodeDirect(const unsigned char* data, const Layout& l)
{
    const Channel& alpha = l.channels[3];
    const bool hasAlpha = alpha.mask != 0;
    QImage image(static_cast<int>(l.width), static_cast<int>(l.height),
                 hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) return std::nullopt;
    const int bytesPerPixel = l.bitCount / 8;
    for (std::int64_t r = 0; r < l.height; ++r) {
        const unsigned char* src = data + l.pixelOffset + r * l.stride;
        const auto y = static_cast<int>(l.topDown ? r : l.height - 1 - r);
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (std::int64_t x = 0; x < l.width; ++x) {
            const unsigned char* p = src + x * bytesPerPixel;
            std::uint32_t pixel = 0;
            if (bytesPerPixel == 2)
                pixel = U16(p);
            else if (bytesPerPixel == 3)
                pixel = p[0] | (p[1] << 8) | (p[2] << 16);
            else
                pixel = U32(p);
            dst[x] = qRgba(l.channels[0].Value(pixel), l.channels[1].Value(pixel),
                           l.channels[2].Value(pixel), hasAlpha ? alpha.Value(pixel) : 255);
        }
    }
    return image;
}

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

std::optional<QImage> DecodeStripBitmap(QByteArrayView bytes)
{
    const auto layout = ValidateHeaders(bytes);
    if (!layout) return std::nullopt;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (layout->runLength) return DecodeRunLength(data, bytes.size(), *layout);
    return layout->palette.empty() ? DecodeDirect(data, *layout) : DecodeIndexed(data, *layout);
}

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
