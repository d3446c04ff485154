#include "game/bot/Bot.h"

#include <algorithm>
#include <cmath>

#include "engine/world/World.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/touch/TouchControls.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/UiSystem.h"
#include "game/agents/Enemy.h"
#include "game/agents/AIStateMachine.h"
#include "game/core/settings/SettingsManager.h"
#include "game/player/InputController.h"
#include "game/player/InteractiveObjectSensor.h"
#include "game/player/Player.h"
#include "game/round/GameplayDirector.h"
#include "game/round/TrapsManager.h"
#include "game/flow/SceneLoadingScreen.h"
#include "game/ui/GamepadLoadingScreen.h"
#include "game/ui/GamepadViews.h"
#include "game/ui/Frontend.h"
#include "game/ui/GameOptionsView.h"
#include "game/ui/HUDActionControls.h"
#include "game/ui/HUDInteractionControl.h"
#include "game/ui/HUDWorldControls.h"
#include "game/ui/PauseViews.h"
#include "game/ui/StartScreen.h"
#include "game/ui/View.h"
#include "game/world/AnimatedInteractiveObjects.h"
#include "game/world/CollectableInteractiveObject.h"
#include "game/world/HidingPlace.h"
#include "game/world/IPlayerItem.h"
#include "game/world/InteractiveObject.h"
#include "game/world/Traps.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr long kThinkEvery = 5;  // frames between two decisions
constexpr long kPlanEvery = 25;  // frames between two route plans to the same goal
constexpr long kPressEvery = 20; // frames between two presses of the same control
constexpr float kReach = 1.3f;   // metres from an object at which it is used
constexpr float kDoorReach = 1.75f;
constexpr float kFrontStand = 0.9f; // metres in front of furniture where it is opened from
constexpr long kDoorSwingFrames = 50;
constexpr float kThreatNear = 4.5f, kThreatSeen = 8.f;
constexpr long kSafeFrames = 150; // the enemy away this long before the bot leaves its hiding place
constexpr long kGiveUpFrames = 500;
// The enemy's pursuit pace over the bot's walk: it is slower, which is what makes running work.
constexpr float kEnemyPace = 0.75f;
constexpr float kCaught = 1.8f;  // metres: nearer than this the enemy strikes
constexpr float kDoorCost = 6.f; // metres of walk lost opening a closed door
// With the look stick the view comes round to a door far slower than a finger drags it.
constexpr float kPadDoorCost = 10.f;
// A way out already taken is kept unless another is this much better: flipping between two
// inside a room loses the lead to both.
constexpr float kKeepWayOut = 3.f;
constexpr long kFleeEvery = 25;   // frames between two weighings of the way out
constexpr float kKeepAway = 5.f;  // metres from an enemy the bot does not walk up to
constexpr long kAwayFrames = 100; // how long a step near the enemy is left
constexpr float kTrapClear = 1.f; // metres a walk keeps from a trap's middle

template <class T>
T* Opened(Frontend* f) {
    if (!f) return nullptr;
    for (View* v : f->Views())
        if (auto* t = dynamic_cast<T*>(v); t && t->IsOpened()) return t;
    return nullptr;
}

std::string PathOf(const engine::Component* c) {
    return c ? c->gameObject().GetPath() : std::string();
}

std::string ButtonPath(const HUDButtonControl* control) {
    return control && control->Button() ? PathOf(control->Button()) : std::string();
}

// Close on the ground and on the same floor: a thing right above on the next floor is not reached.
bool Within(const Vec3& at, const Vec3& point, float metres) {
    return GroundDistance(at, point) < metres && std::abs(point.y - at.y) < 2.5f;
}

bool Active(const engine::Component* c) {
    return c && c->gameObject().activeInHierarchy();
}

} // namespace

std::string_view Bot::Name(Activity a) {
    switch (a) {
    case Activity::Menus:
        return "menus";
    case Activity::Waiting:
        return "waiting";
    case Activity::Escaping:
        return "escaping";
    case Activity::Hiding:
        return "hiding";
    case Activity::Hidden:
        return "hidden";
    case Activity::Fleeing:
        return "fleeing";
    case Activity::Fetching:
        return "fetching";
    case Activity::Opening:
        return "opening";
    case Activity::Finishing:
        return "finishing";
    case Activity::Exploring:
        return "exploring";
    case Activity::Idle:
        return "idle";
    }
    return "idle";
}

Bot::Bot(engine::World& world, const BotPlan& plan)
    : m_World(world), m_Plan(plan), m_Hands(world.input()), m_Random(plan.seed * 2654435761u + 1) {
    const engine::input::Input& in = world.input();
    m_Submit = in.FindButton("Submit");
    m_Interact = in.FindButton("Interact");
    m_Hide = in.FindButton("Hide");
    m_Drop = in.FindButton("Drop");
    m_Disarm = in.FindButton("Disarm");
    m_NormalMode = in.FindButton("NormalMode");
    m_DarkMode = in.FindButton("DarkMode");
    m_MoveX = in.FindAxis("Horizontal");
    m_MoveY = in.FindAxis("Vertical");
    m_LookX = in.FindAxis("LookX");
    m_LookY = in.FindAxis("LookY");
    m_GivenUp.reserve(16);
    m_Shapes.reserve(8);
}

