/*
 * Implements the message object's random choice and list plumbing. randomSource hands out whatever
 * setRandomSource installed, else a function-local built-in xorshift generator. Every constructed
 * clsMessage reseeds that shared source, and Random turns its next number into a list position.
 * Loading and saving each build a fresh clsMessageDb and pass this object to it. The list is
 * created only when first asked for.
 */
#include "stores/clsMessage.h"

#include <chrono>
#include <cmath>

#include "stores/clsMessageDb.h"
#include "stores/clsMessages.h"

namespace orv {

namespace {

// The built-in generator: a 64-bit xorshift-multiply generator, reseeded cheaply enough for a
// seeding at every new message.
class BuiltInRandom : public RandomSource {
public:
    void Randomize() override {
        const auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        const auto wall = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
        // Mixed with the running state, so two seedings in the same clock tick still differ.
        m_state = Mix(m_state ^ Mix(ticks) ^ (wall << 1));
        // A xorshift state of zero stays zero forever, so a zero result from mixing is replaced.
        if (m_state == 0) m_state = 0x9E3779B97F4A7C15ULL;
    }
    float Rnd() override {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        const std::uint64_t bits = (m_state * 0x2545F4914F6CDD1DULL) >> 40;  // 24 random bits
        return static_cast<float>(bits) / 16777216.0f;                        // exactly representable, < 1
    }

private:
    // Scrambles a raw clock value so that nearby tick counts give unrelated seeds.
    static std::uint64_t Mix(std::uint64_t z) {
        z += 0x9E3779B97F4A7C15ULL;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    std::uint64_t m_state = 0x853C49E6748FEA9BULL;
};

BuiltInRandom& BuiltIn() {
    static BuiltInRandom generator;
    return generator;
}

RandomSource*& Installed() {
    static RandomSource* source = nullptr;
    return source;
}

}  // namespace

RandomSource& randomSource() {
    RandomSource* source = Installed();
    return source ? *source : BuiltIn();
}

// The pointer is stored as given, so an installed source must outlive every later call to
// randomSource.
void setRandomSource(RandomSource* source) { Installed() = source; }

clsMessage::clsMessage() { randomSource().Randomize(); }

void clsMessage::LoadMessages() {
    clsMessageDb db;
    db.LoadMessages(*this);
}

void clsMessage::SaveMessages() {
    clsMessageDb db;
    db.SaveMessages(*this);
}

clsMessages& clsMessage::Messages() {
    // Created on first use, so Count and Random work on a rotation that never loaded a list.
    if (!m_clsMessages) m_clsMessages = std::make_shared<clsMessages>();
    return *m_clsMessages;
}

void clsMessage::setMessages(std::shared_ptr<clsMessages> NewMessages) { m_clsMessages = std::move(NewMessages); }

double clsMessage::Random() {
    const float r = randomSource().Rnd();
    const std::int32_t n = Messages().Count();
    // With r = 0.5 and Count 4, this gives floor(2.0) + 1 = 3. An r just below 1 gives 4, and an
    // empty list gives 1.
    return std::floor(static_cast<double>(r) * static_cast<double>(n)) + 1.0;
}

}  // namespace orv
