#include "support/clsZTFileUtilities.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <system_error>

#include "platform/ErrorBox.h"
#include "platform/FileLock.h"
#include "platform/Notifier.h"
#include "platform/RunTimeError.h"
#include "platform/Services.h"
#include "platform/Text.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

constexpr const char* kVideoDevice = "video";
constexpr const char* kMp3Device = "MP3_Device1";
constexpr const char* kPleaseInform = "Please inform Orvane Rudedezezoz, LLC of this error.";
constexpr const char* kCannotDisplayUrl = "Cannot Display URL";
constexpr const char* kTooLarge = "The file is too large to open.";
constexpr std::int64_t kLargestTextFile = 65000;
constexpr std::size_t kLargestIndex = 32767;  // the 16-bit index of ReadTextFileArray

constexpr const char* kSeparators = "\\/";

void InfoBox(const std::string& text) {
    platform::MsgStyle style;
    style.icon = platform::MsgIcon::Information;
    platform::notifier().MsgBox(text, style);
}

void PlainBox(const std::string& text) { platform::notifier().MsgBox(text); }

// The box of some members: an optional label line, the number, the description and the request
// to report the error, one a line.
void PleaseInformBox(const std::string& label, const platform::CaughtError& e) {
    std::string text;
    if (!label.empty()) text = label + "\r\n";
    text += std::to_string(e.number) + "\r\n" + e.description + "\r\n" + kPleaseInform;
    PlainBox(text);
}

void StandardBox(const platform::CaughtError& e) {
    platform::ShowStandardError(platform::ErrorLabel::None(), e.number, e.description);
}

[[noreturn]] void RaiseNumber(long number) { platform::Raise(number); }

// A name the file layer cannot take: the run time's "Bad file name or number".
void CheckName(const std::string& sPath) {
    if (sPath.find('\0') != std::string::npos) RaiseNumber(platform::err::BadFileName);
}

// Entries whose name begins with "." are this system's hidden files.
bool IsHiddenName(const std::string& name) { return !name.empty() && name.front() == '.' && name != "." && name != ".."; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Directory-listing patterns: "*" any run of characters, "?" one character; letter case aside.
bool MatchesPattern(const std::string& name, std::size_t n, const std::string& pattern, std::size_t p) {
    while (p < pattern.size()) {
        const char pc = pattern[p];
        if (pc == '*') {
            for (std::size_t k = n; k <= name.size(); ++k)
                if ((k == name.size() || !IsContinuation(name[k])) && MatchesPattern(name, k, pattern, p + 1))
                    return true;
            return false;
        }
        if (n >= name.size()) return false;
        if (pc == '?') {
            ++n;
            while (n < name.size() && IsContinuation(name[n])) ++n;
            ++p;
            continue;
        }
        if (LowerAscii(pc) != LowerAscii(name[n])) return false;
        ++n;
        ++p;
    }
    return n == name.size();
}

bool HasWildcards(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// What one listing entry must be to count: folders only with the folder flag, hidden entries only
// with the hidden flag.
bool EntryCounts(const fs::file_status& st, const std::string& name, bool withFolders, bool withHidden) {
    if (IsHiddenName(name) && !withHidden) return false;
    if (fs::is_directory(st)) return withFolders;
    return fs::exists(st);
}

long ListingErrorNumber(const std::error_code& ec) {
    if (ec == std::errc::invalid_argument) return platform::err::BadFileName;
    return platform::ErrorNumberOf(ec);
}

// The run time's directory listing by pattern: true when it yields a first entry. RunTimeError 52
// for a malformed name; other failures carry their own numbers; a missing folder yields nothing.
bool ListingHasEntry(const std::string& sPath, bool withFolders, bool withHidden) {
    if (sPath.empty()) return false;
    CheckName(sPath);
    const std::size_t cut = sPath.rfind('/');
    const std::string folder = cut == std::string::npos ? std::string(".") : sPath.substr(0, cut == 0 ? 1 : cut);
    std::string pattern = cut == std::string::npos ? sPath : sPath.substr(cut + 1);
    if (pattern.empty()) pattern = "*";  // "dir/" lists the folder's entries

    std::error_code ec;
    if (!HasWildcards(pattern)) {
        const fs::path full = fs::path(folder) / pattern;
        const fs::file_status st = fs::status(full, ec);
        if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
            RaiseNumber(ListingErrorNumber(ec));
        return !ec && EntryCounts(st, pattern, withFolders, withHidden);
    }
    fs::directory_iterator it(folder, ec);
    if (ec) {
        if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) return false;
        RaiseNumber(ListingErrorNumber(ec));
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!MatchesPattern(name, 0, pattern, 0)) continue;
        std::error_code statError;
        const fs::file_status st = it->status(statError);
        if (!statError && EntryCounts(st, name, withFolders, withHidden)) return true;
    }
    return false;
}

