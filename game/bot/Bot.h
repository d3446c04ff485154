#pragma once
// A player that is a program: it goes through the start screen's menus and the loading screen,
// then plays the round by the same input a person gives (the stick, the look pad or gamepad
// axes, the HUD's buttons), deciding from what it reads of the world. Its input is recorded.
//
// The round's brain is a short list of goals tried in order each time it thinks: get out of a
// trap, hide from an enemy close by (or, when it is after the bot and nothing close is safe to
// reach, run to a hiding place farther off or away from it), and work along the item chain to
// the final object (fetch the item a lock needs, open what stands in the way, use the final
// object), exploring closed furniture when nothing else is left. A level with more mechanics
// adds goals.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "game/bot/BotHands.h"
#include "game/bot/Route.h"
#include "game/core/Enums.h"

namespace engine {
class World;
class Transform;
namespace touch {
class TouchControls;
}
namespace physics {
class Collider;
}
} // namespace engine

namespace game {
class CollectableInteractiveObject;
class Enemy;
class Frontend;
class OpenableInteractiveObject;
class GameplayDirector;
class HidingPlace;
class InteractiveObject;
class InteractiveObjectSensor;
class Player;
class AIStateMachine;

struct BotPlan {
    EGameMode mode = EGameMode::Normal;
    EDifficulty difficulty = EDifficulty::Easy;
    bool gamepad = false;
    uint64_t seed = 1; // the bot's own choices; the game's random source is never drawn from
};

class Bot final : public engine::input::Backend {
public:
    enum class Activity : uint8_t {
        Menus,
        Waiting,
        Escaping,
        Hiding,
        Hidden,
        Fleeing,
        Fetching,
        Opening,
        Finishing,
        Exploring,
        Idle
    };

    Bot(engine::World& world, const BotPlan& plan);
    void Poll(engine::input::Input& input, long frame, double realTime) override;

    const BotHands& hands() const { return m_Hands; }
    Activity activity() const { return m_Activity; }
    static std::string_view Name(Activity a);

private:
    // What the bot walks to and what it does there.
    struct Goal {
        Activity activity = Activity::Idle;
        engine::Ref<engine::Object> target; // an InteractiveObject or a HidingPlace
        engine::Vec3 point{0};              // where it is
        engine::Vec3 aim{0};                // what to look at there
        bool front = false;                 // the point stands in front of furniture: walked right up to
    };

    void Menus(double realTime);
    void StartMenus(double realTime);
    void PadMenus(double realTime);
    // True when acted; a menu step waits a little before it acts again.
    bool Ready(double realTime, double wait = 0.4);

    void Round();
    bool FindRound();
    void Think();
    // An enemy close or hunting near by; `where` is given its position, `chasing` whether it
    // is after the bot.
    bool ThreatClose(engine::Vec3* where = nullptr, bool* chasing = nullptr) const;
    bool ChooseHide(Goal& goal);
    // With no hiding place close and safe: the nearest one farther off that the bot reaches
    // well ahead of the enemy, or else (unless `placesOnly`) the point the walk to which keeps
    // farthest ahead of it.
    bool ChooseFlee(const engine::Vec3& enemy, Goal& goal, bool placesOnly);
    // The least lead, metres, that the walk planned in m_Probe keeps over an enemy at `enemy`
    // walking straight at it; a closed door on the walk counts as the time it takes to open.
    // `walk`, when given, gets the walk's length with those doors counted in.
    float Lead(const engine::Vec3& enemy, float* walk = nullptr);
    bool CrossesLeaf(const OpenableInteractiveObject& door, const engine::Vec3& from, const engine::Vec3& to);
    bool ChooseChain(Goal& goal);
    bool ChooseExplore(Goal& goal);
    // The next step toward using `target`: a padlock on it, the drawer it lies in, a closed door
    // on the way to it, the item it takes, or the target itself. False when there is none.
    bool Pursue(InteractiveObject& target, Activity activity, Goal& goal, int depth);
    // The first closed door on the walk from the bot to `point`, other than `except`.
    OpenableInteractiveObject* DoorOnTheWay(const engine::Vec3& point, const InteractiveObject* except);
    engine::Vec3 FrontOf(const InteractiveObject& target) const;
    CollectableInteractiveObject* NearestItem(const std::string& id) const;
    void DropHeld();
    void SetGoal(const Goal& goal);
    void Act();
    void Approach(float stopDistance);
    void Interact(InteractiveObject* object);
    void PressHide();
    void StopMoving();
    void LookAt(const engine::Vec3& point);
    void Walk(const engine::Vec3& toward, float slowWithin);
    // `toward`, or a point beside a trap that lies on the way there.
    engine::Vec3 AroundTraps(const engine::Vec3& at, const engine::Vec3& toward) const;
    engine::Vec3 AimPoint(const engine::Object* target) const;
    engine::Vec3 HideSpot(const HidingPlace& place) const;
    bool Given(const engine::Object* target) const;
    void GiveUp(engine::Object* target, long frames);
    // An enemy near `point` that the bot is not near yet.
    bool NearEnemy(const engine::Vec3& point) const;
    uint32_t NextRandom();

