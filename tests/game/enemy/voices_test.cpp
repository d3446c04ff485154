// The enemy's sounds on the stairs level (three storeys, three metres apart, joined by stairs):
// the chainsaw's engine through a knock-down and its loudness by floors, the voice and the
// footsteps paced by speed and faded out while the player is on another floor.
#include <gtest/gtest.h>

#include <set>

#include "../round/RoundWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavQuery.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/agents/ComponentAISounds.h"
#include "game/agents/Enemy.h"
#include "game/agents/EnemyStateMachine.h"
#include "game/agents/Weapon.h"

using namespace game;

using namespace round_test;
using engine::Vec3;

namespace {

constexpr float kFloor = 3; // metres between two storeys
// The spot where the tests put the enemy, and the start of the path up the stairs.
const Vec3 kGround{3, 0, 3};

// An override of the enemy placement's prefab.
void Override(json& scene, const char* path, const char* type, json fields) {
    // An empty path is left out of the entry altogether; a path such as "Voice" names the child
    // that has the component.
    json o = {{"type", type}, {"fields", std::move(fields)}};
    if (*path) o["path"] = path;
    (*FindNode(scene, "Enemy"))["overrides"].push_back(o);
}

// The enemy idles where it spawned and the player stays unseen, so only sound changes.
void Quiet(json& scene) {
    Override(scene, "", "VRN_AIZombieState_Idle", {{"idleTimeRange", {{"Min", 600}, {"Max", 600}}}});
}

// A round that is already running on the stairs level, with the player hidden and the enemy on the
// ground floor. The scene edits are written to the content folder before the world loads it, so
// later changes must go through the objects. The saw stays null if the enemy carries another
// weapon.
struct Stairs {
    explicit Stairs(Options o = {}) : content(WithQuiet(std::move(o)), "StairsTest") {
        world = std::make_unique<engine::World>(
            engine::WorldDef{.contentDir = content.dir, .seed = 7, .trace = nullptr});
        std::string error;
        EXPECT_TRUE(world->scenes().LoadNow("StairsTest", &error)) << error;
        // Frames run until the round has started; the limit keeps a level that does not start from
        // hanging the test.
        for (int i = 0; i < 1000 && !(director() && director()->IsGameRunning); ++i)
            world->Frame(kFrame);
        player()->IsHidden = true;
        // The spawn point is a random pick; the tests want the enemy on the ground floor.
        enemy()->TeleportTo(kGround);
        // Lets physics see the teleport now and not at some later step.
        world->physics().SyncTransforms();
        saw = enemy()->GetWeapon() ? dynamic_cast<Chainsaw*>(enemy()->GetWeapon()) : nullptr;
        voice = enemy()->GetComponentInChildren<ComponentAISounds>(true);
    }
    ~Stairs() { world.reset(); }
    // Puts the quiet set-up in front of the test's own scene edit, which therefore has the last
    // word. The old function is copied into the lambda because the member it came from is
    // overwritten here.
    static Options WithQuiet(Options o) {
        auto scene = o.scene;
        o.scene = [scene](json& s) {
            Quiet(s);
            if (scene) scene(s);
        };
        return o;
    }
    GameplayDirector* director() const { return world->FindObjectOfType<GameplayDirector>(true); }
    Player* player() const { return director()->GetPlayer(); }
    Enemy* enemy() const { return director()->GetSpawnManager()->GetEnemy(); }
    // Rounds to whole frames, so a quotient just below a whole number does not lose one.
    void Step(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i)
            world->Frame(kFrame);
    }
    // The player stands on a storey above the enemy's ground floor (0: the ground floor).
    void PlayerUp(int storeys) {
        // The height grows by one floor each time: 0.05, 3.05 and 6.05. The argument is used as an
        // index without a check, so it must be 0 to 2.
        const Vec3 at[] = {{5, 0.05f, 8}, {21, kFloor + 0.05f, 5}, {37, 2 * kFloor + 0.05f, 5}};
        player()->SetPosition(at[storeys]);
        world->physics().SyncTransforms();
    }
    engine::audio::AudioSource& sawAudio() const { return *saw->Audio(); }

    RoundContent content;
    std::unique_ptr<engine::World> world;
    Chainsaw* saw = nullptr;
    ComponentAISounds* voice = nullptr;
};

} // namespace

TEST(StairsLevel, TheStairsJoinAllThreeStoreysOnTheNavigationMesh) {
    Stairs s;
    engine::nav::Path path;
    // The target is at height 6, two storeys above the start.
    ASSERT_TRUE(
        engine::nav::CalculatePath(*s.world, kGround, {38, 2 * kFloor, 3}, engine::nav::kAllAreas, path));
    EXPECT_EQ(path.status, engine::nav::PathStatus::Complete);
}

