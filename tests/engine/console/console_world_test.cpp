// The console in a world: lines from input scripts, the engine's own commands, and the state
// hash that tells two runs apart.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/console/Console.h"
#include "engine/console/EngineCommands.h"
#include "engine/console/WorldState.h"
#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/trace/Trace.h"

namespace {

// Members are initialised in the order they are declared, so the stream exists before the trace
// that writes to it, and the trace before the world that is given its address. Destruction runs
// the other way, so the trace is still alive while the world is torn down. Keep this order.
struct Traced {
    std::ostringstream text;
    engine::Trace trace{text};
    engine::World world{{.trace = &trace}};
};

} // namespace

TEST(ConsoleInWorld, ScriptLinesRunInTheirFrameAndAreAnsweredInTheTrace) {
    Traced t;
    engine::GameObject* box = t.world.CreateObject("Box");
    std::string error;
    ASSERT_TRUE(engine::input::LoadScriptText(t.world, R"([
        {"frame": 2, "console": "tp Box 1 2 3"}, {"frame": 2, "console": "tp Nothing 1 2 3"},
        {"frame": 3, "console": "timescale 0"}])",
                                              "script.json", error))
        << error;
    t.world.Frame(0.02f);
    // Nothing is due in frame 1, so the box is still at the origin. The second Frame call runs
    // both lines of frame 2, and the failing one does not undo the move.
    EXPECT_EQ(box->transform().position(), engine::Vec3(0));
    t.world.Frame(0.02f);
    EXPECT_EQ(box->transform().position(), engine::Vec3(1, 2, 3));
    t.world.Frame(0.02f);
    EXPECT_EQ(t.world.time().timeScale, 0.f);
    const std::string trace = t.text.str();
    EXPECT_NE(trace.find(R"("type":"console","line":"tp Box 1 2 3","ok":true,"text":"moved")"),
              std::string::npos);
    EXPECT_NE(trace.find(R"("line":"tp Nothing 1 2 3","ok":false,"text":"no object named 'Nothing'")"),
              std::string::npos)
        << trace;
    // A console entry has to be a string: the number 5 is refused when the script is loaded,
    // before a frame could run it.
    EXPECT_FALSE(
        engine::input::LoadScriptText(t.world, R"([{"frame": 1, "console": 5}])", "bad.json", error));
    EXPECT_NE(error.find("\"console\": expected a name"), std::string::npos) << error;
}

TEST(ConsoleInWorld, NamesTheGameGivesComeFirst) {
    engine::World world;
    engine::GameObject* hero = world.CreateObject("Hero");
    // The lambda answers only to "player". For "Hero" it returns null and FindObject still finds
    // the object by its own name, so a null answer here means "not one of mine", not "no such
    // object".
    world.services().Set(std::make_shared<engine::console::ObjectNames>(engine::console::ObjectNames{
        [hero](std::string_view name) { return name == "player" ? hero : nullptr; }}));
    EXPECT_EQ(engine::console::FindObject(world, "player"), hero);
    EXPECT_EQ(engine::console::FindObject(world, "Hero"), hero);
    EXPECT_EQ(engine::console::FindObject(world, "nobody"), nullptr);
}

TEST(ConsoleInWorld, TheHashFollowsPosesAndVelocitiesAndNothingElse) {
    auto make = [](engine::World& w) {
        engine::GameObject* go = w.CreateObject("Crate");
        go->AddComponent<engine::physics::Rigidbody>();
        return go;
    };
    engine::World a, b;
    engine::GameObject* crate = make(a);
    make(b);
    EXPECT_EQ(engine::console::HashWorld(a), engine::console::HashWorld(b)) << "same state, separate worlds";
    // Each change is undone before the next is made, so every inequality comes from a single
    // difference between the two worlds.
    crate->GetComponent<engine::physics::Rigidbody>()->SetVelocity({0, 1, 0});
    EXPECT_NE(engine::console::HashWorld(a), engine::console::HashWorld(b));
    crate->GetComponent<engine::physics::Rigidbody>()->SetVelocity({0, 0, 0});
    EXPECT_EQ(engine::console::HashWorld(a), engine::console::HashWorld(b));
    // A shift of 0.001 already has to change the hash, so positions cannot be rounded more
    // coarsely than that.
    crate->transform().SetPosition({0, 0.001f, 0});
    EXPECT_NE(engine::console::HashWorld(a), engine::console::HashWorld(b));
    crate->transform().SetPosition({0, 0, 0});
    crate->SetActive(false);
    EXPECT_NE(engine::console::HashWorld(a), engine::console::HashWorld(b)) << "only active objects count";
}
