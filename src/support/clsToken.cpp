/*
 * Gives a token holder its token set, created on first use, looks tokens up in it by language code
 * plus English text, and hands the holder to a new clsTokenDb for each load or save.
 */
#include "support/clsToken.h"

#include "support/clsTokenDb.h"
#include "support/clsTokens.h"

namespace orv {

clsToken::clsToken() = default;
clsToken::~clsToken() = default;

std::shared_ptr<clsToken> clsToken::FindByID(const std::string& sLanguageCode, const std::string& sEnglishToken) {
    // The key joins the two texts with no separator: "fr" and "Yes" look up "frYes".
    return clsTokens().Item(sLanguageCode + sEnglishToken);
}

orv::clsTokens& clsToken::clsTokens() {
    // Creating the set here lets FindByID and LoadTokens work on a fresh holder without any setup
    // call first.
    if (!m_clsTokens) m_clsTokens = std::make_unique<orv::clsTokens>();
    return *m_clsTokens;
}

void clsToken::LoadTokens() {
    clsTokenDb db;
    db.LoadTokens(*this);
}

void clsToken::SaveTokens() {
    clsTokenDb db;
    db.SaveTokens(*this);
}

}  // namespace orv
