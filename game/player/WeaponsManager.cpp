/*
 * Implements a hitscan gun and the component that holds it for an agent. FireWeapon keeps the
 * ammunition, the shot timing and the damage, while WeaponsManager picks the gun, draws it or puts
 * it down with a bus message, and passes ammunition to it. Ammunition that arrives before a gun is
 * kept and handed over by SetWeapon.
 */
#include "game/player/WeaponsManager.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Queries.h"
#include "engine/physics/Rigidbody.h"
#include "game/agents/AIStateMachine.h"
#include "game/core/bus/Messages.h"

namespace game {

void FireWeapon::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("ammoInMagazine", ammoInMagazine);
    f.Field("magazineSize", magazineSize);
    f.Field("storedAmmo", storedAmmo);
    f.Field("damage", damage);
    f.Field("range", range);
    f.Field("fireRate", fireRate);
}

// Returns whether a shot was fired, not whether it hit: a miss also costs a round and starts the
// wait. With fireRate 0.5, a shot at second 10 blocks the next until 10.5.
bool FireWeapon::FireSemi(engine::Transform& aim) {
    if (IsEmpty() || SceneTime() < m_NextShotTime) return false;
    --ammoInMagazine;
    ++shotsFired;
    m_NextShotTime = SceneTime() + fireRate;
    engine::physics::RaycastHit hit;
    m_LastHit = nullptr;
    if (engine::physics::Raycast(world(), aim.position(), aim.forward(), range, hit,
                                 engine::physics::kAllLayers, engine::physics::QueryTriggers::Ignore))
        if (engine::physics::Collider* c = hit.collider()) {
            m_LastHit = &c->gameObject();
            // The enemy falls where it is hit; any other agent takes the weapon's damage.
            if (auto* machine = c->gameObject().GetComponentInParent<AIStateMachine>()) {
                engine::physics::Rigidbody* body = hit.rigidbody();
                const int bodyPartLayer = world().layers().NameToLayer("AI Body Part");
                machine->TakeDamage(hit.point, aim.forward() * 5.f, static_cast<int>(damage),
                                    body && body->gameObject().layer() == bodyPartLayer ? body : nullptr, 0);
            } else if (auto* agent = c->gameObject().GetComponentInParent<Agent>()) {
                agent->TakeDamage(damage);
            }
        }
    return true;
}

// With 3 of 8 rounds loaded and 4 stored, 5 are wanted but 4 taken, leaving 7 loaded and none
// stored. The lower bound of 0 keeps an overfull magazine from giving rounds back.
void FireWeapon::Reload() {
    const int wanted = std::max(0, magazineSize - ammoInMagazine);
    const int taken = std::min(wanted, storedAmmo);
    ammoInMagazine += taken;
    storedAmmo -= taken;
}

void WeaponsManager::Reflect(engine::Fields& f) {
    AgentComponent::Reflect(f);
    f.Field("Weapon", m_Weapon);
}

void WeaponsManager::SetWeapon(engine::GameObject* weapon) {
    m_Weapon = weapon ? weapon->GetComponentInChildren<FireWeapon>(true) : nullptr;
    // Pending rounds are zeroed once handed over, so a later weapon change cannot add them again.
    if (FireWeapon* gun = m_Weapon.Get(); gun && m_PendingAmmo > 0) {
        gun->storedAmmo += m_PendingAmmo;
        m_PendingAmmo = 0;
        if (gun->IsEmpty()) gun->Reload();
    }
}

void WeaponsManager::DrawGun() {
    FireWeapon* gun = m_Weapon.Get();
    if (!gun || m_Drawn) return;
    m_Drawn = true;
    gun->gameObject().SetActive(true);
    if (Messages* bus = Messages::In(world())) bus->Send(MessageID::Weapon::Armed, this, gun);
}

// The message goes out before the reference is dropped, since it carries the gun. A gun that is
// not drawn sends none.
void WeaponsManager::gun_Putdown(bool, bool removegun) {
    FireWeapon* gun = m_Weapon.Get();
    if (gun && m_Drawn) {
        m_Drawn = false;
        if (Messages* bus = Messages::In(world())) bus->Send(MessageID::Weapon::Disarmed, this, gun);
    }
    if (removegun) m_Weapon = nullptr;
}

void WeaponsManager::AddAmmos(int amount, bool reload) {
    FireWeapon* gun = m_Weapon.Get();
    // Without a gun the reload wish is not stored; SetWeapon reloads an empty gun anyway when it
    // hands over the rounds.
    if (!gun) {
        m_PendingAmmo += amount;
        return;
    }
    gun->storedAmmo += amount;
    if (reload && gun->IsEmpty()) gun->Reload();
}

void WeaponsManager::State(engine::Fields& f) {
    AgentComponent::State(f);
    f.Field("Drawn", m_Drawn);
    f.Field("PendingAmmo", m_PendingAmmo);
}

void FireWeapon::State(engine::Fields& f) {
    BaseBehaviour::State(f);
    f.Field("shotsFired", shotsFired);
}

} // namespace game
