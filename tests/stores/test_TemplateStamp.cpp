// What the save remembers of a template file to tell whether another program has changed it
// since it was opened: its size, its time and a digest of its bytes, read in pieces.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>

#include "support/FileDigest.h"
#include "stores/modCountdown.h"
#include "test_ModJoinsSkins_support.h"

namespace {

using namespace templatetest;
using orv::FileDigest;
using orv::kDigestReadBytes;
namespace mc = orv::modCountdown;

std::uint64_t DigestOf(std::string_view bytes) {
    FileDigest d;
    d.Add(bytes);
    return d.Value();
}

class TemplateStamp : public TemplateFolder {
protected:
    // Rewrites the file with other bytes and gives it back its old time, as a second save within
    // the file clock's step (or a program that keeps the time) leaves it.
    void RewriteKeepingTime(const std::string& bytes) {
        const auto time = fs::last_write_time(file);
        Put(file, bytes);
        fs::last_write_time(file, time);
    }
    void SetUp() override {
        TemplateFolder::SetUp();
        file = templates / "Shared.QC6";
    }
    fs::path file;
};

// Sizes around the stripe and the read piece, and changes at the places where a digest read in
// pieces could lose a byte or take two pieces in either order.
TEST_F(TemplateStamp, ASameSizeRewriteWithinTheClockStepIsSeenAsChanged) {
    const std::size_t piece = kDigestReadBytes;
    const std::size_t big = 3 * piece + 13;  // three pieces and a tail shorter than a stripe
    struct Case {
        const char* what;
        std::string before;
        std::function<void(std::string&)> change;
    };
    const auto flip = [](std::size_t at) { return [at](std::string& s) { s[at] = static_cast<char>(s[at] ^ 0x01); }; };
    const auto swap = [](std::size_t a, std::size_t b, std::size_t n) {
        return [=](std::string& s) {
            const std::string first = s.substr(a, n);
            s.replace(a, n, s.substr(b, n));
            s.replace(b, n, first);
        };
    };
    const std::string noise = Noise(big, 7);
    const std::string shortNoise = Noise(2 * FileDigest::kStripe + 5, 8);
    std::string zeros(big, '\0');
    zeros[100] = 1;
    const std::vector<Case> cases = {
        {"one byte file", "x", flip(0)},
        {"first byte", noise, flip(0)},
        {"last byte", noise, flip(big - 1)},
        {"last byte of the first piece", noise, flip(piece - 1)},
        {"first byte of the second piece", noise, flip(piece)},
        {"second byte of the second piece", noise, flip(piece + 1)},
        {"last byte of a whole stripe", shortNoise, flip(2 * FileDigest::kStripe - 1)},
        {"a byte of the tail past the last stripe", shortNoise, flip(2 * FileDigest::kStripe + 2)},
        {"two words of one stripe swapped", noise, swap(0, 8, 8)},
        {"the same word of two stripes swapped", noise, swap(8, 8 + FileDigest::kStripe, 8)},
        {"the first two pieces swapped", noise, swap(0, piece, piece)},
        {"a byte moved on within zeros", zeros, swap(100, 101, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string& before = c.before;
        std::string after = before;
        c.change(after);
        ASSERT_NE(after, before);
        ASSERT_EQ(after.size(), before.size());
        Put(file, before);
        mc::RememberOpenedTemplate(file.string());
        const auto opened = mc::TemplateStampOf(file.string());
        RewriteKeepingTime(after);
        const auto now = mc::TemplateStampOf(file.string());
        ASSERT_TRUE(opened && now);
        EXPECT_EQ(now->size, opened->size);
        EXPECT_EQ(now->modified, opened->modified) << "only the bytes tell";
        EXPECT_TRUE(mc::ChangedSinceOpened(file.string()));
    }
}

TEST_F(TemplateStamp, AnUnchangedFileIsUnchangedAndAFileWrittenAgainWithTheSameBytesToo) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{31}, kDigestReadBytes, 2 * kDigestReadBytes + 77}) {
        SCOPED_TRACE(size);
        const std::string bytes = Noise(size, 11);
        Put(file, bytes);
        mc::RememberOpenedTemplate(file.string());
        EXPECT_FALSE(mc::ChangedSinceOpened(file.string()));
        EXPECT_EQ(mc::TemplateStampOf(file.string()), mc::TemplateStampOf(file.string()));
        RewriteKeepingTime(bytes);
        EXPECT_FALSE(mc::ChangedSinceOpened(file.string()));
    }
    // A file named two ways is one file; a file never remembered counts as unchanged.
    EXPECT_FALSE(mc::ChangedSinceOpened((templates / "." / "Shared.QC6").string()));
    EXPECT_FALSE(mc::ChangedSinceOpened((templates / "Other.QC6").string()));
}

