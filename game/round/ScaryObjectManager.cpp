/*
 * Decides which scripted scare may go off and when. While the game runs, a countdown leads to a
 * scan that activates the first ready scare in range of the player. CanActivate is the gate that
 * refuses a scare or lets it through, and the two trace methods count the outcomes and write them
 * out. The gate is not a plain query: passing it can start the reuse wait of the scare's class and
 * move the enemy.
 */
#include "game/round/ScaryObjectManager.h"

#include <algorithm>
#include <cmath>
#include <typeindex>

#include "engine/data/ComponentRegistry.h"
#include "engine/trace/Trace.h"
#include "game/agents/Enemy.h"
#include "game/core/Extensions.h"
#include "game/player/Player.h"
#include "game/round/SpawnManager.h"
#include "game/world/ScaryObject.h"
#include "game/world/ScaryObjectKinds.h"

namespace game {

ScaryObjectManager::ScaryObjectManager() {
    m_ScaryObjects.reserve(32);
}

void ScaryObjectManager::Reflect(engine::Fields& f) {
    GameplayManager::Reflect(f);
    f.Field("ScanInterval", m_ScanInterval);
}

void ScaryObjectManager::State(engine::Fields& f) {
    GameplayManager::State(f);
    f.Field("ScanTime", m_ScanTime);
    int scares = static_cast<int>(m_ScaryObjects.size());
    f.Field("ScaryObjects", scares);
    f.Field("Fired", m_Fired);
    f.Field("Refused", m_Refused);
    // Seconds until a scare of each class may fire again, 0 when it may now.
    static constexpr const char* kWaits[] = {"WaitImmediate", "WaitOften", "WaitNormal", "WaitRare"};
    // The names are indexed in step with m_ActivationData, so they have to follow the order of
    // EActivationType. With NextActivation 30 the wait is 18 at scene time 12; at 35 the
    // difference is -5 and is clamped to 0.
    for (size_t i = 0; i < m_ActivationData.size(); ++i) {
        float wait = static_cast<float>(std::max(0.0, m_ActivationData[i].NextActivation - SceneTime()));
        f.Field(kWaits[i], wait);
    }
}

// Lets every class fire at once by setting its next activation to 0. Without a director or
// settings the reuse times are 0 as well, so no class ever has to wait.
void ScaryObjectManager::OnInitialize(IRoundDirector* director) {
    m_ScanTime = m_ScanInterval.GetValue(Random());
    const game::GameSettings* settings = director ? director->GameSettings() : nullptr;
    for (size_t i = 0; i < m_ActivationData.size(); ++i) {
        // The array index is the enum's value; ActivationData and CanActivate rely on the same
        // mapping.
        const auto type = static_cast<EActivationType>(i);
        m_ActivationData[i] = {type, 0, settings ? settings->GetScaryObjectReuseTime(type) : 0.f};
    }
}

void ScaryObjectManager::OnStartGameplay() {
    m_ScaryObjects.clear();
    if (const IRoundDirector* d = GetGameplayDirector())
        m_ScaryObjects.assign(d->ScaryObjects().begin(), d->ScaryObjects().end());
    // Scan stops at the first scare that fits, so the order decides who wins when several are in
    // range. Only this copy is shuffled; the director's list keeps its order.
    CollectionExtensions::Shuffle(&m_ScaryObjects, Random());
    m_ScanTime = m_ScanInterval.GetValue(Random());
}

// Null for a value outside the table; a negative one turns into a huge index and fails the same
// check.
const ScaryObjectManager::Data* ScaryObjectManager::ActivationData(EActivationType type) const {
    const auto i = static_cast<size_t>(type);
    return i < m_ActivationData.size() ? &m_ActivationData[i] : nullptr;
}

void ScaryObjectManager::OnUpdate() {
    const IRoundDirector* d = GetGameplayDirector();
    if (!d || !d->GameRunning()) return;
    // The countdown stands still while the game is not running, so a pause brings the next scan no
    // closer.
    m_ScanTime -= DeltaTime();
    if (m_ScanTime > 0) return;
    m_ScanTime = m_ScanInterval.GetValue(Random());
    Scan();
}

void ScaryObjectManager::Scan() {
    const IRoundDirector* d = GetGameplayDirector();
    const Player* player = d ? d->GetPlayer() : nullptr;
    if (!player) return;
    const engine::Vec3 at = player->Position();
    for (const engine::Ref<ScaryObject>& ref : m_ScaryObjects) {
        ScaryObject* scare = ref.Get();
        // Scares with trigger volumes wait for the player to walk in.
        if (!scare || scare->IsSelfActivation()) continue;
        if (!scare->Range().IsInRange(glm::distance(scare->Position(), at))) continue;
        if (!scare->IsActivationReady()) continue;
        // The outcome is not looked at: a scare that ends up not firing still uses up this pass,
        // and the ones after it wait for the next scan.
        scare->Activate(nullptr);
        return;
    }
}

// The order of the checks matters. The enemy check can clear the enemy's target or teleport it, so
// it comes after the tests that could still refuse the scare, and the reuse wait is set only once
// everything has passed, so a refusal costs the class nothing.
bool ScaryObjectManager::CanActivate(ScaryObject* scaryObject) {
    if (!scaryObject) return false;
    const IRoundDirector* d = GetGameplayDirector();
    const Player* player = d ? d->GetPlayer() : nullptr;
    if (!player || !player->IsAlive()) {
        TraceRefused(*scaryObject, player ? "playerDead" : "noPlayer");
        return false;
    }
    if (!scaryObject->IsActivationReady()) {
        TraceRefused(*scaryObject, "notReady");
        return false;
    }
    // Sound scares keep their own reuse time and never wait for the enemy.
    if (dynamic_cast<SoundScaryObject*>(scaryObject)) return true;
    const auto i = static_cast<size_t>(scaryObject->ActivationType());
    if (i >= m_ActivationData.size()) return false;
    Data& data = m_ActivationData[i];
    if (SceneTime() < data.NextActivation) {
        TraceRefused(*scaryObject, "reuse");
        return false;
    }
    if (const std::string_view failed = IsEnemyInSafeDistance(*scaryObject); !failed.empty()) {
        TraceRefused(*scaryObject, "enemy", failed);
        return false;
    }
    // With a reuse time of 20, passing at scene time 100 blocks the class until 120. Immediate
    // keeps its 0 and so never waits.
    if (data.Type != EActivationType::Immediate) data.NextActivation = SceneTime() + data.ReuseTime;
    return true;
}

std::string_view ScaryObjectManager::IsEnemyInSafeDistance(const ScaryObject& scaryObject) {
    const IRoundDirector* d = GetGameplayDirector();
    SpawnManager* spawn = d ? d->GetSpawnManager() : nullptr;
    Enemy* enemy = spawn ? spawn->GetEnemy() : nullptr;
    const Player* player = d ? d->GetPlayer() : nullptr;
    // With no living, active enemy there is nothing to keep away from, so the scare passes.
    if (!enemy || !player || !enemy->isActiveAndEnabled() || !enemy->IsAlive()) return {};
    const ScaryObject::EnemyCondition& c = scaryObject.EnemyConditions();
    // A scare that demands neither a distance nor another floor passes here, so CleanTarget and
    // TeleportEnemy take effect only together with such a demand.
    if (c.MinDistance <= 0 && !c.IsDifferentFloor) return {};
    const engine::Vec3 e = enemy->Position(), p = player->Position();
    // Floors are told apart by height alone: an enemy at y 3.0 and a player at 0.2 differ by 2.8
    // and pass, while 1.0 and 0.2 differ by 0.8, under the limit of 1.6, and fail.
    if (c.IsDifferentFloor && std::abs(e.y - p.y) < kDifferentFloorHeight) return "floor";
    // Measured from the enemy to the player, not to the scare.
    if (glm::distance(e, p) < c.MinDistance) return "distance";
    if (c.CleanTarget) enemy->ClearTarget();
    if (c.TeleportEnemy) spawn->TeleportEnemyToFarestSpawnpoint();
    return {};
}

namespace {
std::string ScareLine(const ScaryObject& s, std::string_view event) {
    const engine::ComponentType* type = s.GetType();
    // A scare without a type entry of its own is looked up by its dynamic C++ type; if that is not
    // registered either, the line names it "ScaryObject".
    if (!type) type = engine::ComponentRegistry::Program().Find(std::type_index(typeid(s)));
    // The body stays a run of key-value pairs without braces, so TraceRefused can append its
    // reason and condition.
    std::string body = "\"event\":" + engine::Trace::Quote(event) +
                       ",\"object\":" + engine::Trace::Quote(s.gameObject().GetPath()) +
                       ",\"kind\":" + engine::Trace::Quote(type ? type->name : "ScaryObject") +
                       ",\"activationType\":" + engine::Trace::Quote(engine::EnumName(s.ActivationType()));
    return body;
}
} // namespace

void ScaryObjectManager::TraceFired(const ScaryObject& scaryObject) {
    ++m_Fired;
    if (engine::Trace* t = world().trace()) t->Line("scare", ScareLine(scaryObject, "fired"));
}

void ScaryObjectManager::TraceRefused(const ScaryObject& scaryObject, std::string_view reason,
                                      std::string_view condition) {
    // Counted even when the world has no trace; the text is built only when there is one to write
    // to.
    ++m_Refused;
    engine::Trace* t = world().trace();
    if (!t) return;
    std::string body = ScareLine(scaryObject, "refused") + ",\"reason\":" + engine::Trace::Quote(reason);
    if (!condition.empty()) body += ",\"condition\":" + engine::Trace::Quote(condition);
    t->Line("scare", body);
}

} // namespace game
