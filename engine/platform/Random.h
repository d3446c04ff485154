#pragma once
// A uniform random source: seedable, the same numbers on every machine for one seed. Each world
// owns one; everything the game draws comes from its world's.
#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    // [0, 1], both ends included.
    float Value();
    // [min, max], both ends included.
    float Range(float min, float max);
    // [min, max), min when max <= min; any two ints, even the whole int range.
    int Range(int min, int max);

private:
    uint64_t m_State[4];
};

} // namespace engine