// The number a failed delete carries: 70 for a file in use, 75 for a protected one.
long DeleteErrorNumber(const std::error_code& ec) {
    if (ec == std::errc::device_or_resource_busy || ec == std::errc::text_file_busy) return platform::err::PermissionDenied;
    if (ec == std::errc::invalid_argument) return platform::err::BadFileName;
    const long number = platform::ErrorNumberOf(ec);
    // The run time's delete calls a protected file an access error, not a denied permission.
    return number == platform::err::PermissionDenied ? platform::err::PathFileAccess : number;
}

// Whether another open of the file holds a lock on it (our programs' form of "in use").
bool HeldByAnotherOpen(const std::string& sPath) {
    const int fd = ::open(sPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    const bool taken = platform::TryLockFd(fd, platform::LockKind::Exclusive);
    const int error = errno;
    ::close(fd);
    return !taken && error == EWOULDBLOCK;
}

void DeleteFile(const std::string& sPath) {
    CheckName(sPath);
    if (HeldByAnotherOpen(sPath)) RaiseNumber(platform::err::PermissionDenied);
    std::error_code ec;
    if (!fs::remove(sPath, ec) && ec) RaiseNumber(DeleteErrorNumber(ec));
}

void CreateOneFolder(const std::string& sPath) {
    CheckName(sPath);
    if (sPath.empty()) RaiseNumber(platform::err::PathNotFound);
    std::error_code ec;
    const bool created = fs::create_directory(sPath, ec);
    if (ec) {
        // A missing folder above or a name the system cannot take keep their numbers; anything
        // else (a file of that name, a protected folder, ...) is an access error to the run time.
        const long number = platform::ErrorNumberOf(ec, sPath);
        if (number == platform::err::PathNotFound || number == platform::err::FileNotFound)
            RaiseNumber(platform::err::PathNotFound);
        if (number == platform::err::BadFileName) RaiseNumber(platform::err::BadFileName);
        RaiseNumber(platform::err::PathFileAccess);
    }
    if (!created) RaiseNumber(platform::err::PathFileAccess);  // the folder is already there
}

// Runs a step; a failure goes to `onError` with its number and description.
void Step(const std::function<void()>& step, const std::function<void(const platform::CaughtError&)>& onError) {
    platform::RunStep(step, onError);
}

// The test of a conditional step: when the test itself fails, `onError` runs and the guarded step
// runs too (the run time resumes inside the step whose test failed).
bool Test(const std::function<bool()>& test, const std::function<void(const platform::CaughtError&)>& onError) {
    bool answer = true;
    Step([&] { answer = test(); }, onError);
    return answer;
}

void Skip(const platform::CaughtError&) {}

std::string StripExtensionOf(const std::string& s) {
    const std::size_t dot = s.rfind('.');
    return dot == std::string::npos ? std::string() : s.substr(0, dot);
}

std::string StripDirectoryOf(const std::string& s) {
    const std::size_t sep = s.find_last_of(kSeparators);
    return sep == std::string::npos ? s : s.substr(sep + 1);
}

bool IsMp3(const std::string& sPath) {
    return sPath.size() >= 4 && platform::ToLowerAscii(sPath.substr(sPath.size() - 4)) == ".mp3";
}

// The items of a file read with the run time's sequential input statement: items end at commas
// and line ends, leading blanks are skipped, an item in double quotes loses its quotes and may
// hold commas, an unquoted item loses its trailing blanks.
std::vector<std::string> InputItems(const std::string& text) {
    std::vector<std::string> items;
    std::size_t pos = 0;
    const std::size_t n = text.size();
    const auto isEnd = [&](std::size_t i) { return text[i] == ',' || text[i] == '\r' || text[i] == '\n'; };
    while (pos < n) {
        while (pos < n && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
        std::string item;
        if (pos < n && text[pos] == '"') {
            const std::size_t close = text.find('"', pos + 1);
            const std::size_t stop = close == std::string::npos ? n : close;
            item = text.substr(pos + 1, stop - pos - 1);
            pos = close == std::string::npos ? n : close + 1;
            while (pos < n && !isEnd(pos)) ++pos;
        } else {
            const std::size_t start = pos;
            while (pos < n && !isEnd(pos)) ++pos;
            item = text.substr(start, pos - start);
            while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.pop_back();
        }
        items.push_back(item);
        if (pos < n) {
            if (text[pos] == '\r' && pos + 1 < n && text[pos + 1] == '\n') ++pos;
            ++pos;
        }
    }
    return items;
}

// Whether the text readers take the file: it exists (`files` keeps the name) and is no larger
// than they read, else a box says so.
bool TextFileReadable(clsZTFileUtilities& files, const std::string& sFileName) {
    if (!files.FileExists(sFileName)) return false;
    if (clsZTFileUtilities().GetFileSizeEx(sFileName) > kLargestTextFile) {
        InfoBox(kTooLarge);
        return false;
    }
    return true;
}

// The input items of a Windows-1252 text file.
std::vector<std::string> TextFileItems(const std::string& sFileName) {
    return InputItems(platform::DecodeTextFile(platform::ReadFileBytes(sFileName)));
}

}  // namespace

// ---------------------------------------------------------------- existence tests

bool clsZTFileUtilities::FileExists(const std::string& sNewValue) {
    m_sKestrinFileName = sNewValue;
    return bFileExists(m_sKestrinFileName);
}

bool clsZTFileUtilities::FileExistsNew(const std::string& sFileName) {
    // The path is taken literally: wildcards are plain characters, a folder is not a file.
    if (sFileName.empty() || sFileName.find('\0') != std::string::npos) return false;
    std::error_code ec;
    return fs::is_regular_file(fs::path(sFileName), ec);
}

bool clsZTFileUtilities::bFileExists(const std::string& sPath) { return FileExistsNew(sPath); }

bool clsZTFileUtilities::bPathExists(const std::string& sPath, bool bDirectory) {
    try {
        return ListingHasEntry(sPath, bDirectory, false);
    } catch (const std::exception&) {
        const platform::CaughtError e = platform::CurrentError();
        if (e.number != platform::err::BadFileName) StandardBox(e);
        return false;
    }
}

bool clsZTFileUtilities::bDirExists(const std::string& sPath) { return bPathExists(sPath, true); }

bool clsZTFileUtilities::bHiddenDirExists(const std::string& sPath) { return ListingHasEntry(sPath, false, true); }

bool clsZTFileUtilities::DirExists(const std::string& sNewValue) {
    PlainBox(sNewValue);
    m_sKestrinFileName = sNewValue;
    return bDirExists(sNewValue);
}

bool clsZTFileUtilities::HiddenDirExists(const std::string& sNewValue) {
    m_sKestrinFileName = sNewValue;
    return bHiddenDirExists(m_sKestrinFileName);
}

// ---------------------------------------------------------------- delete, create, copy

void clsZTFileUtilities::ztKill(const std::string& sFileName) {
    m_sKestrinFileName = sFileName;
    const std::string path = m_sKestrinFileName;
    bool inUse = false;
    const auto onError = [&](const platform::CaughtError& e) {
        if (e.number == platform::err::PermissionDenied || e.number == platform::err::PathFileAccess) {
            // In use or protected: let the "video" device go in case it holds the file, and leave.
            freeMCI();
            inUse = true;
            return;
        }
        const std::string text =
            platform::StandardErrorText(platform::ErrorLabel::None(), e.number, e.description) + "\r\n" + path;
        PlainBox(text);
    };
    if (!Test([&] { return bFileExists(path); }, onError) || inUse) return;
    Step([&] { DeleteFile(path); }, onError);
}

void clsZTFileUtilities::MakeDir() {
    if (!bFileExists(m_sKestrinFileName)) CreateOneFolder(m_sKestrinFileName);
}

void clsZTFileUtilities::CreateDirMaybe(const std::string& sFileName) {
    m_sKestrinFileName = sFileName;
    const auto onError = [](const platform::CaughtError& e) {
        if (e.number == platform::err::PathFileAccess) return;
        PlainBox(std::to_string(e.number) + e.description);
    };
    if (!Test([&] { return !bDirExists(m_sKestrinFileName); }, onError)) return;
    Step([&] { CreateOneFolder(m_sKestrinFileName); }, onError);
}

void clsZTFileUtilities::ztFileCopy(const std::string& sEventFileName) {
    if (sEventFileName == m_sKestrinFileName) return;
    const std::string source = m_sKestrinFileName;
    if (Test([&] { return bFileExists(sEventFileName); }, StandardBox))
        Step([&] { DeleteFile(sEventFileName); }, StandardBox);
    if (!Test([&] { return bFileExists(source); }, StandardBox)) return;
    Step(
        [&] {
            CheckName(source);
            CheckName(sEventFileName);
            fs::copy_file(source, sEventFileName, fs::copy_options::overwrite_existing);
        },
        StandardBox);
}

// ---------------------------------------------------------------- path splitting

std::string clsZTFileUtilities::StripDirectory(const std::string& sFileName) {
    m_sKestrinFileName = sFileName;
    const std::string result = StripDirectoryOf(sFileName);
    m_sKestrinFileName = sFileName;
    return result;
}

std::string clsZTFileUtilities::StripFileName(const std::string& sFileName) {
    m_sKestrinFileName = sFileName;
    std::string result;
    const std::size_t sep = sFileName.find_last_of(kSeparators);
    if (sep != std::string::npos) {
        result = sFileName.substr(0, sep);
    } else {
        const std::size_t dot = sFileName.find('.');
        if (dot != std::string::npos) result = sFileName.substr(dot + 1);
    }
    m_sKestrinFileName = result;
    return result;
}

std::string clsZTFileUtilities::StripExtension(const std::string& sFileName) {
    m_sKestrinFileName = sFileName;
    // A text without "." gives "", and a "." in a folder name counts like any other.
    return StripExtensionOf(sFileName);
}

void clsZTFileUtilities::SeparatePathAndFileName(const std::string& FullPath, std::string& Path, std::string& FileName) {
    const auto onError = [](const platform::CaughtError& e) { PleaseInformBox("SeparatePathAndFileName", e); };
    std::size_t sep = FullPath.find_last_of(kSeparators);
    bool colon = false;
    const std::size_t lastColon = FullPath.rfind(':');
    if (lastColon != std::string::npos && (sep == std::string::npos || lastColon > sep)) {
        sep = lastColon;
        colon = true;
    }
    if (sep == std::string::npos) {
        Step([&] { Path = fs::current_path().string(); }, onError);
        FileName = FullPath;
        return;
    }
    Path = colon ? FullPath.substr(0, sep + 1) : FullPath.substr(0, sep);
    FileName = FullPath.substr(sep + 1);
}

std::string clsZTFileUtilities::DirectoryName() {
    const std::string saved = m_sKestrinFileName;
    std::string path, file;
    SeparatePathAndFileName(saved, path, file);
    m_sKestrinFileName = saved;
    return path;
}

std::string clsZTFileUtilities::Extension() {
    const std::size_t dot = m_sKestrinFileName.rfind('.');
    return dot == std::string::npos ? m_sKestrinFileName : m_sKestrinFileName.substr(dot + 1);
}

std::string clsZTFileUtilities::FileName() {
    const std::string saved = m_sKestrinFileName;
    std::string path, file;
    SeparatePathAndFileName(saved, path, file);
    const std::string result = StripExtension(file);
    m_sKestrinFileName = saved;
    return result;
}

std::string clsZTFileUtilities::FileTitle() {
    const std::string saved = m_sKestrinFileName;
    const std::string result = StripExtension(StripDirectory(saved));
    m_sKestrinFileName = saved;
    return result;
}

std::string clsZTFileUtilities::RemoveNulls(const std::string& sText) { return sText.substr(0, sText.find('\0')); }

// ---------------------------------------------------------------- members without callers

std::string clsZTFileUtilities::sFileOpenProc(const std::string& sFileName) {
    m_sKestrinFileName = sFileName;
    std::string result;
    try {
        if (!FileExists(sFileName)) return {};
        if (GetFileSizeEx(sFileName) > kLargestTextFile) {
            InfoBox(kTooLarge);
            return {};
        }
        result = platform::DecodeTextFile(platform::ReadFileBytes(sFileName));
    } catch (const std::exception&) {
    }
    return result;
}

void clsZTFileUtilities::SaveFileAs(const std::string& sFileName, const std::string& sText) {
    m_sKestrinFileName = sFileName;
    Step([&] { platform::WriteTextLinesAtomic(sFileName, {std::string(platform::TrimBlanks(sText))}, false); }, Skip);
}

void clsZTFileUtilities::SaveFileAsArray(const std::string& sFileName, const std::vector<std::string>& sDetailLine) {
    m_sKestrinFileName = sFileName;
    Step([&] { platform::WriteTextLinesAtomic(sFileName, sDetailLine, false); }, Skip);
}

std::string clsZTFileUtilities::ReadTextFile(const std::string& sFileName) {
    m_sKestrinFileName = sFileName;
    const auto onError = [](const platform::CaughtError& e) { PleaseInformBox({}, e); };
    std::string result;
    if (!TextFileReadable(*this, sFileName)) return result;
    Step(
        [&] {
            const auto items = TextFileItems(sFileName);
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (i > 0) result += "\r\n";
                result += items[i];
            }
        },
        onError);
    return result;
}

