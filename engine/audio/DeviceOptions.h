#pragma once
// What the audio system asks of the device it opens.
#include <string>

#include "engine/data/Enum.h"

namespace engine::audio {

// Head-related filtering, as the player chose it: the driver's choice, or forced on or off.
enum class HrtfChoice { Driver, On, Off };
const EnumInfo& DescribeEnum(HrtfChoice);

struct DeviceOptions {
    std::string deviceName; // empty: the system's default output
    HrtfChoice hrtf = HrtfChoice::Driver;
    bool efx = true; // false leaves the effects extension unused, as on a driver without it
    // The loopback backend renders on request instead of to a sound card (tests, benchmarks).
    int loopbackRate = 44100;
    int loopbackChannels = 2; // 1 renders mono, where no HRTF can be had
};

} // namespace engine::audio
