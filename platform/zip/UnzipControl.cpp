#include "platform/zip/UnzipControl.h"

#include "platform/text/Ansi.h"
#include "platform/zip/ArchivePtr.h"
#include "platform/zip/ZipResult.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace {

qint64 gMaxEntrySize = UnzipControl::kDefaultMaxEntrySize;
qint64 gMaxTotalSize = UnzipControl::kDefaultMaxTotalSize;

struct EntryCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
using EntryPtr = std::unique_ptr<zip_file_t, EntryCloser>;

class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { close(); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    bool close()
    {
        if (m_fd < 0)
            return true;
        const int rc = ::close(m_fd);
        m_fd = -1;
        return rc == 0;
    }

private:
    int m_fd;
};

// CRC-32 (ISO 3309), the checksum every zip entry carries.
constexpr std::array<quint32, 256> makeCrcTable()
{
    std::array<quint32, 256> table{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<quint32, 256> kCrcTable = makeCrcTable();

quint32 crc32Update(quint32 crc, const char *data, size_t size)
{
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = kCrcTable[(crc ^ static_cast<unsigned char>(data[i])) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

// Whether the zip library's guess reads the bytes as UTF-8 (or ASCII): every byte outside
// printable ASCII, CR, LF and TAB starts a complete multi-byte sequence.
bool guessedUtf8(const QByteArray &bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = b[i];
        if ((c > 31 && c < 128) || c == '\r' || c == '\n' || c == '\t')
            continue;
        int more = 0;
        if ((c & 0xE0) == 0xC0)
            more = 1;
        else if ((c & 0xF0) == 0xE0)
            more = 2;
        else if ((c & 0xF8) == 0xF0)
            more = 3;
        else
            return false;
        if (i + more >= n)
            return false;
        for (int j = 1; j <= more; ++j)
            if ((b[i + j] & 0xC0) != 0x80)
                return false;
        i += more;
    }
    return true;
}

bool isControlByte(char c)
{
    return c >= 0x01 && c <= 0x1F;
}

// UTF-8 as the archive wrote it: QString::fromUtf8 would take a leading U+FEFF for a byte
// order mark and drop it, and the name would be another one.
QString fromUtf8Whole(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// An entry's name. A name written with the UTF-8 flag reads as UTF-8. In a name without it,
// every byte 0x01 to 0x1F is that control character (as the project description, read as
// Windows-1252, names it), and the rest reads as the library's guess would read it without
// those bytes: UTF-8 when they form UTF-8, else code page 437 (where those bytes would become
// pictures such as U+263A, and the name another one than the description lists).
std::optional<QString> entryName(zip_t *archive, zip_uint64_t index)
{
    const char *rawName = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    if (!rawName)
        return std::nullopt;
    const QByteArray raw(rawName);
    const char *strictName = zip_get_name(archive, index, ZIP_FL_ENC_STRICT);
    if (!strictName)
        return std::nullopt;
    const QByteArray strict(strictName);
    // The strict reading converts only a name without the flag (and not plain ASCII).
    if (strict == raw || !std::any_of(raw.cbegin(), raw.cend(), isControlByte)) {
        const char *guessed = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
        if (!guessed)
            return std::nullopt;
        return fromUtf8Whole(guessed);
    }
    QByteArray rest = raw;
    rest.removeIf(isControlByte);
    QString name;
    if (guessedUtf8(rest)) {
        qsizetype run = 0;
        for (qsizetype i = 0; i <= raw.size(); ++i) {
            if (i < raw.size() && !isControlByte(raw[i]))
                continue;
            name += fromUtf8Whole(QByteArrayView(raw).sliced(run, i - run));
            if (i < raw.size())
                name += QChar(char16_t(raw[i]));
            run = i + 1;
        }
        return name;
    }
    // Code page 437 reads one byte as one character: the control bytes keep their places.
    QList<uint> characters = fromUtf8Whole(strict).toUcs4();
    if (characters.size() != raw.size())
        return fromUtf8Whole(strict);
    for (qsizetype i = 0; i < raw.size(); ++i)
        if (isControlByte(raw[i]))
            characters[i] = uint(raw[i]);
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()), characters.size());
}

ArchivePtr openArchive(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    int error = 0;
    return ArchivePtr(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
}

bool isSymlinkEntry(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0)
        return false;
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

int openErrorCode(zip_t *archive)
{
    switch (zip_error_code_zip(zip_get_error(archive))) {
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_NOPASSWD:
        return ZipResult::WrongPassword;
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
        return ZipResult::Unsupported;
    default:
        return ZipResult::DamagedEntry;
    }
}

bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The files of one extraction: written under temporary names in the destination, renamed to
// their names only when every entry was read whole; anything else is removed again.
class StagedFiles
{
public:
    explicit StagedFiles(int dirFd) : m_dir(dirFd) {}
    ~StagedFiles()
    {
        if (!m_committed)
            rollBack();
    }
    StagedFiles(const StagedFiles &) = delete;
    StagedFiles &operator=(const StagedFiles &) = delete;

    // A new private file; -1 when none can be made.
    int createTemp(QByteArray &name)
    {
        for (int attempt = 0; attempt < 16; ++attempt) {
            name = ".kvunzip-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".tmp";
            const int fd =
                ::openat(m_dir, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd >= 0) {
                m_temps.push_back(name);
                return fd;
            }
            if (errno != EEXIST)
                return -1;
        }
        return -1;
    }

    // `name` is the file's name as the archive gives it, `finalName` its bytes on disk.
    void setFinalName(const QByteArray &temp, const QString &name)
    {
        m_finals.push_back({temp, QFile::encodeName(name), name});
    }

    // With `leaveOutLongNames`, a file whose name the file system refuses as too long is dropped
    // and its name added to `leftOut`; any other failure of a rename fails the whole commit.
    bool commit(bool leaveOutLongNames, QStringList &leftOut)
    {
        for (const auto &[temp, finalName, name] : m_finals) {
            // rename replaces a link of that name itself; it never writes through it.
            if (::renameat(m_dir, temp.constData(), m_dir, finalName.constData()) != 0) {
                if (!leaveOutLongNames || errno != ENAMETOOLONG)
                    return false;
                ::unlinkat(m_dir, temp.constData(), 0);
                m_temps.erase(std::remove(m_temps.begin(), m_temps.end(), temp), m_temps.end());
                // As the archive names it: the bytes decoded again would lose a leading U+FEFF.
                leftOut.append(name);
                continue;
            }
            m_placed.push_back(finalName);
            m_temps.erase(std::remove(m_temps.begin(), m_temps.end(), temp), m_temps.end());
        }
        m_committed = true;
        return true;
    }

private:
    void rollBack()
    {
        for (const QByteArray &name : m_temps)
            ::unlinkat(m_dir, name.constData(), 0);
        for (const QByteArray &name : m_placed)
            ::unlinkat(m_dir, name.constData(), 0);
    }

    int m_dir;
    std::vector<QByteArray> m_temps;
    struct Final
    {
        QByteArray temp;
        QByteArray finalName;
        QString name;
    };
    std::vector<Final> m_finals;
    std::vector<QByteArray> m_placed;
    bool m_committed = false;
};

struct ExtractContext
{
    zip_t *archive = nullptr;
    const char *password = nullptr;
    int dirFd = -1;
    qint64 total = 0;
    qint64 maxEntry = 0;
    qint64 maxTotal = 0;
    StagedFiles *staged = nullptr;
};

int readEntryTo(zip_file_t *entry, int fd, const zip_stat_t &st, ExtractContext &ctx)
{
    std::vector<char> buffer(64 * 1024);
    quint32 crc = 0;
    qint64 size = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(entry, buffer.data(), buffer.size());
        if (n < 0)
            return ZipResult::DamagedEntry;
        if (n == 0)
            break;
        size += n;
        ctx.total += n;
        if (static_cast<zip_uint64_t>(size) > st.size)
            return ZipResult::DamagedEntry;
        if (size > ctx.maxEntry || ctx.total > ctx.maxTotal)
            return ZipResult::TooLarge;
        crc = crc32Update(crc, buffer.data(), static_cast<size_t>(n));
        if (!writeAll(fd, buffer.data(), static_cast<size_t>(n)))
            return ZipResult::WriteFailed;
    }
    if (static_cast<zip_uint64_t>(size) != st.size || crc != st.crc)
        return ZipResult::DamagedEntry;
    return ZipResult::Ok;
}

// Only entries stored in the clear or with the traditional zip encryption are opened: the
// library's reader fails on the other methods (strong encryption among them) in ways that are
// not cleaned up, so they are refused from the entry's header alone.
bool readableEncryption(const zip_stat_t &st)
{
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) == 0)
        return false;
    return st.encryption_method == ZIP_EM_NONE || st.encryption_method == ZIP_EM_TRAD_PKWARE;
}

