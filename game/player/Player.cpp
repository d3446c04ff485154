/*
 * Ties the player's body, camera, hand, hiding and timed effects together, and passes control
 * changes on to the round's input controller. OnInitialized caches the components that later
 * methods fetch and check for null. Taking damage, hiding and spawning share the flags for hidden,
 * paralyzed and crouching, which decide whether items can change hands and whether movement may
 * come back. Breathing, camera shake and the forced look run as routines over several frames, each
 * with a stored handle so that a new start can stop the old run.
 */
#include "game/player/Player.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Queries.h"
#include "engine/render/Camera.h"
#include "game/agents/Enemy.h"
#include "game/core/bus/Messages.h"
#include "game/core/settings/UserSettings.h"
#include "game/player/InputController.h"
#include "game/player/PlayerAnimationComponent.h"
#include "game/player/PlayerHealth.h"
#include "game/player/WeaponsManager.h"
#include "game/core/IRound.h"
#include "game/world/SpawnPoints.h"
#include "game/world/IHidingPlace.h"
#include "game/world/IPlayerItem.h"

namespace game {

using engine::Vec3;

void Player::Reflect(engine::Fields& f) {
    Agent::Reflect(f);
    f.Field("FPVModel", m_FPVModel);
    f.Field("3PVModel", m_3PVModel);
    f.Field("Camera", m_Camera);
    f.Field("ItemHolder", m_ItemHolder);
    f.Field("BreathingData", m_BreathingData);
    f.Field("StandingHeight", m_StandingHeight);
    f.Field("CrouchingHeight", m_CrouchingHeight);
    f.Field("CrouchModelOffset", m_CrouchModelOffset);
}

float Player::Health() const {
    const PlayerHealth* h = m_PlayerHealth.Get();
    return h ? h->Health : 0.f;
}

engine::Transform* Player::Camera() const {
    engine::GameObject* go = m_Camera.Get();
    return go ? &go->transform() : nullptr;
}

float Player::FieldOfView() const {
    const engine::Transform* camera = Camera();
    const auto* eye = camera ? camera->gameObject().GetComponent<engine::render::Camera>() : nullptr;
    return eye ? eye->fieldOfView : 60.f;
}

void Player::SetFieldOfView(float degrees) {
    engine::Transform* camera = Camera();
    auto* eye = camera ? camera->gameObject().GetComponent<engine::render::Camera>() : nullptr;
    // A hand-edited store cannot turn the camera inside out.
    if (eye) eye->fieldOfView = degrees > 0 ? std::clamp(degrees, 1.f, 179.f) : m_LevelFieldOfView;
}

engine::Transform* Player::ItemHolder() const {
    engine::GameObject* go = m_ItemHolder.Get();
    return go ? &go->transform() : nullptr;
}

IPlayerItem* Player::HoldingItem() const {
    // The hand is stored as a plain engine object, so the item interface is recovered by a cast;
    // an empty hand gives null.
    return dynamic_cast<IPlayerItem*>(m_HoldingItem.Get());
}

InputController* Player::Input() const {
    const IRound* d = Round();
    // Null outside a round, so callers check before use.
    return d ? d->GetInputController() : nullptr;
}

PlayerAnimationComponent* Player::AnimationComponent() const {
    return m_AnimationComponent.Get();
}

void Player::OnInitialized() {
    Agent::OnInitialized();
    m_PlayerHealth = GetComponent<PlayerHealth>();
    m_WeaponManager = GetComponentInChildren<WeaponsManager>(true);
    m_Body = GetComponent<engine::physics::CharacterBody>();
    m_AnimationComponent = GetComponentInChildren<PlayerAnimationComponent>(true);
    if (engine::Transform* camera = Camera()) {
        // Remembered as the camera's home, to which ReturnCamera brings it back after a hiding
        // place.
        m_CameraHolder = camera->parent();
        m_CameraAnimation = camera->gameObject().GetComponent<engine::anim::Animator>();
    }
    if (engine::anim::Animator* a = m_CameraAnimation.Get()) m_ShakeParam = a->ParameterId("shake");
    // Must be read before the stored setting is applied, or the level's own angle would be lost as
    // the fallback.
    m_LevelFieldOfView = FieldOfView();
    if (const float stored = UserSettings::GetFieldOfView(world()); stored > 0) SetFieldOfView(stored);
    if (const IRound* d = Round(); d && d->GameSettings())
        m_Settings = &d->GameSettings()->Player;
    const int layer = world().layers().NameToLayer("Default");
    m_DefaultLayerMask = layer >= 0 ? 1u << layer : 0u;
}

void Player::OnUpdate() {
    if (!IsCrouching) return;
    // Headroom is tested at intervals and just while crouching, so CanStand can be up to one
    // interval old when Crouch reads it.
    if (SceneTime() >= m_NextCrouchTestTime) {
        m_NextCrouchTestTime = SceneTime() + CROUCH_TEST_INTERVAL;
        CanStand = GetCanStand();
    }
}

void Player::LateUpdate() {
    const engine::Vec3 move = m_PendingMove;
    // Cleared before the time check, so a move gathered for a frame of no length is dropped
    // instead of carried over.
    m_PendingMove = engine::Vec3(0);
    const float dt = DeltaTime();
    if (dt <= 0) return;
    // The pending move is a distance while the body takes a velocity: 0.1 in a 0.02 s frame
    // becomes 5 a second. The check above keeps the division from meeting zero.
    if (engine::physics::CharacterBody* body = m_Body.Get())
        body->SimpleMove(move / dt);
    else
        transform().Translate(move);
}

bool Player::GetCanStand() {
    const engine::physics::CharacterBody* body = m_Body.Get();
    // Uses the body's present height, so a crouched body of 1 needs a clear line of 2 above the
    // player's position.
    const float height = body ? body->height() : m_StandingHeight;
    return !engine::physics::Raycast(world(), Position(), Vec3(0, 1, 0), 2 * height, m_DefaultLayerMask,
                                     engine::physics::QueryTriggers::Ignore);
}

// The capsule keeps its feet where they are, so a crouch neither drops nor lifts the player.
void Player::SetBodyHeight(float height) {
    engine::physics::CharacterBody* body = m_Body.Get();
    if (!body) return;
    body->SetHeight(height);
    // A centre at half the height puts the capsule's bottom at local 0: 1.8 gives 0.9, and 1 gives
    // 0.5.
    body->SetCenter(Vec3(body->center().x, height / 2, body->center().z));
}

// A toggle: it crouches a standing player and raises a crouching one. Without force, standing up
// is refused while CanStand is false, and then no message is sent. The model is shifted by an
// offset and back by the same amount, so repeated crouching does not make it drift.
void Player::Crouch(bool force) {
    engine::GameObject* model = m_FPVModel.Get();
    if (!IsCrouching) {
        SetBodyHeight(m_CrouchingHeight);
        if (m_Settings) SetMovementSpeed(m_Settings->CrouchSpeed);
        if (model) model->transform().Translate(Vec3(0, m_CrouchModelOffset, 0));
        IsCrouching = true;
    } else {
        if (!CanStand && !force) return;
        SetBodyHeight(m_StandingHeight);
        if (m_Settings) SetMovementSpeed(m_Settings->WalkSpeed);
        if (model) model->transform().Translate(Vec3(0, -m_CrouchModelOffset, 0));
        IsCrouching = false;
    }
    if (Messages* bus = Messages::In(world())) bus->Send(MessageID::Player::Crouch, this, IsCrouching);
}

void Player::TakeItem(IPlayerItem* item) {
    if (IsHidden || !item) return;
    // A storable item does not occupy the hand, so what is held stays as it was.
    if (!dynamic_cast<IStorableItem*>(item)) m_HoldingItem = dynamic_cast<engine::Object*>(item);
    item->Take(this);
    if (Messages* bus = Messages::In(world())) bus->Send(MessageID::Player::ItemTaken, this, item);
}

IHidingPlace* Player::HidingPlace() const {
    return dynamic_cast<IHidingPlace*>(m_HidingPlace.Get());
}

void Player::SetCameraParent(engine::Transform* holder) {
    engine::Transform* camera = Camera();
    if (!camera || !holder) return;
    camera->SetParent(holder, false);
    camera->SetLocalPosition(Vec3(0));
    camera->SetRotation(holder->rotation());
    // While the camera sits in a holder, the horizontal look turns that holder and leaves the body
    // still.
    if (InputController* input = Input()) input->SetHorizontalLookNode(holder);
}

void Player::ReturnCamera() {
    SetCameraParent(m_CameraHolder.Get());
    // Has to follow SetCameraParent, which has just made the holder the look node; from here the
    // look turns the whole player again.
    if (InputController* input = Input()) input->SetHorizontalLookNode(&transform());
}

void Player::UseHidingPlace(IHidingPlace* hidingPlace) {
    if (!hidingPlace) return;
    // Kept so that a death while hidden can find the place to leave.
    m_HidingPlace = dynamic_cast<engine::Object*>(hidingPlace);
    hidingPlace->Use();
    SetCameraParent(hidingPlace->CameraHolder());
    PlayerAnimationComponent* animation = m_AnimationComponent.Get();
    if (animation) animation->IsStopped = true;
    DisableMovement(true);
    ShowBodies(false);
    // From here TakeItem and DropItem refuse, so the hand keeps its content until the player is
    // out.
    IsHidden = true;
}

void Player::ShowBodies(bool show) {
    if (engine::GameObject* model = m_FPVModel.Get()) model->SetActive(show);
    const PlayerAnimationComponent* animation = m_AnimationComponent.Get();
    // The third-person model is touched just when that view is enabled; otherwise its state is
    // left alone.
    if (animation && animation->IsEnabledThirdPerson())
        if (engine::GameObject* model = m_3PVModel.Get()) model->SetActive(show);
}

void Player::LeaveHidingPlace(IHidingPlace* hidingPlace) {
    if (!hidingPlace) return;
    hidingPlace->Leave();
    m_HidingPlace = nullptr;
    // The camera goes home before ResetCameraAngle levels it, as attaching it to a holder sets its
    // rotation anew.
    ReturnCamera();
    if (PlayerAnimationComponent* animation = m_AnimationComponent.Get()) animation->IsStopped = false;
    ShowBodies(true);
    // Does nothing for a dead player, so leaving through death does not hand back control.
    EnableMovement();
    ResetCameraAngle();
    IsHidden = false;
}

void Player::DropItem() {
    IPlayerItem* item = HoldingItem();
    if (!item || IsHidden) return;
    item->Drop(this);
    // Cleared after Drop and before the message, so listeners already see an empty hand.
    m_HoldingItem = nullptr;
    if (Messages* bus = Messages::In(world())) bus->Send(MessageID::Player::ItemDropped, this);
}

// What held the player (a trap, a hiding place) lets go, but control comes back only to a live
// player in a running round: otherwise the round-start sequence gives it back.
void Player::EnableMovement() {
    if (!IsAlive() || IsParalyzed) return;
    if (const IRound* d = Round(); d && !d->GameRunning()) return;
    if (InputController* input = Input()) input->EnableMovementControl(true, false);
}

void Player::DisableMovement(bool affectControlVisibility) {
    if (InputController* input = Input()) input->EnableMovementControl(false, affectControlVisibility);
}

void Player::SetMovementSpeed(float speed) {
    if (InputController* input = Input()) input->SetMovementSpeed(speed);
}

// Levels the node the vertical look tilts; its turn about the vertical stays.
void Player::ResetCameraAngle() {
    const InputController* input = Input();
    engine::Transform* node = input ? input->VerticalLookNode() : nullptr;
    // Without a look node the camera itself is levelled.
    if (!node) node = Camera();
    if (!node) return;
    Vec3 e = engine::math::ToEuler(node->localRotation());
    e.x = 0;
    node->SetLocalRotation(engine::math::FromEuler(e));
}

void Player::ResetPlayerCamera() {
    ResetCameraAngle();
    if (engine::anim::Animator* a = m_CameraAnimation.Get()) {
        // A stopped shake routine cannot reach its own reset, so the animator's flag has to be
        // cleared here.
        StopRoutine(m_CameraShakeRoutine);
        a->SetBool(m_ShakeParam, false);
    }
}

engine::Vec3 Player::TargetPosition() const {
    // Standing, the target is the camera's position; crouching, it is the centre of the lowered
    // body, or the plain position without a body.
    if (!IsCrouching)
        if (const engine::Transform* camera = Camera()) return camera->position();
    const engine::physics::CharacterBody* body = m_Body.Get();
    return body ? Position() + body->center() : Position();
}

void Player::Paralyze(Enemy* enemy) {
    if (IsParalyzed) return;
    // Set before anything else happens, so a repeated call returns at once and EnableMovement
    // refuses from now on.
    IsParalyzed = true;
    Kill(false, false, false);
    if (InputController* input = Input()) {
        input->EnableMovementControl(false, true);
        input->EnableLookControl(false);
    }
    if (Messages* bus = Messages::In(world())) bus->Send(MessageID::Player::Paralyzed, this);
    // The point is fixed at this moment and does not follow the enemy. With no enemy it lies
    // straight ahead, so no turn results.
    const Vec3 target = enemy ? enemy->LookAt()->position() : Position() + Forward();
    StopRoutine(m_ForceLookRoutine);
    m_ForceLookRoutine = StartRoutine(ForceLookAt(target));
}

namespace {
Vec3 Horizontal(const Vec3& v) {
    return {v.x, 0, v.z};
}
float HorizontalAngle(const Vec3& a, const Vec3& b) {
    const Vec3 ha = Horizontal(a), hb = Horizontal(b);
    const float la = glm::length(ha), lb = glm::length(hb);
    // A vector that is practically vertical has no heading; the angle then counts as 0, which ends
    // the turn in ForceLookAt.
    if (la < 1e-6f || lb < 1e-6f) return 0;
    // Rounding can push the cosine slightly past 1, where acos has no result, hence the clamp.
    return std::acos(std::clamp(glm::dot(ha, hb) / (la * lb), -1.f, 1.f)) * engine::math::kRadToDeg;
}
// The direction must have length and must not run along the vertical; callers pass checked
// horizontal vectors.
engine::Quat Facing(const Vec3& direction) {
    const Vec3 d = glm::normalize(direction);
    return glm::quatLookAtLH(d, Vec3(0, 1, 0));
}
} // namespace

void Player::FaceHorizontally(const Vec3& direction) {
    const Vec3 h = Horizontal(direction);
    if (glm::length(h) < 1e-6f) return;
    transform().SetRotation(Facing(h));
}

// Turns the body until it is within 10 degrees of the target or a second has passed, then holds
// for up to two seconds and deals the remaining health as damage if the player still lives. At
// 0.02 s a frame closes a fifth of the angle, so 90 degrees becomes 72, then 57.6, and falls below
// 10 after ten frames.
engine::Routine Player::ForceLookAt(Vec3 target) {
    const Vec3 direction = target - Position();
    ResetPlayerCamera();
    float time = 1.f;
    bool turned = false;
    while (!turned && time > 0) {
        const Vec3 forward = Horizontal(Forward());
        const Vec3 wanted = Horizontal(direction);
        if (glm::length(forward) > 1e-6f && glm::length(wanted) > 1e-6f)
            transform().SetRotation(
                glm::slerp(Facing(forward), Facing(wanted), std::min(1.f, DeltaTime() * 10)));
        turned = HorizontalAngle(Forward(), direction) < 10.f;
        time -= DeltaTime();
        co_await engine::wait::NextFrame{};
    }
    time = 2.f;
    while (IsAlive() && time > 0) {
        time -= DeltaTime();
        co_await engine::wait::NextFrame{};
    }
    if (IsAlive()) TakeDamage(Health());
}

void Player::OnTakeDamage(float damage) {
    Agent::OnTakeDamage(damage);
    // A hit knocks the held item out of the hand, except while hidden, when DropItem refuses.
    DropItem();
    // The second argument tells the health component that the player is crouching with no known
    // room to stand.
    if (PlayerHealth* h = m_PlayerHealth.Get()) h->TakeDamage(damage, IsCrouching && !CanStand);
    // The view goes with the body: a death ends the hiding, and the hand, out of it now, lets go of
    // what it held as at any other death (no drop control is offered to the next life).
    if (!IsAlive() && IsHidden) {
        LeaveHidingPlace(HidingPlace());
        DropItem();
    }
}

void Player::OnAttack() {
    Agent::OnAttack();
    WeaponsManager* weapons = m_WeaponManager.Get();
    FireWeapon* gun = weapons ? weapons->CurrentFireWeapon() : nullptr;
    if (!gun) return;
    engine::Transform* aim = Camera();
    // Without a camera the shot is aimed along the player's own transform.
    gun->FireSemi(aim ? *aim : transform());
}

void Player::ResetAgent() {
    Agent::ResetAgent();
    if (PlayerHealth* h = m_PlayerHealth.Get(); h && h->Health < 0) h->Revive();
    SetActive(true);
    // Also ends a camera shake left running from before the reset.
    ResetPlayerCamera();
    IsInsideTrap = false;
}

void Player::OnSpawn(SpawnPoint* spawnPoint) {
    Agent::OnSpawn(spawnPoint);
    IsParalyzed = false;
    IsInsideTrap = false;
    // Forced, because CanStand may still describe the place the player came from.
    if (IsCrouching) Crouch(true);
    if (WeaponsManager* weapons = m_WeaponManager.Get(); weapons && weapons->currentGun())
        weapons->gun_Putdown(false, true);
    // Needed for a player who was already standing, as Crouch sets the walking speed just for one
    // who rises.
    if (m_Settings) SetMovementSpeed(m_Settings->WalkSpeed);
    if (spawnPoint) FaceHorizontally(spawnPoint->Forward());
}

void Player::StartBreathing(float duration, float initialDelay) {
    StopRoutine(m_BreathingRoutine);
    m_BreathingRoutine = StartRoutine(BreathingRoutine(duration, initialDelay));
}

void Player::StopBreathing() {
    // Cuts the routine off at once, without its fade; the channel's volume is set to 0 again when
    // the next breathing begins.
    StopRoutine(m_BreathingRoutine);
}

engine::Routine Player::BreathingRoutine(float duration, float initialDelay) {
    const IRound* d = Round();
    IRoundAudio*  audio = d ? d->Audio() : nullptr;
    engine::audio::AudioSource* channel = audio ? audio->Breath() : nullptr;
    if (!channel) co_return;
    if (initialDelay > 0) co_await engine::wait::Seconds{initialDelay};
    channel->volume = 0;
    float clipTimer = 0;
    while (duration > 0) {
        // The volume gains one a second, so the fade-in takes a second; a duration of 0.5 peaks
        // near half volume. The fade-out below runs at the same rate after the duration is used
        // up.
        if (channel->volume < 1) channel->volume = std::min(1.f, channel->volume + DeltaTime());
        if (clipTimer <= 0) {
            if (const auto* clip = m_BreathingData.Sounds.GetRandomClipRef(Random())) {
                channel->PlayOneShot(*clip);
                // The next random clip waits for this one's length. A clip that is not available
                // counts as 0 long, so another is tried on the next frame.
                clipTimer = clip->Get() ? clip->Get()->length : 0.f;
            }
        }
        clipTimer -= DeltaTime();
        duration -= DeltaTime();
        co_await engine::wait::NextFrame{};
    }
    while (channel->volume > 0) {
        channel->volume = std::max(0.f, channel->volume - DeltaTime());
        co_await engine::wait::NextFrame{};
    }
    m_BreathingRoutine = {};
}

void Player::StartCameraShake(float duration, float delay) {
    // Runs before the setting is checked, so an earlier shake ends and the view is levelled even
    // when no new shake starts.
    ResetPlayerCamera();
    // A player who switched the shake off keeps a steady camera.
    if (!UserSettings::GetCameraShake(world())) return;
    m_CameraShakeRoutine = StartRoutine(CameraShakeRoutine(duration, delay));
}

engine::Routine Player::CameraShakeRoutine(float duration, float delay) {
    if (delay > 0) co_await engine::wait::Seconds{delay};
    if (engine::anim::Animator* a = m_CameraAnimation.Get()) a->SetBool(m_ShakeParam, true);
    co_await engine::wait::Seconds{duration};
    // The animator is fetched again after the wait, as it may have gone in the meantime.
    if (engine::anim::Animator* a = m_CameraAnimation.Get()) a->SetBool(m_ShakeParam, false);
    // Drops the handle of a run that is ending, so a later reset does not stop a finished routine.
    m_CameraShakeRoutine = {};
}

PlayerHealth* Player::HealthComponent() const {
    return m_PlayerHealth.Get();
}

WeaponsManager* Player::WeaponManager() const {
    return m_WeaponManager.Get();
}

IPlayerWeapons* Player::Weapons() const {
    return m_WeaponManager.Get();
}

void Player::State(engine::Fields& f) {
    Agent::State(f);
    f.Field("IsCrouching", IsCrouching);
    f.Field("CanStand", CanStand);
    f.Field("IsHidden", IsHidden);
    f.Field("IsParalyzed", IsParalyzed);
    f.Field("IsInsideTrap", IsInsideTrap);
    // The held object is passed on by id in a local copy, so the hand itself is not changed
    // through it.
    engine::ObjectId holding = m_HoldingItem.Id();
    f.Reference("HoldingItem", holding, engine::RefTypeOf<engine::GameObject>());
}

} // namespace game
