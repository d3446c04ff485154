#include "engine/platform/Random.h"

namespace engine {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
} // namespace

void Random::Seed(uint64_t seed) {
    for (uint64_t& s : m_State)
        s = SplitMix(seed);
}

// xoshiro256**: small, fast and specified bit for bit, unlike the standard distributions.
uint32_t Random::NextU32() {
    const uint64_t result = Rotl(m_State[1] * 5, 7) * 9;
    const uint64_t t = m_State[1] << 17;
    m_State[2] ^= m_State[0];
    m_State[3] ^= m_State[1];
    m_State[1] ^= m_State[2];
    m_State[0] ^= m_State[3];
    m_State[2] ^= t;
    m_State[3] = Rotl(m_State[3], 45);
    return static_cast<uint32_t>(result >> 32);
}

float Random::Value() {
    // 24 bits over [0, 2^24] inclusive so both 0 and 1 can come up.
    const uint32_t r = NextU32() % ((1u << 24) + 1);
    return static_cast<float>(r) / static_cast<float>(1u << 24);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // In 64 bits: the span of {INT_MIN, INT_MAX} does not fit an int.
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(static_cast<int64_t>(min) + NextU32() % span);
}

} // namespace engine