int extractEntry(zip_uint64_t index, const QString &bare, ExtractContext &ctx)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(ctx.archive, index, 0, &st) != 0)
        return ZipResult::DamagedEntry;
    if ((st.valid & ZIP_STAT_SIZE) == 0 || (st.valid & ZIP_STAT_CRC) == 0)
        return ZipResult::DamagedEntry;
    if (!readableEncryption(st))
        return ZipResult::Unsupported;

    EntryPtr entry(zip_fopen_index_encrypted(ctx.archive, index, 0, ctx.password));
    if (!entry)
        return openErrorCode(ctx.archive);

    QByteArray tempName;
    Fd fd(ctx.staged->createTemp(tempName));
    if (fd.get() < 0)
        return ZipResult::WriteFailed;
    const int rc = readEntryTo(entry.get(), fd.get(), st, ctx);
    if (rc != ZipResult::Ok)
        return rc;
    if (!fd.close())
        return ZipResult::WriteFailed;
    ctx.staged->setFinalName(tempName, bare);
    return ZipResult::Ok;
}

// The declared size of an entry, checked against the caps before anything is written.
int declaredSize(zip_t *archive, zip_uint64_t index, qint64 maxEntry, zip_uint64_t &size)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, index, 0, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0)
        return ZipResult::DamagedEntry;
    if (!readableEncryption(st))
        return ZipResult::Unsupported;
    if (st.size > static_cast<zip_uint64_t>(maxEntry))
        return ZipResult::TooLarge;
    size = st.size;
    return ZipResult::Ok;
}

