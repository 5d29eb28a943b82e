#include "support/clsTokens.h"

#include <algorithm>

#include "platform/RunTimeError.h"
#include "platform/Text.h"

namespace orv {

namespace {

// Lower-case partner of a character in the Windows-1252 range; other characters stay.
char32_t FoldChar(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    switch (c) {
        case 0x160: return 0x161;  // S caron
        case 0x152: return 0x153;  // OE
        case 0x17D: return 0x17E;  // Z caron
        case 0x178: return 0xFF;   // Y diaeresis
        default: return c;
    }
}

}  // namespace

std::string clsTokens::FoldKey(const std::string& sKey) {
    std::string out;
    out.reserve(sKey.size());
    for (std::size_t i = 0; i < sKey.size();) {
        const auto b0 = static_cast<unsigned char>(sKey[i]);
        // Only one- to three-byte sequences can hold a letter with a case partner here; the
        // rest is copied as it stands.
        if (b0 < 0x80) {
            out += static_cast<char>(FoldChar(b0));
            ++i;
        } else if ((b0 & 0xE0) == 0xC0 && i + 1 < sKey.size() && (static_cast<unsigned char>(sKey[i + 1]) & 0xC0) == 0x80) {
            const char32_t cp = ((b0 & 0x1Fu) << 6) | (static_cast<unsigned char>(sKey[i + 1]) & 0x3Fu);
            platform::AppendUtf8(out, FoldChar(cp));
            i += 2;
        } else {
            out += sKey[i];
            ++i;
        }
    }
    return out;
}

std::shared_ptr<clsToken> clsTokens::Add(const std::string& sLanguageCode, const std::string& sEnglishToken,
                                         const std::string& sTranslatedToken) {
    auto token = std::make_shared<clsToken>();
    token->setTokenId(sLanguageCode + sEnglishToken);
    token->setEnglishToken(sEnglishToken);
    token->setLanguageCode(sLanguageCode);
    token->setTranslatedToken(sTranslatedToken);
    const std::string key = FoldKey(token->TokenId());
    if (m_byKey.count(key) != 0) throw platform::RunTimeError(platform::err::KeyExists);
    m_byKey.emplace(key, token);
    m_colTokens.push_back(token);
    return token;
}

std::shared_ptr<clsToken> clsTokens::Item(const std::string& sKey) const {
    const auto it = m_byKey.find(FoldKey(sKey));
    return it == m_byKey.end() ? nullptr : it->second;
}

std::shared_ptr<clsToken> clsTokens::Item(std::int32_t iPosition) const {
    if (iPosition < 1 || iPosition > Count()) return nullptr;
    return m_colTokens[static_cast<std::size_t>(iPosition - 1)];
}

void clsTokens::RemoveAll() {
    // The key map and the list always hold the same tokens, so the map empties at once; a token
    // whose code or English text was changed after it was added goes too. The list then lets
    // them go last first.
    m_byKey.clear();
    while (!m_colTokens.empty()) m_colTokens.pop_back();
}

void clsTokens::Remove(const std::string& sLanguageCode, const std::string& sEnglishToken) {
    const auto it = m_byKey.find(FoldKey(sLanguageCode + sEnglishToken));
    if (it == m_byKey.end()) throw platform::RunTimeError(platform::err::InvalidArgument);
    const auto token = it->second;
    m_byKey.erase(it);
    m_colTokens.erase(std::find(m_colTokens.begin(), m_colTokens.end(), token));
}

bool clsTokens::Exists(const std::string& sKey) const {
    if (m_colTokens.empty()) return false;
    return Item(sKey) != nullptr;
}

}  // namespace orv