uint32_t Bot::NextRandom() {
    m_Random ^= m_Random << 13;
    m_Random ^= m_Random >> 7;
    m_Random ^= m_Random << 17;
    return static_cast<uint32_t>(m_Random >> 16);
}

void Bot::Poll(engine::input::Input&, long frame, double realTime) {
    m_Frame = frame;
    m_Hands.BeginFrame(frame);
    m_Looked = false;
    // The gamepad's loading screen holds the loaded level until a button is pressed.
    auto* loading = m_Plan.gamepad ? GamepadLoadingScreen::instance(m_World) : nullptr;
    if (loading && Active(loading))
        Menus(realTime);
    else if (FindRound())
        Round();
    else
        Menus(realTime);
    // A stick left over would keep turning the view.
    if (m_Plan.gamepad && !m_Looked) {
        m_Hands.Axis(m_LookX, 0);
        m_Hands.Axis(m_LookY, 0);
        m_LastLook = Vec2(0, 0);
    }
}

// --- menus ---

bool Bot::Ready(double realTime, double wait) {
    if (realTime < m_NextMenuAct) return false;
    m_NextMenuAct = realTime + wait;
    return true;
}

void Bot::Menus(double realTime) {
    m_Activity = Activity::Menus;
    if (m_Plan.gamepad)
        PadMenus(realTime);
    else
        StartMenus(realTime);
}

void Bot::StartMenus(double realTime) {
    Frontend* f = m_World.FindObjectOfType<Frontend>();
    if (RateUsView* rate = Opened<RateUsView>(f)) {
        // Later while it is offered; the second prompt only closes.
        const engine::ui::Button* later = rate->LaterButton();
        if (Ready(realTime))
            m_Hands.Click(later && later->gameObject().activeInHierarchy() ? "scene/Frontend/RateUsView/ButtonLater"
                                                                            : "scene/Frontend/RateUsView/ButtonClose");
        return;
    }
    GameOptionsView* options = Opened<GameOptionsView>(f);
    // The options view opens over the main menu, which stays open below it.
    if (!options && Opened<MainMenuView>(f)) {
        if (Ready(realTime))
            m_Hands.Click(m_Plan.mode == EGameMode::Dark ? "scene/Frontend/MainMenuView/ButtonDarkMode"
                                                         : "scene/Frontend/MainMenuView/ButtonNormalMode");
        return;
    }
    if (!options || !Ready(realTime)) return;
    // The difficulty is chosen from the drop-down list, as a finger would.
    const auto& levels = SettingsManager::Of(m_World).GameSettings().Difficulties;
    int wanted = -1;
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i].Type == m_Plan.difficulty) wanted = static_cast<int>(i);
    auto* list = options->GetComponentInChildren<engine::ui::Dropdown>(true);
    if (list && wanted >= 0 && list->value != wanted) {
        if (!list->isExpanded()) {
            m_Hands.Click(PathOf(list));
            return;
        }
        std::vector<engine::ui::DropdownItem*> items;
        list->gameObject().GetComponentsInChildren<engine::ui::DropdownItem>(items);
        for (engine::ui::DropdownItem* item : items)
            if (item->index == wanted && Active(item)) m_Hands.Click(PathOf(item));
        return;
    }
    m_Hands.Click("scene/Frontend/GameOptionsView/ButtonStart");
}

void Bot::PadMenus(double realTime) {
    Frontend* f = m_World.FindObjectOfType<Frontend>();
    if (Opened<GamepadMainMenuView>(f)) {
        if (Ready(realTime)) m_Hands.Tap(m_Submit);
        return;
    }
    if (Opened<GamepadModeSelectionView>(f)) {
        if (Ready(realTime, 1.0)) m_Hands.Tap(m_Plan.mode == EGameMode::Dark ? m_DarkMode : m_NormalMode);
        return;
    }
    if (Opened<GamepadDifficultyView>(f)) {
        if (!Ready(realTime)) return;
        static constexpr const char* kToggles[] = {"TogglePractice", "ToggleEasy", "ToggleNormal",
                                                   "ToggleHard"};
        const int d = std::clamp(static_cast<int>(m_Plan.difficulty), 0, 3);
        const std::string path = std::string("scene/Frontend/NintendoDifficultyView/") + kToggles[d];
        if (!m_World.ui().focused() || m_World.ui().selected()->GetPath() != path)
            m_Hands.Focus(path);
        else
            m_Hands.Tap(m_Submit);
        return;
    }
    // The gamepad's loading screen waits for a button once the level is ready.
    if (auto* loading = GamepadLoadingScreen::instance(m_World); loading && Active(loading))
        if (Ready(realTime, 0.5)) m_Hands.Tap(m_Submit);
}

// --- the round ---