bool matchesFilespec(const QString &filespec, const QString &bare)
{
    // "*.*" means every entry, as the archives' home system reads it, dot or not.
    if (filespec.isEmpty() || filespec == QLatin1String("*") || filespec == QLatin1String("*.*"))
        return true;
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(filespec),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(bare).hasMatch();
}

} // namespace

void UnzipControl::reset()
{
    props = Settings{};
    m_leaveOutLongNames = false;
    m_leftOut.clear();
    m_replaced.clear();
}

int UnzipControl::run(int action)
{
    props.ActionDZ = action;
    switch (action) {
    case ActionList:
        props.errorCode = list();
        break;
    case ActionEntryInfo:
        props.errorCode = entryInfo();
        break;
    case ActionExtract:
        props.errorCode = extract();
        break;
    default:
        props.errorCode = ZipResult::BadArguments;
        break;
    }
    return props.errorCode;
}

void UnzipControl::setSizeLimits(qint64 maxEntrySize, qint64 maxTotalSize)
{
    gMaxEntrySize = maxEntrySize;
    gMaxTotalSize = maxTotalSize;
}

qint64 UnzipControl::maxEntrySize()
{
    return gMaxEntrySize;
}

qint64 UnzipControl::maxTotalSize()
{
    return gMaxTotalSize;
}

void UnzipControl::setCaps(qint64 maxEntrySize, qint64 maxTotalSize)
{
    m_maxEntry = maxEntrySize;
    m_maxTotal = maxTotalSize;
}

QString UnzipControl::bareName(const QString &entryName)
{
    // Tools on either system write folders with either separator.
    const qsizetype cut =
        std::max(entryName.lastIndexOf(QLatin1Char('/')), entryName.lastIndexOf(QLatin1Char('\\')));
    const QString bare = entryName.mid(cut + 1);
    if (bare.isEmpty() || bare == QLatin1String(".") || bare == QLatin1String(".."))
        return QString();
    if (bare.contains(QChar(0)))
        return QString();
    return bare;
}

int UnzipControl::list()
{
    props.ReturnCount = 0;
    ArchivePtr archive = openArchive(props.ZIPFile);
    if (!archive)
        return props.ZIPFile.isEmpty() ? ZipResult::BadArguments : ZipResult::ArchiveOpenFailed;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0 || count > std::numeric_limits<int>::max())
        return ZipResult::ArchiveOpenFailed;
    props.ReturnCount = static_cast<int>(count);
    return ZipResult::Ok;
}

