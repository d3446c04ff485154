// The tag names (Project/tags.json).
#include <string>

#include "engine/physics/Layers.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

// Read from a project folder only, so the input goes into the scratch one.
bool LoadTags(engine::physics::Tags& tags, const uint8_t* data, size_t size, std::string& error) {
    fuzz::WriteScratch("Project/tags.json", data, size);
    return tags.Load(fuzz::Scratch() / "Project", error);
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