bool Bot::FindRound() {
    if (m_Director && Active(m_Director.Get()))
        return m_Player.Get() != nullptr || (m_Player = m_Director->GetPlayer());
    m_Director = m_World.FindObjectOfType<GameplayDirector>();
    if (!m_Director) return false;
    m_Player = m_Director->GetPlayer();
    m_Controls = m_World.FindObjectOfType<engine::touch::TouchControls>(true);
    m_Enemies.clear();
    std::vector<Enemy*> enemies;
    m_World.FindObjectsOfType(enemies, true);
    for (Enemy* e : enemies)
        m_Enemies.emplace_back(e);
    std::vector<HidingPlace*> places;
    m_World.FindObjectsOfType(places, true);
    m_HidingPlaces.clear();
    for (HidingPlace* h : places)
        m_HidingPlaces.emplace_back(h);
    // What the bot reasons about is found once: searching the scene tree every time it thinks
    // would cost more than all its thinking.
    std::vector<OpenableInteractiveObject*> openables;
    m_World.FindObjectsOfType(openables, true);
    m_Openables.clear();
    m_Doors.clear();
    for (OpenableInteractiveObject* o : openables) {
        m_Openables.emplace_back(o);
        if (o->IsUsableByAI()) m_Doors.emplace_back(o);
    }
    std::vector<CollectableInteractiveObject*> items;
    m_World.FindObjectsOfType(items, true);
    m_Items.clear();
    for (CollectableInteractiveObject* i : items)
        m_Items.emplace_back(i);
    m_Frontend = m_World.FindObjectOfType<Frontend>(true);
    m_InteractPath = ButtonPath(m_World.FindObjectOfType<HUDInteractionControl>(true));
    m_HidePath = ButtonPath(m_World.FindObjectOfType<HUDHideControl>(true));
    m_DropPath = ButtonPath(m_World.FindObjectOfType<HUDDropControl>(true));
    m_EscapePath = PathOf(m_World.FindObjectOfType<HUDTrapEscapeControl>(true));
    m_Goal = {};
    m_Route.Clear();
    m_GivenUp.clear();
    return m_Player.Get() != nullptr;
}

void Bot::Round() {
    Player* player = m_Player.Get();
    if (!m_Sensor) m_Sensor = player->GetComponent<InteractiveObjectSensor>();
    if (!m_Camera || !m_Controls) {
        // The look axes are found by the names the game's input controller drives.
        if (InputController* ic = m_Director->GetInputController(); ic && m_Controls) {
            const auto& axes = m_Controls->axes();
            for (size_t i = 0; i < axes.size(); ++i) {
                if (axes[i].name == ic->GetHorizontalLookAxisName()) m_TurnAxis = static_cast<int>(i);
                if (axes[i].name == ic->GetVerticalLookAxisName()) m_PitchAxis = static_cast<int>(i);
            }
            if (m_PitchAxis >= 0) m_Camera = axes[static_cast<size_t>(m_PitchAxis)].target.Get();
        }
    }
    Frontend* f = m_Frontend.Get();
    if (m_Director->IsRoundOver()) {
        m_Activity = Activity::Idle;
        StopMoving();
        return;
    }
    // A pause menu opened by mistake is closed again.
    if (auto* pause = Opened<BasePauseView>(f)) {
        if (m_Frame >= m_NextPress) {
            m_Hands.Click(pause->gameObject().GetPath() + "/ButtonResume");
            m_NextPress = m_Frame + kPressEvery;
        }
        return;
    }
    if (!m_Director->IsGameRunning || player->IsParalyzed) {
        m_Activity = Activity::Waiting;
        StopMoving();
        m_Goal = {};
        return;
    }
    if (m_Frame >= m_NextThink) {
        m_NextThink = m_Frame + kThinkEvery;
        Think();
    }
    Act();
}

bool Bot::ThreatClose(Vec3* where, bool* chasing) const {
    const Vec3 at = m_Player->Position();
    for (const auto& ref : m_Enemies) {
        Enemy* e = ref.Get();
        if (!Active(e) || e->Health() <= 0) continue;
        // One walking the floor above or below is far, however near it stands.
        if (std::abs(e->Position().y - at.y) > 2.5f) continue;
        const float d = glm::distance(at, e->Position());
        auto* machine = e->GetComponent<AIStateMachine>();
        const AIStateType state = machine ? machine->CurrentStateType() : AIStateType::None;
        const bool hunting =
            state == AIStateType::Pursuit || state == AIStateType::Attack || state == AIStateType::Alerted;
        // Only one that runs after the bot is run from: one that looks about may pass it by.
        const bool chase = state == AIStateType::Pursuit || state == AIStateType::Attack;
        if (d < kThreatNear || (hunting && d < kThreatSeen)) {
            if (where) *where = e->Position();
            if (chasing) *chasing = chase;
            return true;
        }
    }
    return false;
}

bool Bot::NearEnemy(const Vec3& point) const {
    const Vec3 at = m_Player->Position();
    for (const auto& ref : m_Enemies) {
        const Enemy* e = ref.Get();
        if (!Active(e) || e->Health() <= 0) continue;
        // Near it already, the step is as well taken as not.
        if (Within(e->Position(), point, kKeepAway) && !Within(e->Position(), at, kKeepAway)) return true;
    }
    return false;
}

void Bot::GiveUp(engine::Object* target, long frames) {
    // A slot that has run out is used again, so the list stays the size it was reserved.
    for (auto& [ref, until] : m_GivenUp)
        if (m_Frame >= until || ref.Get() == target) {
            ref = target;
            until = m_Frame + frames;
            return;
        }
    m_GivenUp.emplace_back(target, m_Frame + frames);
}

bool Bot::Given(const engine::Object* target) const {
    for (const auto& [ref, until] : m_GivenUp)
        if (ref.Get() == target && m_Frame < until) return true;
    return false;
}

