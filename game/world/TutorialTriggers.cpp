/*
 * Turns the player's step into a tutorial volume into one message, then switches the volume off.
 * The base runs first, so its subscribers can hear of other bodies too, within the base's own
 * limit.
 */
#include "game/world/TutorialTriggers.h"

#include "engine/physics/Collider.h"
#include "game/core/bus/Messages.h"
#include "game/core/Tags.h"

namespace game {

void TutorialTrigger::Reflect(engine::Fields& f) {
    Trigger::Reflect(f);
    f.Field("Tutorial", m_Tutorial);
}

void TutorialTrigger::OnTriggerEnter(engine::physics::Collider& other) {
    Trigger::OnTriggerEnter(other);
    if (!other.gameObject().CompareTag(kPlayerTag)) return;
    if (Messages* bus = Messages::In(world())) bus->Send(MessageID::Tutorial::TriggerEnter, this, m_Tutorial);
    // Runs with or without a bus, so the volume is used up either way.
    SetActive(false);
}

void ExitTutorialTrigger::OnTriggerEnter(engine::physics::Collider& other) {
    Trigger::OnTriggerEnter(other);
    if (!other.gameObject().CompareTag(kPlayerTag)) return;
    if (Messages* bus = Messages::In(world())) bus->Send(MessageID::Tutorial::ZoneExit, this);
    SetActive(false);
}

} // namespace game
