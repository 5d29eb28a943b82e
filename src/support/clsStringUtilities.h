#pragma once
// Text helpers: the value cut and the escaping of the line-per-tag files, and a few general text
// operations. Texts are UTF-8; "character" means one character (not one byte), and character
// codes are Windows-1252 codes.
#include <cstdint>
#include <string>

namespace orv {

class clsStringUtilities {
public:
    // The last text handed to most members; nothing reads it back.
    const std::string& KestrinString() const { return m_sKestrinString; }
    void setKestrinString(const std::string& sNewValue) { m_sKestrinString = sNewValue; }

    // The decimal code of each character, run together ("AB" gives "6566").
    std::string ConvertToAsc(const std::string& sNewValue);
    // Each character read as a one-digit number and replaced by the character of that code.
    // RunTimeError 13 for a character that is not a digit.
    std::string ConvertToChr(const std::string& sNewValue);
    // Trimmed of blanks, then one pair of enclosing double quotes removed. RunTimeError 5 for a
    // lone double quote.
    std::string UnQuoteString(const std::string& sNewValue);
    // 1 + the number of CR LF pairs. RunTimeError 6 beyond 32,767 characters.
    std::int16_t CountCRLF(const std::string& sNewValue);
    // The number of "\" characters. RunTimeError 6 beyond 32,767 characters.
    std::int16_t iSlashCount(const std::string& sString);
    // Trims non-letters from both ends in passes (see the source); writes the result back.
    std::string sStripToken(std::string& sToken);
    // The characters before the first NUL; the whole buffer when there is none.
    std::string StringFromBuffer(const std::string& Buffer);

    // The content of the element sXMLTag in the line sValue, cut by the lengths of
    // "<sXMLTag>" and "</sXMLTag>" alone: nothing is searched, trimmed or decoded.
    // RunTimeError 5 when the line is shorter than the two tags together.
    std::string StripXML(const std::string& sXMLTag, const std::string& sValue);
    // "" unless the text begins with "<"; else up to and including the first ">" (all of it when
    // there is none). RunTimeError 6 beyond 32,767 characters.
    std::string sGetTag(const std::string& sString);
    // Sets and then deletes the per-user setting ("The Chronelle", sAppTitle, vsItem); failures
    // show the standard error box and the next step runs.
    void DeleteIniString(const std::string& sAppTitle, const std::string& vsItem, const std::string& sKey);

    // "&" "<" ">" double quote "'" become "&amp;" "&lt;" "&gt;" "&quot;" "&apos;".
    // RunTimeError 6 beyond 32,767 characters.
    std::string MakeXMLable(const std::string& sString);
    // The exact inverse of MakeXMLable (one pass, case-sensitive, other "&" left alone). The
    // first form decodes the caller's text in place as well.
    std::string UnMakeXMLable(std::string& sString);
    std::string UnMakeXMLable(const std::string& sString);

private:
    std::string m_sKestrinString;
};

}  // namespace orv
