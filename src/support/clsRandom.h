#pragma once
// A file object for raw bytes at explicit positions. One object holds at most one open file.
// Opens are exclusive between our own programs: every open takes an flock lock on the file for as
// long as it stays open (an exclusive one for both kinds of open), so no other open of the file
// succeeds meanwhile, in this process or another. An open waits a little while (a few seconds at
// most, see setLockWait) for another holder to let go before it fails.
//
// Failures are raised as platform::RunTimeError with the source "Win32File Object":
//   45601 an open while a file is open     "The file '<open file>' is already open." + suffix
//   45602 the open failed                  "Error opening '<path>'." + suffix
//   45603 no open file                     "There is no open file."
//   45604 a seek failed                    "Seek Error." CR LF "Error <code>." CR LF <code>
//   45600 any other number                 "Unknown error." + suffix
// The suffix, when the last system call left an error code, is CR LF "Error <code>" CR LF and the
// system's text for the code. A short read raises 62, a failed write or flush 61 (disk full),
// 70 (not allowed) or 75 (any other failure), each completed by the same suffix.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orv {

class clsRandom {
public:
    using Bytes = std::vector<std::uint8_t>;

    static constexpr const char* kSource = "Win32File Object";

    clsRandom() = default;
    ~clsRandom();  // closes a file that is still open
    clsRandom(const clsRandom&) = delete;
    clsRandom& operator=(const clsRandom&) = delete;

    // The handle of the open file; 45603 when none is open.
    std::int32_t FileHandle() const;
    // The path given to the open that succeeded; 45603 when none is open.
    const std::string& FileName() const;
    // Whether a file is open. Never raises.
    bool IsOpen() const noexcept { return m_hFile != -1; }
    // Every WriteBytes is followed by Flush while set; cleared by every close. Both raise 45603
    // when no file is open.
    bool AutoFlush() const;
    void setAutoFlush(bool NewVal);

    // Opens for reading and writing; a missing file is created. An existing file keeps its bytes
    // unless bReplace is true, which empties it once the file is ours. The position starts at 0.
    void OpenFile(const std::string& sFileName, bool bReplace = false);
    // Opens an existing file for reading only; a missing file is not created (45602).
    void OpenFileReadOnly(const std::string& sFileName);
    // Whether the file is held by another open of ours (this process or another program). Needs
    // no open file of its own and touches none of the object's state. A failure to look (a
    // missing file, a folder) shows a box with the error number and description and answers false.
    bool IsFileOpen(const std::string& sFileName);
    // Closes the open file; 45603 when none is open.
    void CloseFile();

    // Reads ByteCount bytes at the current position. 0 gives an empty block at once, open file or
    // not; a negative count raises 9; fewer bytes than asked for (the end of the file) raise 62.
    Bytes ReadBytes(std::int32_t ByteCount);
    // Writes the block at the current position, then flushes when AutoFlush is set. An empty
    // block raises 9 and writes nothing.
    void WriteBytes(const Bytes& DataBytes);
    // The text in Windows-1252, through WriteBytes (so an empty text raises 9).
    void WriteString(const std::string& DataString);
    // Flushes the file's buffers to the disk.
    void Flush();
    // Moves to the position made of the two 32-bit halves, high part first.
    void SeekAbsolute(std::int32_t HighPos, std::int32_t LowPos);
    // Moves by a distance from the current position.
    void SeekRelative(std::int32_t Offset);

    // Copies ByteCount bytes from the source's current position to this file's current position,
    // moving both on, without passing them through memory of ours where the system allows it.
    // Both files must be open (45603); a source that ends early raises 62; a failed write as
    // WriteBytes. Flushes afterwards when AutoFlush is set.
    void CopyBytesFrom(clsRandom& source, std::int64_t ByteCount);

    // The length of the open file in bytes; 45603 when none is open.
    std::int64_t FileLength() const;

    // How long an open waits for another holder of the file to let go (process-wide; 2 seconds
    // unless set). Zero fails at once, as an exclusive open of the original did.
    static void setLockWait(std::chrono::milliseconds wait);
    static std::chrono::milliseconds LockWait();

    // Tests stand in for the system's refusal of an open (a user without read permission, which a
    // test running as root cannot be): an answer other than 0 fails the open of that path with
    // that system error code. Null (the default): every open goes to the system.
    using OpenFault = std::function<int(const std::string& path)>;
    static void setOpenFault(OpenFault fault);

private:
    void Open(const std::string& sFileName, bool bWrite, bool bReplace);
    void RequireOpen() const;
    void WriteRaw(const std::uint8_t* data, std::size_t size);
    // Reads exactly size bytes at the current position (62 at the end of the file).
    void ReadInto(std::uint8_t* data, std::size_t size);
    [[noreturn]] void RaiseFileError(long number, const std::string& extra, int systemError) const;

    int m_hFile = -1;
    std::string m_sFileName;
    bool m_bAutoFlush = false;
};

// The system's text for an error code (the text of an in-use file for a lock held elsewhere);
// "Unknown Error." when there is none.
std::string sSystemErrorText(int code);

}  // namespace orv