void Bot::Think() {
    Player* player = m_Player.Get();
    Goal next;
    if (player->IsInsideTrap) {
        next.activity = Activity::Escaping;
    } else if (player->HidingPlace()) {
        next = m_Goal;
        next.activity = Activity::Hidden;
        // Out again once no enemy has been close for a while.
        if (ThreatClose()) m_SafeSince = m_Frame;
        if (m_Frame - m_SafeSince > kSafeFrames) PressHide();
    } else if (!ChooseHide(next)) {
        // A step next to an enemy that has not seen the bot is left for a while: the enemy
        // moves on by itself, and walking up to it would only wake it.
        bool chosen = false;
        for (int tries = 0; tries < 3 && !chosen; ++tries) {
            next = {};
            if (!ChooseChain(next) && !ChooseExplore(next)) break;
            if (!next.target || !NearEnemy(next.point))
                chosen = true;
            else
                GiveUp(next.target.Get(), kAwayFrames);
        }
        if (!chosen) {
            next = {};
            next.activity = Activity::Idle;
        }
    }
    SetGoal(next);
}

void Bot::SetGoal(const Goal& goal) {
    if (goal.activity != m_Goal.activity || goal.target.Get() != m_Goal.target.Get()) {
        m_Goal = goal;
        m_GoalSince = m_Frame;
        m_BestRemaining = 1e9f;
        m_Presses = 0;
        m_NextPlan = 0;
        m_Route.Clear();
        if (m_HoldingEscape && goal.activity != Activity::Escaping) {
            if (m_Plan.gamepad)
                m_Hands.Release(m_Disarm);
            else
                m_Hands.PointerUp(m_EscapePath);
            m_HoldingEscape = false;
        }
    } else {
        // An item in a drawer slides out with it: look at where the target is now, not where it was.
        m_Goal.aim = goal.aim;
        if (GroundDistance(goal.point, m_Goal.point) > 0.3f) {
            // The same goal somewhere else (an item that fell).
            m_Goal.point = goal.point;
            m_NextPlan = 0;
        }
    }
    m_Activity = goal.activity;
}

bool Bot::ChooseHide(Goal& goal) {
    Vec3 enemy(0);
    bool chasing = false;
    if (!ThreatClose(&enemy, &chasing)) return false;
    const bool running = m_Goal.activity == Activity::Fleeing || m_Goal.activity == Activity::Hiding ||
                         m_Goal.activity == Activity::Opening;
    // Weighing the way out plans many walks: between two weighings the bot keeps to the last.
    if (running && m_Frame < m_NextFlee && m_Goal.target) {
        goal = m_Goal;
        return true;
    }
    const Vec3 at = m_Player->Position();
    HidingPlace* best = nullptr;
    float bestDistance = kThreatSeen;
    for (const auto& ref : m_HidingPlaces) {
        HidingPlace* h = ref.Get();
        if (!Active(h) || Given(h)) continue;
        const Vec3 p = HideSpot(*h);
        const float d = GroundDistance(at, p);
        // Not on another floor, and not one the enemy stands nearer to than the bot.
        if (std::abs(p.y - at.y) > 2.5f || (d > 2.f && GroundDistance(enemy, p) < d)) continue;
        // Nor one the enemy would catch the bot on the way to.
        if (d > 1.5f && (!m_Probe.Plan(m_World, at, p) || Lead(enemy) < kCaught)) continue;
        if (d < bestDistance) best = h, bestDistance = d;
    }
    m_NextFlee = m_Frame + kFleeEvery;
    if (best) {
        goal.activity = Activity::Hiding;
        goal.target = best;
        goal.point = HideSpot(*best);
        goal.aim = goal.point + Vec3(0, 1, 0);
        m_SafeSince = m_Frame;
        return true;
    }
    if (chasing) return ChooseFlee(enemy, goal, false);
    // One that has not seen the bot is passed by, unless the walk on leads into it.
    const bool walking = m_Goal.activity == Activity::Fetching || m_Goal.activity == Activity::Opening ||
                         m_Goal.activity == Activity::Finishing || m_Goal.activity == Activity::Exploring;
    if (!walking || !m_Probe.Plan(m_World, at, m_Goal.point) || Lead(enemy) >= kCaught) return false;
    // Then off to a hiding place farther away; running about in its sight would only draw it.
    return ChooseFlee(enemy, goal, true);
}

bool Bot::CrossesLeaf(const OpenableInteractiveObject& door, const Vec3& from, const Vec3& to) {
    // A leg of the walk that crosses the closed leaf, on its floor: the leaf spans the doorway
    // along its longer side.
    m_Shapes.clear();
    door.gameObject().GetComponentsInChildren<engine::physics::Collider>(m_Shapes);
    const engine::physics::BoxCollider* leaf = nullptr;
    for (engine::physics::Collider* c : m_Shapes)
        if (!c->isTrigger() && (leaf = dynamic_cast<const engine::physics::BoxCollider*>(c))) break;
    if (!leaf) return false;
    const engine::Transform& t = leaf->transform();
    const Vec3 c = t.TransformPoint(leaf->center());
    if (c.y < std::min(from.y, to.y) - 0.5f || c.y > std::max(from.y, to.y) + 2.f) return false;
    const Vec3 size = leaf->size() * t.lossyScale();
    const Vec3 half = size.x > size.z ? t.TransformDirection(Vec3(size.x * 0.5f, 0, 0))
                                      : t.TransformDirection(Vec3(0, 0, size.z * 0.5f));
    auto side = [](const Vec3& a, const Vec3& b, const Vec3& p) {
        return (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x);
    };
    const Vec3 d0 = c - half, d1 = c + half;
    return side(from, to, d0) * side(from, to, d1) <= 0 && side(d0, d1, from) * side(d0, d1, to) <= 0;
}

