// Animator controllers (Animation/<Name>.json): parameters, layers, states, transitions, tracks.
#include <memory>
#include <string>

#include "engine/anim/AnimatorController.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

std::shared_ptr<engine::anim::AnimatorController> ParseController(const std::string& text,
                                                                  std::string& error) {
    return engine::anim::AnimatorController::Parse(text, "Animation/Fuzz.json", error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    std::string error;
    if (!ParseController(fuzz::Text(data, size), error) && error.empty())
        fuzz::Fail("a refused controller without a message");
    return 0;
}
