/*
 * Wraps a POSIX file descriptor as a random-access file that reports every failure by throwing a
 * numbered platform::FileError. Open claims the file with an exclusive lock, waiting up to
 * LockWait for another holder to let go, and opens the path again when the file under that name
 * was replaced meanwhile. Reads, writes, seeks and copies then work on that descriptor until
 * CloseFile or the destructor closes it. The lock wait and the open fault are process-wide
 * settings shared by every object, and most members raise 45603 while no file is open.
 */
#include "support/clsRandom.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/FileLock.h"
#include "platform/Notifier.h"
#include "platform/ErrorBox.h"
#include "platform/RunTimeError.h"
#include "platform/SafeWrite.h"
#include "platform/Text.h"

namespace orv {

namespace {

namespace err = platform::err;

// A function-local static, so it is set up on first use; atomic, so setLockWait and a concurrent
// Open do not race. The default wait is two seconds.
std::atomic<long long>& LockWaitMs() {
    static std::atomic<long long> ms{2000};
    return ms;
}

const char* const kLineBreak = "\r\n";

// When set, it is called with the file name before every open, and a nonzero answer is raised as
// that open's system error under 45602.
clsRandom::OpenFault& Fault() {
    static clsRandom::OpenFault fault;
    return fault;
}

// The number the run time gives a failed write or flush: 61, 70 or 75.
long WriteErrorNumber(int code) {
    const long number = platform::ErrorNumberOf(code);
    return number == err::DiskFull || number == err::PermissionDenied ? number : err::PathFileAccess;
}

// Whether the open descriptor still is the file the path names (a file replaced by a rename
// while we waited for its lock is not).
bool SameFile(int fd, const std::string& path) {
    struct stat byFd {};
    struct stat byPath {};
    // A failing stat, for example because the path was removed meanwhile, also counts as another
    // file, so Open tries again.
    if (::fstat(fd, &byFd) != 0 || ::stat(path.c_str(), &byPath) != 0) return false;
    return byFd.st_dev == byPath.st_dev && byFd.st_ino == byPath.st_ino;
}

}  // namespace

std::string sSystemErrorText(int code) {
    // EWOULDBLOCK is what Open reports when the lock wait runs out, so it gets a sharing-violation
    // text instead of strerror's.
    if (code == EWOULDBLOCK)
        return "The process cannot access the file because it is being used by another process.";
    const char* text = std::strerror(code);
    if (text == nullptr || *text == '\0') return "Unknown Error.";
    return text;
}

void clsRandom::setOpenFault(OpenFault fault) { Fault() = std::move(fault); }

void clsRandom::setLockWait(std::chrono::milliseconds wait) {
    // A negative wait is stored as zero.
    LockWaitMs() = wait.count() < 0 ? 0 : static_cast<long long>(wait.count());
}

std::chrono::milliseconds clsRandom::LockWait() { return std::chrono::milliseconds(LockWaitMs().load()); }

clsRandom::~clsRandom() {
    if (m_hFile != -1) ::close(m_hFile);
}

// Always throws. When systemError is set, a suffix of a line break, "Error n", another line break
// and the system text is added. For example, 45602 with extra "a.tpl" and code 2 gives "Error
// opening 'a.tpl'." followed by "\r\nError 2\r\n" and that code's text.
void clsRandom::RaiseFileError(long number, const std::string& extra, int systemError) const {
    std::string suffix;
    if (systemError != 0) {
        suffix = kLineBreak;
        suffix += "Error " + std::to_string(systemError);
        suffix += kLineBreak;
        suffix += sSystemErrorText(systemError);
    }
    std::string description;
    switch (number) {
        case 45601: description = "The file '" + extra + "' is already open." + suffix; break;
        case 45602: description = "Error opening '" + extra + "'." + suffix; break;
        case 45603: description = "There is no open file."; break;
        case 45604:
            description = std::string("Seek Error.") + kLineBreak + "Error " + std::to_string(systemError) + "." +
                          kLineBreak + std::to_string(systemError);
            break;
        case err::InputPastEnd:
        case err::PermissionDenied:
        case err::PathFileAccess:
        case 61: description = platform::StandardDescription(number) + suffix; break;
        case err::SubscriptOutOfRange: description = platform::StandardDescription(number); break;
        default:
            // Any number not listed above is raised as 45600, keeping the system error.
            number = 45600;
            description = "Unknown error." + suffix;
            break;
    }
    throw platform::FileError(number, systemError, description, kSource);
}

void clsRandom::RequireOpen() const {
    if (m_hFile == -1) RaiseFileError(45603, {}, 0);
}

std::int32_t clsRandom::FileHandle() const {
    RequireOpen();
    return m_hFile;
}

const std::string& clsRandom::FileName() const {
    RequireOpen();
    return m_sFileName;
}

bool clsRandom::AutoFlush() const {
    RequireOpen();
    return m_bAutoFlush;
}

void clsRandom::setAutoFlush(bool NewVal) {
    RequireOpen();
    m_bAutoFlush = NewVal;
}

void clsRandom::OpenFile(const std::string& sFileName, bool bReplace) { Open(sFileName, true, bReplace); }

void clsRandom::OpenFileReadOnly(const std::string& sFileName) { Open(sFileName, false, false); }

void clsRandom::Open(const std::string& sFileName, bool bWrite, bool bReplace) {
    // A second open without CloseFile is refused with the name of the file that is already open.
    if (m_hFile != -1) RaiseFileError(45601, m_sFileName, 0);
    if (Fault())
        if (const int refused = Fault()(sFileName); refused != 0) RaiseFileError(45602, sFileName, refused);

    // The deadline is fixed once, so every retry after a replaced file shares one total wait.
    const auto deadline = std::chrono::steady_clock::now() + LockWait();
    for (;;) {
        // Never waits in the open (a FIFO or a device of that name), and only a regular file is
        // kept: a read follows no other user's link either.
        const int fd = bWrite ? ::open(sFileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666)
                              : platform::OpenForReading(sFileName);
        if (fd < 0) RaiseFileError(45602, sFileName, errno);
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            // When fstat fails, st stays zeroed and the error reads EINVAL; only a directory reads
            // EISDIR.
            RaiseFileError(45602, sFileName, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        }
        // Nobody else may have the file while we hold it; wait a little for a holder to let go.
        bool locked = false;
        int lockError = 0;
        platform::WaitUntil(
            [&] {
                // Success ends the wait. Any error other than EWOULDBLOCK also ends it, because
                // waiting would not help. EWOULDBLOCK is retried every 20 ms until the deadline.
                if (platform::TryLockFd(fd, platform::LockKind::Exclusive)) return locked = true;
                lockError = errno;
                return lockError != EWOULDBLOCK;
            },
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()),
            std::chrono::milliseconds(20));
        if (!locked) {
            ::close(fd);
            // A lockError of zero means the wait ended with no refusal recorded, and that is
            // reported as the file being held.
            RaiseFileError(45602, sFileName, lockError == 0 ? EWOULDBLOCK : lockError);
        }
        // The holder may have replaced the file under its name meanwhile: open the new one.
        if (!SameFile(fd, sFileName)) {
            ::close(fd);
            // Past the deadline the file counts as held; otherwise the loop opens the path again
            // and waits on the new file's lock.
            if (std::chrono::steady_clock::now() >= deadline) RaiseFileError(45602, sFileName, EWOULDBLOCK);
            continue;
        }
        // (A file that is empty already is left alone: truncating it would only make the file
        // system write it out early when it is closed.)
        if (bReplace && ::fstat(fd, &st) == 0 && st.st_size > 0 && ::ftruncate(fd, 0) != 0) {
            const int error = errno;
            ::close(fd);
            RaiseFileError(45602, sFileName, error);
        }
        // The members are set only after every check has passed. Each earlier failure closes fd
        // before it throws, so the object stays closed.
        m_hFile = fd;
        m_sFileName = sFileName;
        return;
    }
}