float Bot::Lead(const Vec3& enemy, float* walk) {
    // The enemy is taken to come straight on, through walls: a lower bound of its walk, so a
    // lead found here is one the bot has.
    float walked = 0, lead = glm::distance(enemy, m_Player->Position());
    Vec3 from = m_Player->Position();
    for (int i = 0; i < m_Probe.cornerCount(); ++i) {
        const Vec3& to = m_Probe.corner(i);
        for (const auto& ref : m_Doors) {
            const OpenableInteractiveObject* door = ref.Get();
            if (Active(door) && !door->IsOpen() && !door->IsFinished && CrossesLeaf(*door, from, to))
                walked += m_Plan.gamepad ? kPadDoorCost : kDoorCost;
        }
        const float leg = glm::distance(from, to);
        for (float s = 0.5f; s < leg + 0.25f; s += 0.5f) {
            const Vec3 p = from + (to - from) * std::min(s / leg, 1.f);
            lead = std::min(lead, glm::distance(enemy, p) - kEnemyPace * (walked + std::min(s, leg)));
        }
        walked += leg;
        from = to;
    }
    if (walk) *walk = walked;
    return lead;
}

bool Bot::ChooseFlee(const Vec3& enemy, Goal& goal, bool placesOnly) {
    const Vec3 at = m_Player->Position();
    engine::Object* best = nullptr;
    Vec3 bestPoint(0);
    float bestLength = 1e9f;
    // A hiding place farther off, reached well ahead of the enemy.
    for (const auto& ref : m_HidingPlaces) {
        HidingPlace* h = ref.Get();
        if (!Active(h) || Given(h)) continue;
        const Vec3 p = HideSpot(*h);
        if (!m_Probe.Plan(m_World, at, p) || !m_Probe.complete()) continue;
        float walk = 0;
        if (Lead(enemy, &walk) < kCaught + 1.f || walk > 45.f) continue;
        const float length = walk - (h == m_Goal.target.Get() ? kKeepWayOut : 0.f);
        if (length >= bestLength) continue;
        best = h, bestPoint = p, bestLength = length;
    }
    if (best) {
        goal.activity = Activity::Hiding;
        goal.aim = bestPoint + Vec3(0, 1, 0);
        m_SafeSince = m_Frame;
    } else if (placesOnly) {
        return false;
    } else {
        // Else away: of the places a walk leads to (furniture, doors), the one kept farthest ahead.
        float bestLead = -1e9f;
        for (const auto& ref : m_Openables) {
            OpenableInteractiveObject* o = ref.Get();
            if (!Active(o)) continue;
            const Vec3 p = o->IsUsableByAI() ? o->Position() : FrontOf(*o);
            if (GroundDistance(at, p) < 3.f || !m_Probe.Plan(m_World, at, p) || !m_Probe.complete()) continue;
            float walk = 0;
            const float lead = Lead(enemy, &walk) + (o == m_Goal.target.Get() ? kKeepWayOut : 0.f);
            if (walk > 25.f || lead <= bestLead) continue;
            best = static_cast<InteractiveObject*>(o), bestPoint = m_Probe.corner(m_Probe.cornerCount() - 1),
            bestLead = lead;
        }
        if (!best) return false;
        goal.activity = Activity::Fleeing;
        goal.aim = bestPoint;
    }
    goal.target = best;
    goal.point = bestPoint;
    // A closed door on the way is opened first.
    if (OpenableInteractiveObject* door = DoorOnTheWay(bestPoint, nullptr); door && door != best) {
        goal.activity = Activity::Opening;
        goal.target = static_cast<InteractiveObject*>(door);
        goal.point = door->Position();
        goal.front = false;
        goal.aim = AimPoint(door);
    }
    return true;
}

Vec3 Bot::HideSpot(const HidingPlace& place) const {
    // Where its volume is, in front: the place itself is inside the furniture, which a crate's
    // body keeps the bot from.
    m_Shapes.clear();
    place.gameObject().GetComponents<engine::physics::Collider>(m_Shapes);
    for (engine::physics::Collider* s : m_Shapes)
        if (s->isTrigger()) {
            Vec3 p = s->transform().TransformPoint(s->center());
            p.y = place.Position().y;
            return p;
        }
    return place.Position();
}

Vec3 Bot::AimPoint(const engine::Object* target) const {
    const auto* c = dynamic_cast<const engine::Component*>(target);
    if (!c) return Vec3(0);
    // The middle of the first solid shape, which is what the view ray has to meet.
    m_Shapes.clear();
    c->gameObject().GetComponentsInChildren<engine::physics::Collider>(m_Shapes);
    for (engine::physics::Collider* s : m_Shapes)
        if (!s->isTrigger()) return s->transform().TransformPoint(s->center());
    return c->transform().position();
}

