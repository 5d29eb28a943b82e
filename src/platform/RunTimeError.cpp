/*
 * Turns run-time error numbers into their texts, turns the system's error codes into those
 * numbers, and throws the results as exceptions. RunTimeError fills an empty description from
 * StandardDescription. FileError's description comes from SystemErrorDescription, which adds a
 * note on the disk's state for some system codes. ErrorNumberOf maps errno values, or a
 * std::error_code of the generic or system category, to numbers; for ENOENT it looks at the path's
 * folder.
 */
#include "platform/RunTimeError.h"

#include <cerrno>
#include <utility>

namespace platform {

namespace {
std::string Describe(long number, std::string description) {
    return description.empty() ? StandardDescription(number) : std::move(description);
}
}  // namespace

// The base is initialized before description_, so the first Describe still sees the unmoved text
// and what() matches Description(). For example, number 6 with no description gives "Overflow" to
// both.
RunTimeError::RunTimeError(long number, std::string description, std::string source)
    : std::runtime_error(Describe(number, description)),
      number_(number),
      description_(Describe(number, std::move(description))),
      source_(std::move(source)) {}

std::string StandardDescription(long number) {
    switch (number) {
        case 5: return "Invalid procedure call or argument";
        case 6: return "Overflow";
        case 7: return "Out of memory";
        case 9: return "Subscript out of range";
        case 11: return "Division by zero";
        case 13: return "Type mismatch";
        case 52: return "Bad file name or number";
        case 53: return "File not found";
        case 55: return "File already open";
        case 57: return "Device I/O error";
        case 58: return "File already exists";
        case 61: return "Disk full";
        case 62: return "Input past end of file";
        case 70: return "Permission denied";
        case 75: return "Path/File access error";
        case 76: return "Path not found";
        case 91: return "Object variable or With block variable not set";
        case 438: return "Object doesn't support this property or method";
        case 457: return "This key is already associated with an element of this collection";
        // The raw file object's own errors, without the names and system texts it adds.
        case 45600: return "Unknown error.";
        case 45601: return "The file is already open.";
        case 45602: return "Error opening file.";
        case 45603: return "There is no open file.";
        case 45604: return "Seek Error.";
        default: return "Application-defined or object-defined error";
    }
}

std::string SystemErrorDescription(long number, int systemError) {
    const char* more = nullptr;
    // Codes not listed here, 0 among them, leave the standard text as it is.
    switch (systemError) {
        case EROFS: more = "the disk is read-only"; break;
        case EIO: more = "the disk cannot be read or written (an input/output error)"; break;
        case ENOTCONN:
        case ENODEV:
        case ENXIO:
        case ESTALE: more = "the disk is no longer connected"; break;
        case EDQUOT: more = "the disk space allowed to this user is used up"; break;
        default: break;
    }
    std::string text = StandardDescription(number);
    if (more != nullptr) text += std::string(": ") + more;
    return text;
}

long ErrorNumberOf(int systemError, const std::filesystem::path& path) {
    switch (systemError) {
        case EACCES:
        case EPERM:
        case EROFS:
        case EBADF:
        case EBUSY:
        case ETXTBSY: return err::PermissionDenied;
        case ENOTDIR: return err::PathNotFound;
        case ENOENT: {
            // For "/a/b/c.txt" the folder is "/a/b". A missing or unreadable folder gives 76 and
            // an existing one gives 53. A bare name or the default empty path has no folder and
            // always gives 53.
            const std::filesystem::path folder = path.parent_path();
            // The error is discarded: a failed check reads as "not a directory", so it leads to
            // 76.
            std::error_code ignored;
            if (!folder.empty() && !std::filesystem::is_directory(folder, ignored)) return err::PathNotFound;
            return err::FileNotFound;
        }
        case ENOSPC:
        case EDQUOT: return err::DiskFull;
        case ENAMETOOLONG:
        case EILSEQ: return err::BadFileName;
        default: return err::PathFileAccess;
    }
}

long ErrorNumberOf(const std::error_code& code, const std::filesystem::path& path) {
    // Codes of any other category are not errno values, so they cannot be mapped case by case and
    // all become 75.
    if (code.category() == std::generic_category() || code.category() == std::system_category())
        return ErrorNumberOf(code.value(), path);
    return err::PathFileAccess;
}

void RaiseSystemError(int systemError, const std::filesystem::path& path) {
    // The FileError gets no description, so its text comes from SystemErrorDescription.
    throw FileError(ErrorNumberOf(systemError, path), systemError);
}

void Raise(long number, std::string description, std::string source) {
    throw RunTimeError(number, std::move(description), std::move(source));
}

}  // namespace platform