TEST_F(TemplateStamp, AFileThatIsNoLongerThereOrNoFileHasNoStamp) {
    EXPECT_FALSE(mc::TemplateStampOf((templates / "none.QC6").string()));
    EXPECT_FALSE(mc::TemplateStampOf(templates.string()));
    // A pipe of that name is not waited on.
    const fs::path pipe = templates / "pipe.QC6";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(mc::TemplateStampOf(pipe.string()));
    Put(file, "bytes");
    mc::RememberOpenedTemplate(file.string());
    fs::remove(file);
    EXPECT_TRUE(mc::ChangedSinceOpened(file.string()));
}

// The bytes decide: the name a template was opened by is compared, at the save, with what it led
// to then. A file touched, or put in place again as a copy of the same bytes (a sync tool, a
// backup restore, an editor that writes a new file), is unchanged, through a link or not; other
// bytes in the file are a change, and a link pointed at a file of other bytes leads to another
// file.
TEST_F(TemplateStamp, OnlyOtherBytesAreAChange) {
    using Change = mc::TemplateChange;
    const fs::path docs = templates / "docs";
    const fs::path a = docs / "a.QC6";
    const fs::path b = docs / "b.QC6";
    const fs::path link = docs / "current.QC6";
    // Points a link at a target in one step, as "ln -sfn" leaves it.
    const auto point = [](const fs::path& at, const fs::path& target) {
        const fs::path next = at.string() + ".next";
        fs::create_symlink(target, next);
        fs::rename(next, at);
    };
    // A copy of a.QC6 with its bytes and its time.
    const auto copyOfA = [&](const fs::path& to) {
        fs::copy_file(a, to, fs::copy_options::overwrite_existing);
        fs::last_write_time(to, fs::last_write_time(a));
    };
    // The file's time an hour on, as "touch" leaves it.
    const auto touch = [](const fs::path& f) { fs::last_write_time(f, fs::last_write_time(f) + std::chrono::hours(1)); };
    struct Case {
        const char* name;
        fs::path opened;  // the name the template is opened by
        std::function<void()> change;
        Change expected;
    };
    const std::vector<Case> cases = {
        {"nothing happens", link, [] {}, Change::None},
        {"the link pointed at another countdown", link,
         [&] {
             Put(b, Noise(300, 4));
             point(link, "b.QC6");
         },
         Change::OtherFile},
        {"the link pointed at a copy with the same bytes", link,
         [&] {
             copyOfA(b);
             touch(b);
             point(link, "b.QC6");
         },
         Change::None},
        {"the link pointed at another name of the same file", link,
         [&] {
             fs::create_hard_link(a, b);
             point(link, "b.QC6");
         },
         Change::None},
        {"a folder on the way pointed elsewhere", templates / "place" / "a.QC6",
         [&] {
             fs::create_directories(templates / "other");
             Put(templates / "other" / "a.QC6", Noise(300, 6));
             point(templates / "place", "other");
         },
         Change::OtherFile},
        {"the file touched", a, [&] { touch(a); }, Change::None},
        {"the file the link leads to touched", link, [&] { touch(a); }, Change::None},
        {"the file replaced by a copy with the same bytes", a,
         [&] {
             copyOfA(b);
             touch(b);
             fs::rename(b, a);
         },
         Change::None},
        {"the file replaced by a file of other bytes and the same time", a,
         [&] {
             Put(b, Noise(300, 5));
             fs::last_write_time(b, fs::last_write_time(a));
             fs::rename(b, a);
         },
         Change::Changed},
        {"the file the link leads to rewritten", link, [&] { Put(a, "other bytes"); }, Change::Changed},
        {"the file deleted", a, [&] { fs::remove(a); }, Change::Removed},
        {"the file the link leads to deleted", link, [&] { fs::remove(a); }, Change::Removed},
        {"the folder removed", a, [&] { fs::remove_all(docs); }, Change::FolderRemoved},
        {"a folder in the file's place", a,
         [&] {
             fs::remove(a);
             fs::create_directory(a);
         },
         Change::NotAFile},
        {"the name became a loop of links", link,
         [&] {
             fs::create_symlink("current.QC6", docs / "back.QC6");
             point(link, "back.QC6");
         },
         Change::LinkLoop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(templates);
        fs::create_directories(docs);
        Put(a, Noise(300, 3));
        fs::create_symlink("a.QC6", link);
        fs::create_symlink("docs", templates / "place");
        mc::RememberOpenedTemplate(c.opened.string());
        c.change();
        EXPECT_EQ(mc::ChangeSinceOpened(c.opened.string()), c.expected);
        EXPECT_EQ(mc::ChangedSinceOpened(c.opened.string()), c.expected != Change::None);
    }
}

// The digest reads the file in pieces of a fixed size: the memory it takes does not grow with
// the file. A file of 256 MiB (sparse, so it costs the disk nothing) must not raise the
// program's peak memory by anything near its size.
TEST_F(TemplateStamp, TheMemoryOfTheStampDoesNotGrowWithTheFile) {
    constexpr std::uintmax_t kSize = 256ull * 1024 * 1024;
    { std::ofstream(file, std::ios::binary); }
    fs::resize_file(file, kSize);
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    const auto stamp = mc::TemplateStampOf(file.string());
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->size, kSize);
    const long grownKiB = after.ru_maxrss - before.ru_maxrss;
    EXPECT_LT(grownKiB, 32 * 1024) << "peak memory grew by " << grownKiB << " KiB";
    // And every byte was read.
    FileDigest zeros;
    const std::string mib(1024 * 1024, '\0');
    for (std::uintmax_t done = 0; done < kSize; done += mib.size()) zeros.Add(mib);
    EXPECT_EQ(stamp->digest, zeros.Value());
}

