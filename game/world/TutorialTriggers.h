#pragma once
// Volumes of the tutorial's area: one asks for a step when the player walks in, one reports that
// the player left the area. Each works once and then switches itself off.
#include "game/core/Enums.h"
#include "game/world/Zones.h"

namespace game {

class TutorialTrigger : public Trigger {
public:
    ETutorialType Tutorial() const { return m_Tutorial; }
    void Reflect(engine::Fields& f) override;

protected:
    void OnTriggerEnter(engine::physics::Collider& other) override;

private:
    ETutorialType m_Tutorial = ETutorialType::Movement;
};

class ExitTutorialTrigger : public Trigger {
protected:
    void OnTriggerEnter(engine::physics::Collider& other) override;
};

} // namespace game
