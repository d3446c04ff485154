// The tests' entry point: the program's types are registered once, as the program does.
#include <gtest/gtest.h>

#include "engine/RegisterTypes.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/data/ComponentRegistry.h"
#include "game/RegisterTypes.h"
#include "game/console/DeveloperCommands.h"
#include "game/round/RoundSetup.h"

using namespace game;

int main(int argc, char** argv) {
    engine::RegisterEngineTypes(engine::ComponentRegistry::Program(),
                                engine::anim::StateBehaviourRegistry::Program());
    game::RegisterGameTypes(engine::ComponentRegistry::Program(),
                            engine::anim::StateBehaviourRegistry::Program());
    // Every round set up in a world gets the developer console's commands.
    game::SetRoundSetupHook(game::RegisterDeveloperCommands);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