CollectableInteractiveObject* Bot::NearestItem(const std::string& id) const {
    CollectableInteractiveObject* best = nullptr;
    float bestDistance = 1e9f;
    for (const auto& ref : m_Items) {
        CollectableInteractiveObject* item = ref.Get();
        if (!Active(item)) continue;
        if (item->ItemID() != id || item->IsFinished || Given(item)) continue;
        const float d = glm::distance(m_Player->Position(), item->Position());
        if (d < bestDistance) best = item, bestDistance = d;
    }
    return best;
}

void Bot::DropHeld() {
    if (m_Frame < m_NextPress) return;
    if (m_Plan.gamepad)
        m_Hands.Tap(m_Drop);
    else
        m_Hands.Click(m_DropPath);
    m_NextPress = m_Frame + kPressEvery;
}

Vec3 Bot::FrontOf(const InteractiveObject& target) const {
    // Furniture is opened from in front, where nothing (an open door's leaf) stands between.
    const auto* furniture = dynamic_cast<const OpenableInteractiveObject*>(&target);
    if (!furniture || furniture->IsUsableByAI()) return target.Position();
    Vec3 front = target.transform().TransformPoint(Vec3(0, 0, kFrontStand));
    front.y = target.Position().y;
    return front;
}

OpenableInteractiveObject* Bot::DoorOnTheWay(const Vec3& point, const InteractiveObject* except) {
    const Vec3 at = m_Player->Position();
    if (!m_Probe.Plan(m_World, at, point)) return nullptr;
    Vec3 from = at;
    for (int i = 0; i < m_Probe.cornerCount(); ++i) {
        const Vec3& to = m_Probe.corner(i);
        for (const auto& ref : m_Doors) {
            OpenableInteractiveObject* door = ref.Get();
            if (!Active(door) || door == except) continue;
            if (door->IsOpen() || door->IsFinished || Given(door)) continue;
            if (CrossesLeaf(*door, from, to)) return door;
        }
        from = to;
    }
    return nullptr;
}

bool Bot::Pursue(InteractiveObject& target, Activity activity, Goal& goal, int depth) {
    // Deep enough for the House's chain of keys in drawers behind locked doors.
    if (depth > 16 || Given(&target)) return false;
    if (InteractiveObject* blocker = target.GetFirstBlocker())
        return Pursue(*blocker, Activity::Opening, goal, depth + 1);
    // What a thing hangs on (a padlock on its door) is not in the way to it.
    engine::Transform* up = target.transform().parent();
    auto* holder = up ? up->gameObject().GetComponentInParent<OpenableInteractiveObject>() : nullptr;
    auto* item = dynamic_cast<CollectableInteractiveObject*>(&target);
    const Vec3 point = target.Position();
    if (OpenableInteractiveObject* door = DoorOnTheWay(point, holder ? holder : &target))
        if (door != &target) return Pursue(*door, Activity::Opening, goal, depth + 1);
    const IPlayerItem* held = m_Player->HoldingItem();
    if (target.IsActivationRequired() && !(held && held->ItemID() == target.ActivationItemID())) {
        CollectableInteractiveObject* key = NearestItem(target.ActivationItemID());
        return key && Pursue(*key, Activity::Fetching, goal, depth + 1);
    }
    if (item && held) {
        // One thing in the hand at a time (a used key stays in it): put it down before taking another.
        DropHeld();
        goal.activity = Activity::Waiting;
        return true;
    }
    // An item in a closed drawer or cupboard is reached by opening it.
    if (item && holder && !holder->IsOpen() && !holder->IsFinished)
        return Pursue(*holder, Activity::Exploring, goal, depth + 1);
    goal.activity = activity;
    goal.target = &target;
    // What lies in furniture is taken from in front of it too, clear of its open leaf.
    goal.point = item && holder ? FrontOf(*holder) : FrontOf(target);
    goal.front = GroundDistance(goal.point, point) > 0.1f;
    goal.aim = AimPoint(&target);
    return true;
}

bool Bot::ChooseChain(Goal& goal) {
    InteractiveObject* final = m_Director->FinalObject();
    if (!final || final->IsFinished) return false;
    return Pursue(*final, Activity::Finishing, goal, 0);
}

bool Bot::ChooseExplore(Goal& goal) {
    // Closed furniture may hold what the chain needs.
    const Vec3 at = m_Player->Position();
    OpenableInteractiveObject* best = nullptr;
    float bestDistance = 1e9f;
    for (const auto& ref : m_Openables) {
        OpenableInteractiveObject* o = ref.Get();
        if (!Active(o)) continue;
        if (o->IsOpen() || o->IsFinished || o->IsActivationRequired() || Given(o)) continue;
        // The one already headed for is kept unless another is much nearer.
        const float d = glm::distance(at, o->Position()) * (o == m_Goal.target.Get() ? 0.7f : 1.f);
        if (d < bestDistance) best = o, bestDistance = d;
    }
    if (!best) return false;
    goal.activity = Activity::Exploring;
    goal.target = static_cast<InteractiveObject*>(best);
    goal.point = FrontOf(*best);
    goal.front = !best->IsUsableByAI();
    goal.aim = AimPoint(best);
    return true;
}