// Follows one engine through a whole knock-down: idling, revving, running down and starting again.
TEST(Chainsaw, IdlesWhileTheEnemyIsUpRevsOnAttacksAndRunsDownWhenItFalls) {
    Options o{.settings = [](json& settings) {
        // Set for every difficulty, so it does not matter which one the round uses.
        for (json& d : settings["Dificulties"])
            d["EnemyRespawnTime"] = 5;
    }};
    Stairs s(o);
    ASSERT_NE(s.saw, nullptr);
    engine::audio::AudioSource& audio = s.sawAudio();
    EXPECT_TRUE(audio.isPlaying());
    EXPECT_TRUE(audio.loop);
    EXPECT_EQ(audio.clip().Get()->name, "chainsaw_idle");

    for (bool taunt : {false, true}) {
        // The count rises by exactly one for each action; the name alone could not tell a second
        // rev from the first.
        const int before = s.saw->SoundsPlayed();
        if (taunt)
            s.enemy()->Taunt(1);
        else
            s.enemy()->Attack();
        EXPECT_EQ(s.saw->SoundsPlayed(), before + 1) << (taunt ? "taunt" : "attack");
        EXPECT_EQ(s.saw->LastSound()->name, "chainsaw_rev");
    }

    s.enemy()->Kill();
    s.Step(0.04f);
    EXPECT_EQ(s.saw->LastSound()->name, "chainsaw_stop");
    s.Step(1.9f); // the run-down clip's length
    EXPECT_FALSE(audio.isPlaying());
    EXPECT_FALSE(s.saw->IsSoundRunning());

    // The teleport before it gets up starts the engine again one second later.
    const int respawns = s.enemy()->RespawnCount();
    // Scene times of the two events, with 0 for "not yet". The loop ends once the engine is heard
    // after the teleport, or after 500 frames, and then the checks below fail.
    double teleport = 0, back = 0;
    for (int i = 0; i < 500 && !back; ++i) {
        s.world->Frame(kFrame);
        // The change in the respawn count marks the frame of the teleport.
        if (!teleport && s.enemy()->RespawnCount() != respawns) teleport = s.world->time().sceneTime;
        if (teleport && audio.isPlaying()) back = s.world->time().sceneTime;
    }
    ASSERT_GT(teleport, 0);
    EXPECT_NEAR(back - teleport, 1.0, 0.05);
    EXPECT_TRUE(s.enemy()->IsAlive());
    EXPECT_EQ(audio.clip().Get()->name, "chainsaw_idle");
}

TEST(Chainsaw, FadesToTheTablesLoudnessForTheFloorsBetweenAtOneUnitASecond) {
    Stairs s;
    engine::audio::AudioSource& audio = s.sawAudio();
    const float full = s.saw->VolumeMax();
    ASSERT_GT(full, 0.5f);
    s.PlayerUp(0);
    // Lets the volume settle at full, so that each fade below starts from a known level.
    s.Step(2);
    ASSERT_FLOAT_EQ(audio.volume, full);
    struct Move {
        int storeys;
        float scale; // of the source's own volume, from the enemy's table
    };
    // Down two floors' worth, back up one, then the same floor again.
    for (const Move m : {Move{2, 0.1f}, Move{1, 0.4f}, Move{0, 1.f}}) {
        // The target before the move. The loop below waits for it to change, since the fade cannot
        // be timed before the new floor has been looked up.
        const float from = s.saw->ToVolume();
        s.PlayerUp(m.storeys);
        // The loudness is looked up once a second.
        for (int i = 0; i < 60 && s.saw->ToVolume() == from; ++i)
            s.world->Frame(kFrame);
        EXPECT_NEAR(s.saw->ToVolume(), m.scale * full, 1e-4f) << m.storeys;
        const float before = audio.volume;
        s.Step(0.2f);
        // One unit a second for 0.2 seconds. The absolute value is needed because the first move
        // fades down and the others up.
        EXPECT_NEAR(std::abs(before - audio.volume), 0.2f, 0.021f) << m.storeys;
        s.Step(2);
        EXPECT_NEAR(audio.volume, m.scale * full, 1e-4f) << "it settles there, " << m.storeys;
    }
}

TEST(AISounds, TheVoiceAndStepsFadeOutOnAnotherFloorAndComeBack) {
    Stairs s;
    ASSERT_NE(s.voice, nullptr);
    engine::audio::AudioSource& audio = *s.voice->Audio();
    const float full = audio.volume;
    // The enemy idles on the spot, so the speed that paces its steps is set by hand.
    s.enemy()->StateMachine()->SetSpeedField(1);
    s.Step(1);
    EXPECT_GT(s.voice->StepsPlayed(), 0);
    s.PlayerUp(1);
    s.Step(0.5f);
    // Half a second at one unit a second takes 0.5 off the volume.
    EXPECT_NEAR(audio.volume, full - 0.5f, 0.021f);
    // Taken during the fade: the counts must already stand still now, not just when the volume has
    // reached 0.
    const int steps = s.voice->StepsPlayed(), speech = s.voice->SpeechPlayed();
    s.Step(2);
    EXPECT_EQ(audio.volume, 0);
    EXPECT_EQ(s.voice->StepsPlayed(), steps) << "no steps from another floor";
    EXPECT_EQ(s.voice->SpeechPlayed(), speech);
    s.PlayerUp(0);
    s.Step(0.3f);
    EXPECT_NEAR(audio.volume, 0.3f, 0.021f);
    s.Step(2);
    // Compared exactly, as the fade has to stop at the full volume and not pass it.
    EXPECT_EQ(audio.volume, full);
    EXPECT_GT(s.voice->StepsPlayed(), steps);
}

