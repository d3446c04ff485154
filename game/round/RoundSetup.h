#pragma once
// What the floors above the round add to a world when a round is set up in it (the developer
// console's commands), which the round cannot name. The program, tests and benchmarks install the
// hook once at start, beside the type registration; without one a round adds nothing.
namespace engine {
class World;
}

namespace game {

using RoundSetupHook = void (*)(engine::World& world);

void SetRoundSetupHook(RoundSetupHook hook);
// Runs the installed hook, if any; the director calls it as it initializes.
void RunRoundSetupHook(engine::World& world);

} // namespace game
