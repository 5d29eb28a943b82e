#pragma once
// File, folder, path and media helpers. An instance is made for one or two calls and dropped;
// its only state is KestrinFileName, the last path handed to it. Paths use "/"; the helpers that
// split at "\" split at "/" as well.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Services.h"

namespace orv {

class clsZTFileUtilities {
public:
    // The stored path (see each member whether it stores or reads it).
    const std::string& KestrinFileName() const { return m_sKestrinFileName; }
    void setKestrinFileName(const std::string& sNewValue) { m_sKestrinFileName = sNewValue; }

    // --- existence tests ---
    // Stores the path; true when a file (not a folder) of exactly that path exists. Wildcards
    // are taken literally; an empty path is false.
    bool FileExists(const std::string& sNewValue);
    // The same test without storing.
    bool FileExistsNew(const std::string& sFileName);
    // Shows the path in a box, stores it, true for an existing folder or file (no caller).
    bool DirExists(const std::string& sNewValue);
    // Stores the path; true when a plain or hidden file (never a folder) matches it.
    bool HiddenDirExists(const std::string& sNewValue);

    // --- delete, create, copy ---
    // Stores the path and deletes the file when it exists. A file in use (held by another open
    // with a lock, error 70) or protected (75) closes the "video" device and stays, silently.
    void ztKill(const std::string& sFileName);
    // Creates the folder KestrinFileName unless a file of that name exists (no caller).
    // RunTimeError 75 when it exists as a folder.
    void MakeDir();
    // Stores the path; creates that one folder level unless a folder or file of that path exists.
    // A failure shows the error number run together with its description (75 stays silent).
    void CreateDirMaybe(const std::string& sFileName);
    // Copies the file KestrinFileName to sEventFileName, replacing it (no caller).
    void ztFileCopy(const std::string& sEventFileName);

    // --- path splitting ---
    // Stores the path; the text after the last "\" or "/" (all of it when there is none).
    std::string StripDirectory(const std::string& sFileName);
    // With a separator: the text before the last one; without: the text after the first "."
    // (no caller).
    std::string StripFileName(const std::string& sFileName);
    // Stores the path; the text before the last "." anywhere in it; "" when there is no ".".
    std::string StripExtension(const std::string& sFileName);
    // Splits at the last "\" or "/", or at a ":" further right. No separator: Path is the
    // current folder and FileName the whole text; a colon stays with Path ("C:name" gives "C:").
    void SeparatePathAndFileName(const std::string& FullPath, std::string& Path, std::string& FileName);
    // Views of KestrinFileName; reading them leaves it as it was.
    std::string DirectoryName();  // the Path part of SeparatePathAndFileName
    std::string Extension();      // the text after the last "." (all of it when there is none)
    std::string FileName();       // StripExtension of the FileName part of SeparatePathAndFileName
    std::string FileTitle();      // StripExtension of StripDirectory
    // The text before its first NUL.
    std::string RemoveNulls(const std::string& sText);

    // --- members without callers ---
    std::string sFileOpenProc(const std::string& sFileName);
    void SaveFileAs(const std::string& sFileName, const std::string& sText);
    void SaveFileAsArray(const std::string& sFileName, const std::vector<std::string>& sDetailLine);
    std::string ReadTextFile(const std::string& sFileName);
    std::string ReadTextFileArray(const std::string& sFileName, std::vector<std::string>& sDetailLine);
    std::string sGetNextDirLevel(const std::string& sDirName, std::int16_t iLoopCount);
    void AddDirSep(std::string& strPathName);
    std::string GetWindowsDir();
    void MediaPlay(std::int16_t iTypeMedia, const std::string& sFileName, std::intptr_t hhwnd);
    void Play_Avi(const std::string& sFileName, std::intptr_t hhwnd);
    // Size in bytes; 0 when the file cannot be opened.
    std::int64_t GetFileSizeEx(const std::string& sFileName);

    // --- alarm media (platform::sound()) ---
    // Plays an alarm file in the background: an ".mp3" (any case) on the device "MP3_Device1",
    // anything else on "video". Returns without waiting for the sound to start: false when the
    // file is missing or the player refuses it at once; whether it then plays comes later, to the
    // outcome (see platform::SoundPlayer::Play). The caller's path is left as it was.
    bool Play_AviMCI(const std::string& sFileName, platform::SoundPlayer::Outcome outcome = {});
    void Close_AviMCI();  // closes "video"
    void freeMCI();       // Close_AviMCI through a fresh instance
    void CloseAllMCI();   // closes every device

    // --- shell ---
    // Stores the address; opens http, https and mailto addresses (scheme in any case) with the
    // desktop. Any other address, or a failed open, shows the address and "Cannot Display URL".
    void InternetOpen(const std::string& sURL, std::intptr_t hwnd = 0);

    // --- lock test ---
    // True when another open of the file holds an flock lock on it (shared or exclusive: the
    // test wants the file to itself). A missing file, or any failure, answers false.
    bool IsFileLocked(const std::string& filePath);

private:
    bool bFileExists(const std::string& sPath);
    bool bPathExists(const std::string& sPath, bool bDirectory = false);
    bool bDirExists(const std::string& sPath);
    bool bHiddenDirExists(const std::string& sPath);
    bool bPlayMP3(const std::string& sPath, platform::SoundPlayer::Outcome outcome);

    std::string m_sKestrinFileName;
};

}  // namespace orv
