#pragma once
// A 64-bit digest of a file's bytes that tells one content from another, read in pieces of a fixed
// size so that memory does not grow with the file, and fast enough that hashing costs about what
// reading the bytes from the file cache costs.
//
// It takes the bytes 8 at a time into four independent lanes (a stripe of 32 bytes), so the
// processor works on four words at once; each word passes through a multiply by an odd number, a
// rotation and another multiply, which changes the lane for every change of the word, and the
// lanes, the bytes past the last whole stripe and the count are mixed together at the end. It
// guards against chance, not against someone who builds two files of one digest on purpose.
// The digest depends only on the bytes, not on how they were handed in.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orv {

class FileDigest {
public:
    FileDigest();
    void Add(std::string_view bytes);
    // The digest of every byte added so far; more may be added afterwards.
    std::uint64_t Value() const;

    static constexpr std::size_t kStripe = 32;

private:
    void Stripe(const unsigned char* bytes);

    std::uint64_t lanes_[4];
    unsigned char pending_[kStripe];
    std::size_t pendingCount_ = 0;
    std::uint64_t total_ = 0;
};

// The bytes of the open file are read from its current position to its end in pieces of this
// size (the only buffer the reading holds).
inline constexpr std::size_t kDigestReadBytes = 256 * 1024;

// The digest of everything from the descriptor's current position to its end, and the count of
// those bytes; nullopt when a read fails.
struct DescriptorDigest {
    std::uint64_t digest = 0;
    std::uint64_t bytes = 0;
};
std::optional<DescriptorDigest> DigestOfDescriptor(int fd);

}  // namespace orv