std::string clsZTFileUtilities::ReadTextFileArray(const std::string& sFileName, std::vector<std::string>& sDetailLine) {
    sDetailLine.resize(1);
    m_sKestrinFileName = sFileName;
    const auto onError = [](const platform::CaughtError& e) { PleaseInformBox({}, e); };
    if (!TextFileReadable(*this, sFileName)) return {};
    Step(
        [&] {
            const auto items = TextFileItems(sFileName);
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (i > kLargestIndex) RaiseNumber(platform::err::Overflow);
                if (i >= sDetailLine.size()) sDetailLine.resize(i + 1);
                sDetailLine[i] = items[i];
            }
        },
        onError);
    return {};
}

std::string clsZTFileUtilities::sGetNextDirLevel(const std::string& sDirName, std::int16_t iLoopCount) {
    m_sKestrinFileName = sDirName;
    if (iLoopCount < 0) return sDirName;
    std::size_t pos = std::string::npos;
    for (int i = 0; i <= iLoopCount; ++i) {
        pos = sDirName.find_first_of(kSeparators, pos == std::string::npos ? 0 : pos + 1);
        if (pos == std::string::npos) return sDirName;
    }
    return sDirName.substr(0, pos);
}

void clsZTFileUtilities::AddDirSep(std::string& strPathName) {
    m_sKestrinFileName = strPathName;
    while (!strPathName.empty() && strPathName.back() == ' ') strPathName.pop_back();
    if (strPathName.empty() || (strPathName.back() != '/' && strPathName.back() != '\\')) strPathName += '/';
}

