#pragma once
// The numbered run-time errors of the program: 5, 6, 9, 13, 52, 53, 62, 70, 75, 76, 457 and the
// raw file object's own 45600-45604. One exception type carries the number and the description.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace platform {

namespace err {
inline constexpr long InvalidArgument = 5;
inline constexpr long Overflow = 6;
inline constexpr long SubscriptOutOfRange = 9;
inline constexpr long TypeMismatch = 13;
inline constexpr long BadFileName = 52;
inline constexpr long DiskFull = 61;
inline constexpr long FileNotFound = 53;
inline constexpr long InputPastEnd = 62;
inline constexpr long PermissionDenied = 70;
inline constexpr long PathFileAccess = 75;
inline constexpr long PathNotFound = 76;
inline constexpr long ObjectNotSet = 91;        // a null object used
inline constexpr long NoSuchMember = 438;       // a property or method the object lacks
inline constexpr long KeyExists = 457;
inline constexpr long RawFileBase = 45600;  // 45600..45604: the raw file object
}  // namespace err

class RunTimeError : public std::runtime_error {
public:
    // An empty description takes the standard one for the number.
    explicit RunTimeError(long number, std::string description = {}, std::string source = {});
    long Number() const { return number_; }
    const std::string& Description() const { return description_; }
    const std::string& Source() const { return source_; }

private:
    long number_;
    std::string description_;
    std::string source_;
};

// The run time's description of a number, followed by what the system's error code says of the
// disk where the number alone would hide it: "Permission denied: the disk is read-only" (EROFS),
// "Path/File access error: the disk cannot be read or written (an input/output error)" (EIO), a
// disk no longer connected (a driver gone, ENOTCONN, ENODEV, ENXIO, ESTALE), a quota used up
// (EDQUOT). The number stays what the one mapping gives.
std::string SystemErrorDescription(long number, int systemError);

// A failed file operation: the run time's number with the system's error code that caused it
// (0 when none did). Without a description of its own it takes SystemErrorDescription.
class FileError : public RunTimeError {
public:
    FileError(long number, int systemError, std::string description = {}, std::string source = {})
        : RunTimeError(number,
                       description.empty() ? SystemErrorDescription(number, systemError) : std::move(description),
                       std::move(source)),
          systemError_(systemError) {}
    int SystemError() const { return systemError_; }

private:
    int systemError_;
};

// The one mapping from the system's error codes to the run time's numbers:
//   70 not allowed (EACCES, EPERM, EROFS, EBADF) or in use (EBUSY, ETXTBSY)
//   76 a folder of the path missing (ENOTDIR; ENOENT when the path's folder is not there)
//   53 the file itself missing (ENOENT otherwise)
//   61 the disk full (ENOSPC, EDQUOT)
//   52 a name the system cannot take (ENAMETOOLONG, EILSEQ)
//   75 anything else
// `path`, when given, is the path the failed call was given.
long ErrorNumberOf(int systemError, const std::filesystem::path& path = {});
long ErrorNumberOf(const std::error_code& code, const std::filesystem::path& path = {});
// Throws the FileError for a system error code.
[[noreturn]] void RaiseSystemError(int systemError, const std::filesystem::path& path = {});

// The run time's own text for an error number ("Overflow" for 6); "Application-defined or
// object-defined error" for a number it does not know.
std::string StandardDescription(long number);

[[noreturn]] void Raise(long number, std::string description = {}, std::string source = {});

}  // namespace platform
