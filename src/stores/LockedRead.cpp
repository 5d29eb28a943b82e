#include "stores/LockedRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Descriptor.h"
#include "platform/FileLock.h"
#include "platform/RunTimeError.h"
#include "platform/SafeWrite.h"

namespace orv::LockedRead {

using platform::Descriptor;

std::string ReadFileShared(const std::filesystem::path& path, std::chrono::milliseconds waitLimit,
                           std::uintmax_t maxBytes) {
    // Opened without waiting (a named pipe never holds the open) and only when it is a regular
    // file; another user's link is not followed.
    const Descriptor file(platform::OpenForReading(path));
    if (file.Get() < 0) {
        const int error = errno;
        if (error == EINVAL || error == EISDIR) throw platform::RunTimeError(platform::err::PathFileAccess);
        platform::RaiseSystemError(error, path);
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw platform::RunTimeError(platform::err::PathFileAccess);
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) throw platform::RunTimeError(platform::err::PathFileAccess);
    if (!platform::LockFdWithin(file.Get(), platform::LockKind::Shared, waitLimit))
        throw platform::RunTimeError(platform::err::PermissionDenied);

    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw platform::RunTimeError(platform::err::PathFileAccess);
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        // A file that grows while it is read (or reports no size) is held to the limit as well.
        if (bytes.size() > maxBytes) throw platform::RunTimeError(platform::err::PathFileAccess);
    }
    return bytes;
}

}  // namespace orv::LockedRead