void Bot::Act() {
    Player* player = m_Player.Get();
    // A door just pushed open swings through where the bot would walk.
    if (m_Frame < m_StandUntil && !player->IsInsideTrap) {
        StopMoving();
        return;
    }
    switch (m_Goal.activity) {
    case Activity::Escaping:
        StopMoving();
        if (!m_HoldingEscape) {
            if (m_Plan.gamepad)
                m_Hands.Press(m_Disarm);
            else
                m_Hands.PointerDown(m_EscapePath);
            m_HoldingEscape = true;
        }
        return;
    case Activity::Hidden:
    case Activity::Idle:
    case Activity::Waiting:
    case Activity::Menus:
        StopMoving();
        return;
    case Activity::Fleeing:
        Approach(0.5f);
        break;
    case Activity::Hiding:
        Approach(0.6f);
        if (Within(player->Position(), m_Goal.point, 1.2f)) PressHide();
        break;
    default: {
        // A door is opened from beyond the sweep of its leaf, which would push the bot aside.
        const float reach = m_Goal.activity == Activity::Opening ? kDoorReach : kReach;
        // Furniture is walked up to its front; the rest is stopped short of.
        Approach(m_Goal.front ? 0.35f : reach);
        if (Within(player->Position(), m_Goal.point, reach + 0.6f)) {
            LookAt(m_Goal.aim);
            auto* target = dynamic_cast<InteractiveObject*>(m_Goal.target.Get());
            InteractiveObject* shown = m_Sensor ? m_Sensor->ActiveInteraction() : nullptr;
            // The view offers what lies in the drawer before the drawer itself: taking it is as good.
            const bool inside =
                shown && m_Goal.activity == Activity::Exploring &&
                dynamic_cast<CollectableInteractiveObject*>(shown) && shown->transform().parent() &&
                shown->transform().parent()->gameObject().GetComponentInParent<OpenableInteractiveObject>() ==
                    target;
            if (target && (shown == target || inside)) {
                Interact(target);
                if (m_Goal.activity == Activity::Opening) m_StandUntil = m_Frame + kDoorSwingFrames;
            }
        }
        break;
    }
    }
    // Too long at one goal: try another for a while.
    if (m_Frame - m_GoalSince > kGiveUpFrames && m_Goal.target) {
        GiveUp(m_Goal.target.Get(), kGiveUpFrames);
        m_Goal = {};
        m_NextThink = 0;
    }
}

void Bot::Approach(float stopDistance) {
    const Vec3 at = m_Player->Position();
    if (Within(at, m_Goal.point, stopDistance)) {
        StopMoving();
        // Standing on purpose is not being held in place.
        m_LastPosition = at;
        m_StillSince = m_Frame;
        return;
    }
    if (m_Frame >= m_NextPlan || m_Route.empty()) {
        m_NextPlan = m_Frame + kPlanEvery;
        if (!m_Route.Plan(m_World, at, m_Goal.point)) m_Route.Clear();
    }
    Vec3 toward = m_Route.empty() ? m_Goal.point : m_Route.Steer(at);
    // A long walk (upstairs, down to the dungeon) is not given up on while it gets on.
    const float remaining = m_Route.empty() ? GroundDistance(at, m_Goal.point) : m_Route.Remaining(at);
    if (remaining < m_BestRemaining - 0.5f) {
        m_BestRemaining = remaining;
        m_GoalSince = m_Frame;
    }
    // Held in place by something (a door leaf, a corner): off to a free point nearby for a
    // moment, a different way each time, then the route again.
    if (glm::distance(at, m_LastPosition) > 0.3f) {
        m_LastPosition = at;
        m_StillSince = m_Frame;
    } else if (m_Frame - m_StillSince > 50 && m_Frame >= m_UnstickUntil) {
        const float angle = static_cast<float>(NextRandom() % 8) * 0.785398f;
        engine::nav::NavHit hit;
        const Vec3 away = at + Vec3(std::sin(angle), 0, std::cos(angle)) * 2.5f;
        m_UnstickPoint = engine::nav::SamplePosition(m_World, away, 2.f, engine::nav::kAllAreas, hit)
                             ? hit.position
                             : away;
        m_UnstickUntil = m_Frame + 40;
        m_StillSince = m_Frame;
        m_NextPlan = m_UnstickUntil;
    }
    if (m_Frame < m_UnstickUntil) toward = m_UnstickPoint;
    toward = AroundTraps(at, toward);
    Walk(toward, stopDistance + 0.5f);
    if (!Within(at, m_Goal.point, kReach + 0.6f))
        LookAt(Vec3(toward.x, m_Camera ? m_Camera->position().y : at.y + 1.6f, toward.z));
}

Vec3 Bot::AroundTraps(const Vec3& at, const Vec3& toward) const {
    const TrapsManager* traps = m_Director ? m_Director->GetTrapsManager() : nullptr;
    if (!traps) return toward;
    const Vec3 leg(toward.x - at.x, 0, toward.z - at.z);
    const float length = glm::length(leg);
    if (length < 0.05f) return toward;
    const Vec3 along = leg / length;
    for (const Trap* trap : traps->SpawnedTraps()) {
        if (!trap || !trap->IsActive() || trap->IsFinished() || trap->Victim()) continue;
        const Vec3 p = trap->transform().position();
        if (std::abs(p.y - at.y) > 1.5f) continue;
        const Vec3 rel(p.x - at.x, 0, p.z - at.z);
        const float ahead = glm::dot(rel, along);
        if (ahead < -0.2f || ahead > length + kTrapClear) continue;
        const Vec3 side = rel - along * ahead;
        const float off = glm::length(side);
        if (off >= kTrapClear) continue;
        // Stepped around on the side the walk already leans to.
        const Vec3 away = off > 1e-3f ? -side / off : Vec3(along.z, 0, -along.x);
        return Vec3(p.x, at.y, p.z) + away * kTrapClear;
    }
    return toward;
}