    engine::World& m_World;
    BotPlan m_Plan;
    BotHands m_Hands;
    long m_Frame = 0;
    double m_NextMenuAct = 0;
    int m_MenuStep = 0;
    Activity m_Activity = Activity::Menus;
    uint64_t m_Random;

    engine::input::ButtonId m_Submit, m_Interact, m_Hide, m_Drop, m_Disarm, m_NormalMode, m_DarkMode;
    engine::input::AxisId m_MoveX, m_MoveY, m_LookX, m_LookY;

    // The round, found once per game scene.
    engine::Ref<GameplayDirector> m_Director;
    engine::Ref<Player> m_Player;
    engine::Ref<InteractiveObjectSensor> m_Sensor;
    engine::Ref<engine::touch::TouchControls> m_Controls;
    engine::Ref<engine::Transform> m_Camera;
    int m_TurnAxis = -1, m_PitchAxis = -1; // in the touch controls' axes
    std::vector<engine::Ref<Enemy>> m_Enemies;
    std::vector<engine::Ref<HidingPlace>> m_HidingPlaces;
    std::vector<engine::Ref<OpenableInteractiveObject>> m_Openables;
    std::vector<engine::Ref<OpenableInteractiveObject>> m_Doors; // the openables agents pass through
    std::vector<engine::Ref<CollectableInteractiveObject>> m_Items;
    engine::Ref<Frontend> m_Frontend;
    std::string m_InteractPath, m_HidePath, m_DropPath, m_EscapePath;

    Goal m_Goal;
    Route m_Route;
    Route m_Probe; // scratch: the walk to a step of the chain, to find the doors on it
    long m_NextThink = 0;
    long m_NextPlan = 0;
    long m_NextPress = 0;
    long m_GoalSince = 0;
    float m_BestRemaining =
        1e9f; // the nearest the walk to the goal has come; nearer resets the give-up clock
    int m_Presses = 0;
    engine::Vec3 m_LastPosition{0};
    long m_StillSince = 0;
    long m_UnstickUntil = 0;
    long m_StandUntil = 0;
    engine::Vec3 m_UnstickPoint{0};
    long m_SafeSince = 0;
    long m_NextFlee = 0; // frame the way out is weighed again
    bool m_HoldingEscape = false;
    bool m_Moving = false;
    engine::Vec2 m_LastLook{0, 0}; // the gamepad look stick as last pushed
    bool m_Looked = false;         // the view was turned in this frame
    // Objects given up on for a while: (object, frame it may be tried again).
    std::vector<std::pair<engine::Ref<engine::Object>, long>> m_GivenUp;
    mutable std::vector<engine::physics::Collider*> m_Shapes; // scratch for AimPoint
};

} // namespace game
