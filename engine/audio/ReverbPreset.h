#pragma once
// The kinds of room a reverb zone can sound like.
#include "engine/data/Fields.h"

namespace engine::audio {

enum class ReverbPreset {
    None,
    WoodenRoom,    // small wooden room: short, warm
    StoneCorridor, // hard, bright early reflections
    Cellar,        // small stone room, damp
    Crypt,         // large vault: a long tail
};
const EnumInfo& DescribeEnum(ReverbPreset);

} // namespace engine::audio