// The gap is the longer of the clip and min(1, 1 / speed). Speed 0.5 gives 2, cut to 1; speed 4
// gives 0.25, which a clip of 0.42 seconds stretches to 0.42.
TEST(AISounds, StepsArePacedBySpeedOrByTheClipWhenItIsLonger) {
    struct Case {
        float speed;
        const char* clip;
        float interval;
    };
    const Case cases[] = {
        {0.5f, "Audio/footstep_heavy_1", 1.f}, // min(1, 2)
        {4, "Audio/footstep_heavy_1", 0.42f},  // the clip outlasts a quarter second
        {4, "Audio/menu_click", 0.25f},        // a short clip: 1 / 4
        {0.5f, "Audio/npc_moan", 3.f},         // a long clip
    };
    for (const Case& c : cases) {
        const std::string clip = c.clip;
        Stairs s({.scene = [clip](json& scene) {
            Override(scene, "Voice", "ComponentAISounds", {{"Steps", {{"Clips", {clip}}}}});
        }});
        s.enemy()->StateMachine()->SetSpeedField(c.speed);
        // Four step times give three gaps. The wait for the first step is not measured, because it
        // depends on where in the rhythm the counting began.
        std::vector<double> at;
        int last = s.voice->StepsPlayed();
        while (at.size() < 4) {
            s.world->Frame(kFrame);
            if (s.voice->StepsPlayed() != last) {
                last = s.voice->StepsPlayed();
                at.push_back(s.world->time().sceneTime);
            }
        }
        for (size_t i = 1; i < at.size(); ++i)
            EXPECT_NEAR(at[i] - at[i - 1], c.interval, 0.021f) << c.speed << " " << c.clip;
    }
}

TEST(AISounds, BothSpeechClipsAreHeardOverTime) {
    Stairs s;
    std::set<std::string> heard;
    // Clips come at random times, so this runs until both have been heard, at most 3000 frames.
    for (int i = 0; i < 60 * 50 && heard.size() < 2; ++i) {
        s.world->Frame(kFrame);
        // Null until something has been said.
        if (const engine::audio::AudioClip* c = s.voice->LastSpeech()) heard.insert(c->name);
    }
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_GE(s.voice->NextSpeechTime() - s.world->time().sceneTime, 0);
}

TEST(AISounds, SilentWhileTheGameIsNotRunningAndWithEmptyClipSets) {
    {
        Stairs s;
        s.enemy()->StateMachine()->SetSpeedField(1);
        // Switched off after the set-up, which itself waits for a running game.
        s.director()->IsGameRunning = false;
        const int steps = s.voice->StepsPlayed(), speech = s.voice->SpeechPlayed();
        s.Step(3);
        EXPECT_FALSE(s.voice->Audio()->isPlaying());
        EXPECT_EQ(s.voice->StepsPlayed(), steps);
        EXPECT_EQ(s.voice->SpeechPlayed(), speech);
    }
    {
        Stairs s({.scene = [](json& scene) {
            Override(scene, "Voice", "ComponentAISounds",
                     {{"Speech", {{"Clips", json::array()}}}, {"Steps", {{"Clips", json::array()}}}});
        }});
        s.enemy()->StateMachine()->SetSpeedField(1);
        // Long enough for steps to fall due many times at speed 1, had there been clips.
        s.Step(10);
        EXPECT_EQ(s.voice->StepsPlayed() + s.voice->SpeechPlayed(), 0);
        EXPECT_FALSE(s.voice->Audio()->isPlaying());
    }
}

TEST(AISounds, ComponentsWithoutASourceStaySilentAndDoNotFail) {
    Stairs s;
    // A child of the enemy without an audio source. The enemy's own voice and saw stay in place,
    // so the counts below are read from the new components.
    engine::GameObject* mute = s.world->CreateObject("Mute", &s.enemy()->transform());
    auto* voice = mute->AddComponent<ComponentAISounds>();
    auto* saw = mute->AddComponent<Chainsaw>();
    // These components are added after the enemy was set up, so the test makes the set-up calls
    // itself, Initialize before Spawn.
    voice->Initialize(s.enemy());
    saw->Initialize(s.enemy());
    saw->Spawn(s.enemy());
    s.enemy()->StateMachine()->SetSpeedField(1);
    s.Step(2);
    // Moving, attacking and falling each ask for a sound, so all three paths run without a source.
    saw->Attack();
    s.enemy()->Kill();
    s.Step(3);
    EXPECT_EQ(voice->StepsPlayed(), 0);
    EXPECT_EQ(saw->SoundsPlayed(), 0);
}