// True means the file is in use: another open holds it exclusively, or this user may not open it.
// Every other failure shows a message box and gives false.
bool clsRandom::IsFileOpen(const std::string& sFileName) {
    const auto report = [](long number) {
        platform::notifier().MsgBox(platform::ShortErrorText(number, platform::StandardDescription(number)));
        return false;
    };
    // Without waiting: a FIFO of that name is told as a file that cannot be read.
    const int fd = ::open(sFileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        if (error == EACCES || error == EPERM) return true;  // not ours to read: in use
        if (error == ENOENT) {
            const auto parent = std::filesystem::path(sFileName).parent_path();
            std::error_code ec;
            // An empty parent means a bare name in the current folder. The folder's presence
            // decides between FileNotFound and PathNotFound.
            const bool folderThere = parent.empty() || std::filesystem::is_directory(parent, ec);
            return report(folderThere ? err::FileNotFound : err::PathNotFound);
        }
        if (error == ENOTDIR) return report(err::PathNotFound);
        if (error == ENAMETOOLONG) return report(err::BadFileName);
        return report(err::PathFileAccess);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return report(err::PathFileAccess);
    }
    // A shared lock is refused exactly while another open holds the file exclusively.
    bool held = false;
    // Lock errors other than EWOULDBLOCK count as not held.
    if (!platform::TryLockFd(fd, platform::LockKind::Shared)) held = errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

void clsRandom::CloseFile() {
    RequireOpen();
    ::close(m_hFile);
    m_sFileName.clear();
    // AutoFlush is reset, so a file opened later starts without it.
    m_bAutoFlush = false;
    m_hFile = -1;
}

clsRandom::Bytes clsRandom::ReadBytes(std::int32_t ByteCount) {
    // Zero bytes give an empty result even when no file is open.
    if (ByteCount == 0) return {};
    RequireOpen();
    if (ByteCount < 0) RaiseFileError(err::SubscriptOutOfRange, {}, 0);
    Bytes data(static_cast<std::size_t>(ByteCount));
    ReadInto(data.data(), data.size());
    return data;
}

void clsRandom::ReadInto(std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        // Short reads continue from where they stopped, and EINTR is retried. Reaching the end
        // before size raises InputPastEnd, but the bytes already read have moved the file
        // position.
        const ssize_t n = ::read(m_hFile, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            RaiseFileError(err::PathFileAccess, {}, errno);
        }
        if (n == 0) RaiseFileError(err::InputPastEnd, {}, 0);
        done += static_cast<std::size_t>(n);
    }
}