// The digest depends on the bytes only, however they are handed in.
TEST(FileDigest, IsTheSameHoweverTheBytesAreCutIntoPieces) {
    const std::string bytes = Noise(3 * FileDigest::kStripe + 9, 5);
    const std::uint64_t whole = DigestOf(bytes);
    for (std::size_t a = 0; a <= bytes.size(); ++a) {
        for (std::size_t b = a; b <= bytes.size(); ++b) {
            FileDigest d;
            d.Add(std::string_view(bytes).substr(0, a));
            d.Add(std::string_view(bytes).substr(a, b - a));
            d.Add(std::string_view(bytes).substr(b));
            ASSERT_EQ(d.Value(), whole) << a << " " << b;
        }
    }
}

TEST(FileDigest, TellsTheLengthAndEveryPrefixApart) {
    // Zeros of every length, and every prefix of some bytes, have digests of their own.
    std::set<std::uint64_t> seen;
    for (std::size_t n = 0; n <= 200; ++n) EXPECT_TRUE(seen.insert(DigestOf(std::string(n, '\0'))).second) << n;
    const std::string bytes = Noise(200, 9);
    for (std::size_t n = 1; n <= bytes.size(); ++n) EXPECT_TRUE(seen.insert(DigestOf(bytes.substr(0, n))).second) << n;
}

}  // namespace
