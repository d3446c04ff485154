/*
 * Tracks the player in a hiding spot's trigger volume and announces each step on the message bus.
 * Entering the volume stores the player, Use starts the scare and the hiding, and Leave ends it
 * and restores the camera holder. Leaving the volume normally forgets the player at once, but
 * while the player hides here that is put off until Leave. Initialize has to run first, as it
 * records the rotation that Leave restores.
 */
#include "game/world/HidingPlace.h"

#include "engine/physics/Collider.h"
#include "game/core/bus/Messages.h"
#include "game/core/IPlayer.h"
#include "game/core/IRound.h"
#include "game/world/ScaryObject.h"
#include "game/core/Tags.h"

namespace game {

void HidingPlace::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("CameraHolder", m_CameraHolder);
    f.Field("ScaryObject", m_ScaryObject);
}

void HidingPlace::State(engine::Fields& f) {
    BaseBehaviour::State(f);
    bool inArea = m_Player.Get() != nullptr;
    f.Field("PlayerInArea", inArea);
    f.Field("LeftWhileHidden", m_LeftWhileHidden);
    int points = static_cast<int>(m_AIWaypoints.size());
    f.Field("AIWaypoints", points);
    bool canLeave = CanLeave();
    f.Field("CanLeave", canLeave);
}

ScaryObject* HidingPlace::GetScaryObject() const {
    return m_ScaryObject.Get();
}

// Just reports whether a running scare holds the player; Leave doesn't check it, so callers have
// to ask first.
bool HidingPlace::CanLeave() const {
    ScaryObject* scare = m_ScaryObject.Get();
    return !scare || !scare->IsRunning();
}

IPlayer* HidingPlace::GetPlayer() const {
    return m_Player.Get();
}
IRound* HidingPlace::Round() const {
    return m_Director.Get();
}

// Falls back to the place's own node, so the result isn't null and callers here use it unchecked.
engine::Transform* HidingPlace::CameraHolder() const {
    engine::GameObject* h = m_CameraHolder.Get();
    return h ? &h->transform() : &transform();
}

bool HidingPlace::HasCameraHolder() const {
    return m_CameraHolder.Get() != nullptr;
}

void HidingPlace::Initialize(IRound* director) {
    m_Director = director;
    // Emptied first, so a second Initialize doesn't list the search points twice.
    m_AIWaypoints.clear();
    GetComponentsInChildren(m_AIWaypoints, false);
    m_CameraHolderRotation = CameraHolder()->localRotation();
    m_IsInitialized = true;
}

// The scare starts before the message goes out, so a listener asking CanLeave already sees it
// running.
void HidingPlace::Use() {
    if (ScaryObject* scare = m_ScaryObject.Get(); scare && scare->GetIsActivationReady())
        scare->Activate(nullptr);
    if (Messages* bus = Messages::In(world())) bus->Send(MessageID::HidingPlace::Enter, this);
}

void HidingPlace::Leave() {
    if (Messages* bus = Messages::In(world())) bus->Send(MessageID::HidingPlace::Leave, this);
    CameraHolder()->SetLocalRotation(m_CameraHolderRotation);
    // A dead player's body is switched off, which tells the volume nothing: it has left too.
    const IPlayer* p = m_Player.Get();
    // Finishes a leave put off by OnTriggerExit, after the message that hiding has ended.
    if (m_LeftWhileHidden || (p && !p->IsAlive())) LeaveArea();
}

void HidingPlace::OnTriggerEnter(engine::physics::Collider& other) {
    if (!other.gameObject().CompareTag(kPlayerTag)) return;
    // Stored before the message, so a listener can ask GetPlayer who came in.
    m_Player = other.GetComponentInParent<IPlayer>();
    // The body is back inside, so a put-off leave no longer applies.
    m_LeftWhileHidden = false;
    if (Messages* bus = Messages::In(world())) bus->Send(MessageID::HidingPlace::AreaEnter, this);
}

void HidingPlace::OnTriggerExit(engine::physics::Collider& other) {
    if (!other.gameObject().CompareTag(kPlayerTag)) return;
    // A hidden player's body may leave the volume (pushed, or its shape switched off); the way
    // out must stay, so the leave waits until the player comes out.
    if (IPlayer* p = m_Player.Get(); p && p->HidingPlace() == this) {
        m_LeftWhileHidden = true;
        return;
    }
    LeaveArea();
}

// The player is cleared after the message, so a listener can still read who left.
void HidingPlace::LeaveArea() {
    m_LeftWhileHidden = false;
    if (Messages* bus = Messages::In(world())) bus->Send(MessageID::HidingPlace::AreaLeave, this);
    m_Player = nullptr;
}

} // namespace game