void clsRandom::WriteRaw(const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_hFile, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            RaiseFileError(WriteErrorNumber(error), {}, error);
        }
        // A write that takes no bytes is treated as a full disk (61).
        if (n == 0) RaiseFileError(61, {}, ENOSPC);
        done += static_cast<std::size_t>(n);
    }
}

void clsRandom::WriteBytes(const Bytes& DataBytes) {
    RequireOpen();
    // Unlike ReadBytes(0), an empty write is refused.
    if (DataBytes.empty()) RaiseFileError(err::SubscriptOutOfRange, {}, 0);
    WriteRaw(DataBytes.data(), DataBytes.size());
    if (m_bAutoFlush) Flush();
}

void clsRandom::WriteString(const std::string& DataString) {
    // The text is converted to CP1252 first, so an empty string is refused by WriteBytes as well.
    const std::string bytes = platform::Utf8ToCp1252(DataString);
    WriteBytes(Bytes(bytes.begin(), bytes.end()));
}

void clsRandom::Flush() {
    RequireOpen();
    if (::fsync(m_hFile) != 0) {
        const int error = errno;
        // Read-only handles and files that cannot be synced (pipes, some devices) have nothing
        // of ours to flush.
        if (error != EBADF && error != EINVAL && error != EROFS) RaiseFileError(WriteErrorNumber(error), {}, error);
    }
}

void clsRandom::SeekAbsolute(std::int32_t HighPos, std::int32_t LowPos) {
    RequireOpen();
    // LowPos goes through uint32 so that it is not sign-extended. For example, HighPos 1 and
    // LowPos -1 give (1 << 32) | 0xFFFFFFFF = 8589934591.
    const std::int64_t position =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(HighPos)) << 32) |
                                  static_cast<std::uint32_t>(LowPos));
    if (::lseek(m_hFile, static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(-1))
        RaiseFileError(45604, {}, errno);
}

void clsRandom::SeekRelative(std::int32_t Offset) {
    RequireOpen();
    // The offset is signed; a move to before the start of the file fails with 45604.
    if (::lseek(m_hFile, static_cast<off_t>(Offset), SEEK_CUR) == static_cast<off_t>(-1))
        RaiseFileError(45604, {}, errno);
}

void clsRandom::CopyBytesFrom(clsRandom& source, std::int64_t ByteCount) {
    RequireOpen();
    source.RequireOpen();
    if (ByteCount < 0) RaiseFileError(err::SubscriptOutOfRange, {}, 0);
    // Both files must be open before anything is copied, and a negative count is refused before
    // any byte moves.
    const platform::CopyOutcome outcome = platform::CopyDescriptorBytes(source.m_hFile, m_hFile, ByteCount);
    switch (outcome.kind) {
        case platform::CopyOutcome::Done: break;
        // RaiseFileError always throws, so these cases never fall through to the next one.
        case platform::CopyOutcome::SourceEnded: RaiseFileError(err::InputPastEnd, {}, 0);
        case platform::CopyOutcome::ReadFailed: RaiseFileError(err::PathFileAccess, {}, outcome.systemError);
        case platform::CopyOutcome::WriteFailed:
            RaiseFileError(WriteErrorNumber(outcome.systemError), {}, outcome.systemError);
    }
    if (m_bAutoFlush) Flush();
}

std::int64_t clsRandom::FileLength() const {
    RequireOpen();
    struct stat st {};
    if (::fstat(m_hFile, &st) != 0) RaiseFileError(err::PathFileAccess, {}, errno);
    // The length comes from fstat on the open descriptor, so it includes this handle's writes
    // whatever the current position is.
    return static_cast<std::int64_t>(st.st_size);
}

}  // namespace orv