void Bot::Walk(const Vec3& toward, float slowWithin) {
    const Vec3 at = m_Player->Position();
    Vec3 d(toward.x - at.x, 0, toward.z - at.z);
    const float length = glm::length(d);
    // At the point already: stepping on would only turn about it.
    if (length < 0.15f) {
        StopMoving();
        return;
    }
    d /= length;
    const engine::Transform& t = m_Player->transform();
    const float speed = std::clamp(GroundDistance(at, m_Goal.point) / slowWithin, 0.35f, 1.f);
    // Steps of 1/20 keep the script short; the walk is no worse for it.
    auto step = [](float v) { return std::round(v * 20.f) / 20.f; };
    const Vec2 stick(step(glm::dot(d, t.right()) * speed), step(glm::dot(d, t.forward()) * speed));
    if (m_Plan.gamepad) {
        m_Hands.Axis(m_MoveX, stick.x);
        m_Hands.Axis(m_MoveY, stick.y);
    } else {
        m_Hands.Stick(stick);
    }
    m_Moving = true;
}

void Bot::StopMoving() {
    m_StillSince = m_Frame;
    if (!m_Moving) return;
    m_Moving = false;
    if (m_Plan.gamepad) {
        m_Hands.Axis(m_MoveX, 0);
        m_Hands.Axis(m_MoveY, 0);
    } else {
        m_Hands.ReleaseStick();
    }
}

void Bot::LookAt(const Vec3& point) {
    engine::touch::TouchControls* controls = m_Controls.Get();
    engine::Transform* camera = m_Camera.Get();
    if (!controls || !camera || m_TurnAxis < 0 || m_PitchAxis < 0) return;
    const Vec3 eye = camera->position();
    const Vec3 fwd = camera->forward();
    const float turn = TurnBetween(YawOf(m_Player->Forward()), YawOf(point - eye));
    const float pitch = PitchTo(eye, point) - PitchTo(eye, eye + fwd);
    const auto& axes = controls->axes();
    const auto& h = axes[static_cast<size_t>(m_TurnAxis)];
    const auto& v = axes[static_cast<size_t>(m_PitchAxis)];
    // Small errors are left alone, so a held view gives no input at all.
    const float wantX = std::abs(turn) < 0.5f ? 0.f : std::clamp(turn, -25.f, 25.f);
    const float wantY = std::abs(pitch) < 0.5f ? 0.f : std::clamp(pitch, -15.f, 15.f);
    if (m_Plan.gamepad) {
        // The look assistant scales the sensitivity with the stick itself, so the turn grows
        // with its square; the preset under it is read back from what the last push gave.
        const float dt = std::max(m_World.time().deltaTime, 1e-3f);
        auto stick = [&](float want, const engine::touch::TouchAxis& a, float& last) {
            const float preset = std::abs(last) > 0.05f ? std::abs(a.sensitivity / last) : 90.f;
            const float rate = std::max(a.speed * preset, 1.f) * dt;
            const float sign = (want < 0 ? -1.f : 1.f) * (a.invert ? -1.f : 1.f);
            const float value =
                std::round(std::clamp(std::sqrt(std::abs(want) * 0.5f / rate), 0.f, 1.f) * 20.f) / 20.f;
            last = value * sign;
            return last;
        };
        m_Hands.Axis(m_LookX, stick(wantX, h, m_LastLook.x));
        m_Hands.Axis(m_LookY, stick(wantY, v, m_LastLook.y));
        m_Looked = true;
    } else {
        const float gainX = h.speed * h.sensitivity * (h.invert ? -1.f : 1.f);
        const float gainY = v.speed * v.sensitivity * (v.invert ? -1.f : 1.f);
        if (std::abs(gainX) < 1e-6f || std::abs(gainY) < 1e-6f) return;
        // Sixty-fourths of a pixel: fine enough for any sensitivity, and short in the script.
        auto pixels = [](float x) { return std::round(x * 64.f) / 64.f; };
        m_Hands.LookPad(Vec2(pixels(wantX * 0.5f / gainX), pixels(wantY * 0.5f / gainY)));
    }
}

void Bot::Interact(InteractiveObject*) {
    if (m_Frame < m_NextPress) return;
    m_NextPress = m_Frame + kPressEvery;
    ++m_Presses;
    if (m_Plan.gamepad)
        m_Hands.Tap(m_Interact);
    else
        m_Hands.Click(m_InteractPath);
}

void Bot::PressHide() {
    if (m_Frame < m_NextPress) return;
    m_NextPress = m_Frame + kPressEvery;
    if (m_Plan.gamepad)
        m_Hands.Tap(m_Hide);
    else
        m_Hands.Click(m_HidePath);
}

} // namespace game
