#pragma once
// The player's weapons: one fire weapon at a time, drawn and put down, firing one ray that hits
// what it aims at, with ammunition in the magazine and in store.
#include "engine/physics/Layers.h"
#include "game/agents/Agent.h"
#include "game/core/IPlayer.h"

namespace game {

class FireWeapon : public BaseBehaviour {
public:
    int ammoInMagazine = 0;
    int magazineSize = 6;
    int storedAmmo = 0;
    float damage = 50;
    float range = 30;      // metres
    float fireRate = 0.5f; // seconds between two shots
    int shotsFired = 0;

    // One shot along the camera's view; false when it could not fire (empty, too soon).
    bool FireSemi(engine::Transform& aim);
    void Reload();
    bool IsEmpty() const { return ammoInMagazine <= 0; }
    // The object the last shot hit; null for a miss.
    engine::GameObject* LastHit() const { return m_LastHit.Get(); }

    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

private:
    double m_NextShotTime = 0;
    engine::Ref<engine::GameObject> m_LastHit;
};

class WeaponsManager : public AgentComponent, public IPlayerWeapons {
public:
    FireWeapon* currentGun() const { return m_Drawn ? m_Weapon.Get() : nullptr; }
    FireWeapon* CurrentFireWeapon() const { return currentGun(); }
    FireWeapon* Weapon() const { return m_Weapon.Get(); }
    int PendingAmmo() const { return m_PendingAmmo; }

    void SetWeapon(engine::GameObject* weapon) override;
    void DrawGun() override;
    // Puts the drawn gun away; removegun forgets it as well.
    void gun_Putdown(bool drawmelee, bool removegun) override;
    // Adds to the store; reload fills an empty magazine at once.
    void AddAmmos(int amount, bool reload) override;

    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<FireWeapon> m_Weapon;
    void State(engine::Fields& f) override;

    bool m_Drawn = false;
    int m_PendingAmmo = 0; // ammunition taken before any weapon, handed to the next one set
};

} // namespace game
