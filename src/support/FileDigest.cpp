#include "support/FileDigest.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace orv {

namespace {

// Odd constants with their bits well spread.
constexpr std::uint64_t kMulA = 0x9E3779B97F4A7C15ULL;
constexpr std::uint64_t kMulB = 0xBF58476D1CE4E5B9ULL;
constexpr std::uint64_t kMulC = 0x94D049BB133111EBULL;

constexpr std::uint64_t Rotate(std::uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

std::uint64_t Word(const unsigned char* bytes) {
    std::uint64_t w;
    std::memcpy(&w, bytes, sizeof w);
    return w;
}

// One word into a lane: every step is one to one, so a different word leaves a different lane.
constexpr std::uint64_t Round(std::uint64_t lane, std::uint64_t word) {
    return Rotate(lane + word * kMulB, 31) * kMulA;
}

// Spreads every bit of x over the whole word.
constexpr std::uint64_t Avalanche(std::uint64_t x) {
    x ^= x >> 30;
    x *= kMulB;
    x ^= x >> 27;
    x *= kMulC;
    x ^= x >> 31;
    return x;
}

}  // namespace

FileDigest::FileDigest()
    : lanes_{kMulA + kMulB, kMulB, 0, 0 - kMulA}, pending_{} {}

void FileDigest::Stripe(const unsigned char* bytes) {
    lanes_[0] = Round(lanes_[0], Word(bytes));
    lanes_[1] = Round(lanes_[1], Word(bytes + 8));
    lanes_[2] = Round(lanes_[2], Word(bytes + 16));
    lanes_[3] = Round(lanes_[3], Word(bytes + 24));
}

void FileDigest::Add(std::string_view text) {
    // An empty view may carry no pointer at all, which no copy below may be handed.
    if (text.empty()) return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t left = text.size();
    total_ += left;
    if (pendingCount_ > 0) {
        const std::size_t take = std::min(left, kStripe - pendingCount_);
        std::memcpy(pending_ + pendingCount_, bytes, take);
        pendingCount_ += take;
        bytes += take;
        left -= take;
        if (pendingCount_ < kStripe) return;
        Stripe(pending_);
        pendingCount_ = 0;
    }
    for (; left >= kStripe; bytes += kStripe, left -= kStripe) Stripe(bytes);
    std::memcpy(pending_, bytes, left);
    pendingCount_ = left;
}

std::uint64_t FileDigest::Value() const {
    // The lanes in their order (each rotated differently, so swapping two lanes' words shows).
    std::uint64_t h = Rotate(lanes_[0], 1) + Rotate(lanes_[1], 7) + Rotate(lanes_[2], 12) + Rotate(lanes_[3], 18);
    for (const std::uint64_t lane : lanes_) h = (h ^ Round(0, lane)) * kMulA + kMulC;
    // The bytes past the last whole stripe: whole words, then the last bytes one by one.
    std::size_t i = 0;
    for (; i + 8 <= pendingCount_; i += 8) h = Rotate(h ^ Round(0, Word(pending_ + i)), 27) * kMulA + kMulB;
    for (; i < pendingCount_; ++i) h = Rotate(h ^ (pending_[i] * kMulC), 11) * kMulA;
    h ^= total_;
    return Avalanche(h);
}

std::optional<DescriptorDigest> DigestOfDescriptor(int fd) {
    const auto buffer = std::make_unique<char[]>(kDigestReadBytes);
    FileDigest digest;
    DescriptorDigest result;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.get(), kDigestReadBytes);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        digest.Add(std::string_view(buffer.get(), static_cast<std::size_t>(n)));
        result.bytes += static_cast<std::uint64_t>(n);
    }
    result.digest = digest.Value();
    return result;
}

}  // namespace orv
