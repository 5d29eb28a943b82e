/*
 * These tests check clsTokens, an ordered collection of translation entries keyed by language code
 * plus English text, with keys compared ignoring letter case. They also check clsToken, which owns
 * one such collection and looks entries up by language and English text. Lookups by key or by
 * 1-based index return nullptr when nothing matches. Adding a duplicate key and removing a missing
 * one both fail with error numbers.
 */
#include <gtest/gtest.h>


#include "fakes/TestSupport.h"
#include "platform/RunTimeError.h"
#include "support/clsToken.h"
#include "support/clsTokens.h"

using orv::clsToken;
using orv::clsTokens;

namespace {

using fakes::ErrorOf;

// Lists TokenId in iteration order, so whole-collection order can be compared with one vector.
std::vector<std::string> Ids(const clsTokens& tokens) {
    std::vector<std::string> ids;
    for (const auto& t : tokens) ids.push_back(t->TokenId());
    return ids;
}

}  // namespace

// The key is the language code followed by the English text with nothing between ("FR"+"Save"
// gives "FRSave"). Item(n) counts from 1 and gives nullptr outside 1..Count.
TEST(clsTokens, AddBuildsTheKeyAndKeepsOrder) {
    clsTokens tokens;
    const auto first = tokens.Add("FR", "Save", "Enregistrer");
    tokens.Add("FR", "Cancel", "Annuler");
    EXPECT_EQ(first->TokenId(), "FRSave");
    EXPECT_EQ(first->LanguageCode(), "FR");
    EXPECT_EQ(first->EnglishToken(), "Save");
    EXPECT_EQ(first->TranslatedToken(), "Enregistrer");
    EXPECT_EQ(tokens.Count(), 2);
    EXPECT_EQ(Ids(tokens), (std::vector<std::string>{"FRSave", "FRCancel"}));
    EXPECT_EQ(tokens.Item(1), first);
    EXPECT_EQ(tokens.Item(2)->EnglishToken(), "Cancel");
    EXPECT_EQ(tokens.Item(3), nullptr);
    EXPECT_EQ(tokens.Item(0), nullptr);
}

// Folding applies to accented capitals too. Adding a key that differs only in case fails with 457,
// and the first entry stays unchanged.
TEST(clsTokens, KeysIgnoreLetterCase) {
    clsTokens tokens;
    tokens.Add("FR", "Save", "Enregistrer");
    tokens.Add("FR", "\u00C9t\u00E9", "Summer");  // accented capitals fold too
    EXPECT_TRUE(tokens.Exists("frsave"));
    EXPECT_TRUE(tokens.Exists("FRSAVE"));
    EXPECT_EQ(tokens.Item("fRsAvE")->TranslatedToken(), "Enregistrer");
    EXPECT_TRUE(tokens.Exists("fr\u00E9T\u00C9"));
    EXPECT_EQ(ErrorOf([&] { tokens.Add("fr", "SAVE", "x"); }), 457);
    EXPECT_EQ(tokens.Count(), 2);
    EXPECT_EQ(tokens.Item("FRSave")->TranslatedToken(), "Enregistrer");
}

// A missing key gives nullptr or false on lookup, but Remove of a missing key fails with error 5.
// Removal frees the key, and the re-added entry goes to the end of the order.
TEST(clsTokens, MissingKeysAndRemoval) {
    clsTokens tokens;
    EXPECT_FALSE(tokens.Exists("FRSave"));
    EXPECT_EQ(tokens.Item("FRSave"), nullptr);
    tokens.RemoveAll();  // nothing to do
    EXPECT_EQ(tokens.Count(), 0);
    tokens.Add("FR", "a", "1");
    tokens.Add("FR", "b", "2");
    tokens.Add("FR", "c", "3");
    EXPECT_EQ(tokens.Item("FRzzz"), nullptr);
    EXPECT_FALSE(tokens.Exists("FRzzz"));
    EXPECT_EQ(ErrorOf([&] { tokens.Remove("FR", "zzz"); }), 5);
    tokens.Remove("fr", "B");
    EXPECT_EQ(Ids(tokens), (std::vector<std::string>{"FRa", "FRc"}));
    tokens.Add("FR", "b", "again");  // the key is free again
    EXPECT_EQ(Ids(tokens), (std::vector<std::string>{"FRa", "FRc", "FRb"}));
    tokens.RemoveAll();
    EXPECT_EQ(tokens.Count(), 0);
    EXPECT_FALSE(tokens.Exists("FRa"));
}

// A new holder has an empty language code, is not dirty and holds no entries. clsTokens() gives
// access to the held collection itself, so an Add made through it is found by FindByID, which
// builds the same case-insensitive key.
TEST(clsToken, OwnSetAndFindByID) {
    clsToken holder;
    EXPECT_EQ(holder.LanguageCode(), "");
    EXPECT_FALSE(holder.Dirty());
    EXPECT_EQ(holder.clsTokens().Count(), 0);
    holder.clsTokens().Add("DE", "Yes", "Ja");
    EXPECT_EQ(holder.FindByID("de", "yes")->TranslatedToken(), "Ja");
    EXPECT_EQ(holder.FindByID("DE", "No"), nullptr);
    holder.setDirty(true);
    EXPECT_TRUE(holder.Dirty());
}