int UnzipControl::entryInfo()
{
    ArchivePtr archive = openArchive(props.ZIPFile);
    if (!archive)
        return props.ZIPFile.isEmpty() ? ZipResult::BadArguments : ZipResult::ArchiveOpenFailed;
    if (props.UnZIPIndex < 0 || props.UnZIPIndex >= zip_get_num_entries(archive.get(), 0))
        return ZipResult::IndexOutOfRange;
    const auto index = static_cast<zip_uint64_t>(props.UnZIPIndex);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive.get(), index, 0, &st) != 0)
        return ZipResult::DamagedEntry;
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    zip_file_get_external_attributes(archive.get(), index, 0, &opsys, &attributes);
    props.zi_FileName = entryName(archive.get(), index).value_or(QString());
    props.zi_index = props.UnZIPIndex;
    props.zi_oSize = static_cast<qint64>(st.size);
    props.zi_cSize = static_cast<qint64>(st.comp_size);
    props.zi_crc_32 = st.crc;
    props.zi_cMethod = st.comp_method;
    props.zi_attr = attributes;
    props.zi_cPathType = 0;
    props.zi_DateTime =
        QDateTime::fromSecsSinceEpoch(st.mtime).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return ZipResult::Ok;
}

int UnzipControl::extract()
{
    if (props.ZIPFile.isEmpty() || props.Destination.isEmpty())
        return ZipResult::BadArguments;
    ArchivePtr archive = openArchive(props.ZIPFile);
    if (!archive)
        return ZipResult::ArchiveOpenFailed;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0)
        return ZipResult::ArchiveOpenFailed;
    if (props.UnZIPIndex >= count)
        return ZipResult::IndexOutOfRange;

    if (!QDir().mkpath(props.Destination))
        return ZipResult::WriteFailed;
    Fd dir(::open(QFile::encodeName(props.Destination).constData(),
                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.get() < 0)
        return ZipResult::WriteFailed;

    const QByteArray password = Ansi::toCp1252(props.DecryptCode);
    StagedFiles staged(dir.get());
    ExtractContext ctx;
    ctx.archive = archive.get();
    ctx.password = props.DecryptFlag && !password.isEmpty() ? password.constData() : nullptr;
    ctx.dirFd = dir.get();
    ctx.maxEntry = std::min(m_maxEntry, gMaxEntrySize);
    ctx.maxTotal = std::min(m_maxTotal, gMaxTotalSize);
    ctx.staged = &staged;

    // What is to be written: a later entry replaces an earlier one of the same bare name (whatever
    // their folder parts), and on a file system that ignores letter case one whose name differs
    // only in case; here the earlier one is left out, and named.
    struct Chosen
    {
        zip_uint64_t index;
        QString bare;
    };
    std::vector<Chosen> chosen;
    QStringList replaced;
    QHash<QString, size_t> byFoldedName;
    const zip_int64_t first = props.UnZIPIndex >= 0 ? props.UnZIPIndex : 0;
    const zip_int64_t last = props.UnZIPIndex >= 0 ? props.UnZIPIndex : count - 1;
    for (zip_int64_t i = first; i <= last; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const std::optional<QString> read = entryName(archive.get(), index);
        if (!read)
            return ZipResult::DamagedEntry;
        const QString &name = *read;
        if (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\')))
            continue; // a directory entry: flat extraction has nothing to write
        if (isSymlinkEntry(archive.get(), index))
            return ZipResult::UnsafeEntry;
        const QString bare = bareName(name);
        if (bare.isEmpty())
            return ZipResult::UnsafeEntry;
        if (props.UnZIPIndex < 0 && !matchesFilespec(props.Filespec, bare))
            continue;
        const QString folded = bare.toCaseFolded();
        if (const auto it = byFoldedName.constFind(folded); it != byFoldedName.constEnd()) {
            replaced.append(chosen[*it].bare);
            chosen[*it] = {index, bare};
            continue;
        }
        byFoldedName.insert(folded, chosen.size());
        chosen.push_back({index, bare});
    }

    // Refused from the declared sizes before any byte is written; an entry that holds more than
    // it declares is stopped when it passes its declared size.
    zip_uint64_t declaredTotal = 0;
    for (const Chosen &c : chosen) {
        zip_uint64_t size = 0;
        if (const int rc = declaredSize(archive.get(), c.index, ctx.maxEntry, size); rc != ZipResult::Ok)
            return rc;
        declaredTotal += size;
        if (declaredTotal > static_cast<zip_uint64_t>(ctx.maxTotal))
            return ZipResult::TooLarge;
    }
    for (const Chosen &c : chosen)
        if (const int rc = extractEntry(c.index, c.bare, ctx); rc != ZipResult::Ok)
            return rc;
    m_leftOut.clear();
    m_replaced.clear();
    if (staged.commit(m_leaveOutLongNames, m_leftOut)) {
        if (m_leaveOutLongNames)
            m_replaced = replaced;
        return ZipResult::Ok;
    }
    m_leftOut.clear();
    return ZipResult::WriteFailed;
}
