#pragma once
// The token set: tokens keyed by language code + English text, letter case aside, kept in the
// order they were added.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/clsToken.h"

namespace orv {

class clsTokens {
public:
    using TokenList = std::vector<std::shared_ptr<clsToken>>;

    // Adds a new token under sLanguageCode + sEnglishToken and returns it. RunTimeError 457 when
    // the key is already there in any letter case; the set is then unchanged.
    std::shared_ptr<clsToken> Add(const std::string& sLanguageCode, const std::string& sEnglishToken,
                                  const std::string& sTranslatedToken);
    // The token under a key (letter case aside), or null.
    std::shared_ptr<clsToken> Item(const std::string& sKey) const;
    // The token at a position from 1 in set order, or null.
    std::shared_ptr<clsToken> Item(std::int32_t iPosition) const;
    // Removes every token, last first.
    void RemoveAll();
    // Removes the key sLanguageCode + sEnglishToken. RunTimeError 5 when it is not there.
    void Remove(const std::string& sLanguageCode, const std::string& sEnglishToken);
    std::int32_t Count() const { return static_cast<std::int32_t>(m_colTokens.size()); }
    // The tokens in set order, for a range-for loop.
    const TokenList& NewEnum() const { return m_colTokens; }
    TokenList::const_iterator begin() const { return m_colTokens.begin(); }
    TokenList::const_iterator end() const { return m_colTokens.end(); }
    // Whether a token is stored under the key (letter case aside).
    bool Exists(const std::string& sKey) const;

    // The form keys are compared in: letters of the Windows-1252 range folded to lower case.
    static std::string FoldKey(const std::string& sKey);

private:
    TokenList m_colTokens;
    std::map<std::string, std::shared_ptr<clsToken>> m_byKey;  // folded key -> token
};

}  // namespace orv