std::string clsZTFileUtilities::GetWindowsDir() {
    // There is no Windows folder on this system: the answer is that of a failed query.
    m_sKestrinFileName.clear();
    return {};
}

void clsZTFileUtilities::MediaPlay(std::int16_t iTypeMedia, const std::string& sFileName, std::intptr_t hhwnd) {
    m_sKestrinFileName = sFileName;
    if (!FileExists(sFileName)) {
        InfoBox(platform::TranslateText("Media") + " " + sFileName + " " +
                platform::TranslateText("multimedia file is missing. Please import or create a new one"));
        return;
    }
    if (iTypeMedia != 1 && iTypeMedia != 2) return;
    if (IsMp3(sFileName))
        bPlayMP3(sFileName, {});
    else
        Play_Avi(sFileName, hhwnd);
}

void clsZTFileUtilities::Play_Avi(const std::string& sFileName, std::intptr_t /*hhwnd*/) {
    m_sKestrinFileName = sFileName;
    if (!FileExists(sFileName)) {
        InfoBox(platform::TranslateText("Multi-Media File\r\n" + sFileName + "\r\n Not Located"));
        return;
    }
    // Opening a media file with the desktop is played on the "video" device here.
    platform::sound().Close(kVideoDevice);
    // A sound the player gives up on later is told as one it refuses at once.
    const auto tell = [](const std::string& failure) {
        if (!failure.empty()) InfoBox(failure);
    };
    if (!platform::sound().Play(kVideoDevice, sFileName, tell)) InfoBox(platform::sound().LastError());
}

