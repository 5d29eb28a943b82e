#pragma once
// One translation token (an English text and its translation in one language) and, for the
// program's one holder gclsToken, the token set of a whole language with the request that the
// translation prompt works on.
#include <memory>
#include <string>

namespace orv {

class clsTokens;

class clsToken {
public:
    clsToken();
    ~clsToken();
    clsToken(const clsToken&) = delete;
    clsToken& operator=(const clsToken&) = delete;

    // The key: language code followed directly by the English text (set by clsTokens::Add).
    const std::string& TokenId() const { return m_sTokenId; }
    void setTokenId(const std::string& sNewValue) { m_sTokenId = sNewValue; }
    const std::string& LanguageCode() const { return m_sLanguageCode; }
    void setLanguageCode(const std::string& sNewValue) { m_sLanguageCode = sNewValue; }
    const std::string& EnglishToken() const { return m_sEnglishToken; }
    void setEnglishToken(const std::string& sNewValue) { m_sEnglishToken = sNewValue; }
    const std::string& TranslatedToken() const { return m_sTranslatedToken; }
    void setTranslatedToken(const std::string& sNewValue) { m_sTranslatedToken = sNewValue; }

    // The token of this token's own set under language code + English text; null when none.
    std::shared_ptr<clsToken> FindByID(const std::string& sLanguageCode, const std::string& sEnglishToken);

    // This token's own set, created empty on first use.
    orv::clsTokens& clsTokens();

    bool Dirty() const { return m_bDirty; }
    void setDirty(bool bNewValue) { m_bDirty = bNewValue; }

    // Replaces the set with the language token file of LanguageCode (see clsTokenDb).
    void LoadTokens();
    // Writes the set to the language token file of LanguageCode (see clsTokenDb).
    void SaveTokens();

private:
    std::string m_sTokenId;
    std::string m_sLanguageCode;
    std::string m_sEnglishToken;
    std::string m_sTranslatedToken;
    bool m_bDirty = false;
    std::unique_ptr<orv::clsTokens> m_clsTokens;
};

}  // namespace orv
