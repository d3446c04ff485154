// The tag names (Project/tags.json).
#include <string>

#include "engine/physics/Layers.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

bool LoadTags(engine::physics::Tags& tags, const uint8_t* data, size_t size, std::string& error) {
    return tags.LoadText(fuzz::Text(data, size), "Project/tags.json", error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    std::string error;
    engine::physics::Tags tags;
    if (!LoadTags(tags, data, size, error)) fuzz::Refused(error);
    // Every object starts untagged, so whatever list is in force must know the tag.
    if (!tags.IsDefined("Untagged")) fuzz::Fail("a tag list without \"Untagged\"");
    return 0;
}