std::int64_t clsZTFileUtilities::GetFileSizeEx(const std::string& sFileName) {
    if (sFileName.find('\0') != std::string::npos) return 0;
    const int fd = ::open(sFileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return 0;
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return ok ? static_cast<std::int64_t>(st.st_size) : 0;
}

// ---------------------------------------------------------------- alarm media

bool clsZTFileUtilities::Play_AviMCI(const std::string& sFileName, platform::SoundPlayer::Outcome outcome) {
    if (!FileExists(sFileName)) return false;
    if (IsMp3(sFileName)) return bPlayMP3(sFileName, std::move(outcome));
    platform::SoundPlayer& sound = platform::sound();
    sound.Close(kVideoDevice);  // at most one "video" device at a time
    return sound.Play(kVideoDevice, sFileName, std::move(outcome));
}

bool clsZTFileUtilities::bPlayMP3(const std::string& sPath, platform::SoundPlayer::Outcome outcome) {
    platform::SoundPlayer& sound = platform::sound();
    // A refusal comes at once, so the outcome is still there for the second try.
    if (sound.Play(kMp3Device, sPath, outcome)) return true;
    // The device is most likely still open from an earlier alarm: close everything, try once more.
    sound.CloseAll();
    return sound.Play(kMp3Device, sPath, std::move(outcome));
}

void clsZTFileUtilities::Close_AviMCI() { platform::sound().Close(kVideoDevice); }

void clsZTFileUtilities::freeMCI() { clsZTFileUtilities().Close_AviMCI(); }

void clsZTFileUtilities::CloseAllMCI() { platform::sound().CloseAll(); }

// ---------------------------------------------------------------- shell

void clsZTFileUtilities::InternetOpen(const std::string& sURL, std::intptr_t /*hwnd*/) {
    m_sKestrinFileName = sURL;
    const std::size_t colon = sURL.find(':');
    const std::string scheme = colon == std::string::npos ? std::string() : platform::ToLowerAscii(sURL.substr(0, colon));
    const bool allowed = scheme == "http" || scheme == "https" || scheme == "mailto";
    if (!allowed || !platform::urls().Open(sURL)) InfoBox(sURL + "\r\n" + kCannotDisplayUrl);
}

// ---------------------------------------------------------------- lock test

bool clsZTFileUtilities::IsFileLocked(const std::string& filePath) {
    // Every failure is passed over silently, the listing's own too (bPathExists would show a box).
    try {
        if (!ListingHasEntry(filePath, false, false)) return false;  // a missing file is not locked
        return HeldByAnotherOpen(filePath);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace orv
