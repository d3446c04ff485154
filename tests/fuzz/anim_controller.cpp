// Animator controllers (Animation/<Name>.json): parameters, layers, states, transitions, tracks.
// A controller that parses is also run for a few frames: what a file says (durations, exit
// times, cross-fades) is only used once it plays.
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/world/World.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

engine::World& TheWorld() {
    // Never destroyed: the engine's own statics may go first at exit.
    static engine::World* world = new engine::World(engine::WorldDef{.contentDir = fuzz::GameContent()});
    return *world;
}

std::shared_ptr<engine::anim::AnimatorController> ParseController(const std::string& text,
                                                                  std::string& error) {
    return engine::anim::AnimatorController::Parse(text, "Animation/Fuzz.json", error);
}

// An object with every node the tracks name, each made on first use along its path.
engine::GameObject* MakeRig(engine::World& world, const engine::anim::AnimatorController& controller) {
    engine::GameObject* root = world.CreateObject("rig");
    for (const engine::anim::Binding& b : controller.bindings) {
        engine::Transform* parent = &root->transform();
        size_t start = 0;
        while (start < b.node.size()) {
            const size_t slash = b.node.find('/', start);
            const std::string part =
                b.node.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            if (!part.empty()) {
                engine::Transform* next = parent->Find(part);
                if (!next) next = &world.CreateObject(part, parent)->transform();
                parent = next;
            }
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
    }
    return root;
}

void Play(const std::shared_ptr<engine::anim::AnimatorController>& controller) {
    engine::World& world = TheWorld();
    engine::GameObject* rig = MakeRig(world, *controller);
    auto* animator = rig->AddComponent<engine::anim::Animator>();
    animator->SetController(controller);
    for (int frame = 0; frame < 4; ++frame) {
        // Every parameter changes, so every condition has a chance to hold.
        for (int id = 0; id < static_cast<int>(controller->parameters.size()); ++id) {
            switch (controller->parameters[id].type) {
            case engine::anim::ParameterType::Float:
                animator->SetFloat(id, frame * 0.5f);
                break;
            case engine::anim::ParameterType::Int:
                animator->SetInt(id, frame);
                break;
            case engine::anim::ParameterType::Bool:
                animator->SetBool(id, frame % 2 == 1);
                break;
            case engine::anim::ParameterType::Trigger:
                animator->SetTrigger(id);
                break;
            }
        }
        world.Frame(0.1f);
    }
    world.DestroyNow(rig);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    std::string error;
    const auto controller = ParseController(fuzz::Text(data, size), error);
    if (!controller) {
        fuzz::Refused(error);
        return 0;
    }
    Play(controller);
    return 0;
}
