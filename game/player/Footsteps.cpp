/*
 * Plays steps to suit the ground the player touches, and on some grounds a crack announced as a
 * noise. Collision hits choose the current ground by tag; the frame update then paces the steps
 * and draws them from a list of clips not yet heard. Both sides share m_CurrentGround and m_Clips,
 * which point into GroundTypes, so that vector must not be resized once a ground is chosen. No
 * step sounds until initialization has found a Player and a hit has matched a ground.
 */
#include "game/player/Footsteps.h"

#include "game/core/bus/Messages.h"
#include "game/player/Player.h"
#include "game/core/IRound.h"

namespace game {

void Footsteps::GroundType::Reflect(engine::Fields& f) {
    f.Field("name", name);
    f.Field("footstepsounds", footstepsounds);
    f.Field("crackingSound", crackingSound);
    f.Field("walkSpeed", walkSpeed);
    f.Field("runSpeed", runSpeed);
    f.Field("canRunHere", canRunHere);
}

void Footsteps::Reflect(engine::Fields& f) {
    AgentComponent::Reflect(f);
    f.Field("GroundTypes", GroundTypes);
    f.Field("ScanInterval", m_ScanInterval);
}

void Footsteps::OnInitialize(Agent* agent) {
    auto* player = dynamic_cast<Player*>(agent);
    if (!player) return;
    m_Player = player;
    m_Audio = GetComponent<engine::audio::AudioSource>();
    const IRound* d = player->Round();
    m_AttractEnemyChance = d && d->Difficulty() ? d->Difficulty()->CrackingFloorChance : 0.f;
    if (const engine::audio::AudioSource* audio = m_Audio.Get()) m_VolumeOrg = audio->volume;
    size_t most = 0;
    for (const GroundType& g : GroundTypes)
        most = std::max(most, g.footstepsounds.Clips.size());
    // Room for the largest clip set, so neither a change of ground nor a refill has to allocate
    // during play.
    m_Clips.reserve(most);
}

void Footsteps::OnCharacterHit(const engine::physics::CharacterHit& hit) {
    if (!m_Player) return;
    if (m_NextScanTime > 0) {
        m_NextScanTime -= DeltaTime();
        return;
    }
    m_NextScanTime = m_ScanInterval;
    const std::string& tag = hit.tag();
    if (m_CurrentGround && m_CurrentGround->name == tag) return;
    // Searched from the end, so of two entries with the same tag the later one wins. A tag without
    // an entry leaves the previous ground in force.
    for (size_t i = GroundTypes.size(); i-- > 0;) {
        const GroundType& g = GroundTypes[i];
        if (g.name != tag) continue;
        if (&g != m_CurrentGround) {
            m_CurrentGround = &g;
            m_Clips.clear();
            for (const auto& clip : g.footstepsounds.Clips)
                m_Clips.push_back(&clip);
        }
        return;
    }
}

void Footsteps::OnUpdate() {
    const Player* player = m_Player.Get();
    if (!m_CurrentGround || m_CurrentGround->footstepsounds.Clips.empty() || !player || !player->IsAlive())
        return;
    const IRound* d = player->Round();
    if (!d || !d->GameRunning()) return;
    engine::audio::AudioSource* audio = m_Audio.Get();
    if (audio) audio->volume = player->IsCrouching ? 0.05f : m_VolumeOrg;
    const engine::physics::CharacterBody* body = player->Body();
    const bool moving = body && body->velocity() != engine::Vec3(0);
    if (SceneTime() < m_NextFootStepTime || !moving) return;
    PlayNextFootstep();
    // A step at 10.0 s allows the next at 10.5 s, or at 11.0 s when crouching. Standing still does
    // not push this time back, so after a longer pause the first step sounds at once.
    m_NextFootStepTime = SceneTime() + (player->IsCrouching ? 1.0 : 0.5);
    TryAttractEnemy();
}

// Draws without repeats: a played clip leaves the list, which refills once empty. With three
// clips, three steps use each of them once, and the fourth may repeat the third. OnUpdate has
// already turned away grounds without clips, so there is something to draw from.
void Footsteps::PlayNextFootstep() {
    if (m_Clips.empty())
        for (const auto& clip : m_CurrentGround->footstepsounds.Clips)
            m_Clips.push_back(&clip);
    const size_t i = static_cast<size_t>(Random().Range(0, static_cast<int>(m_Clips.size())));
    const engine::AssetRef<engine::audio::AudioClip>* clip = m_Clips[i];
    m_Clips.erase(m_Clips.begin() + static_cast<long>(i));
    ++m_StepsPlayed;
    m_LastClip = clip;
    if (engine::audio::AudioSource* audio = m_Audio.Get()) audio->PlayOneShot(*clip);
}

void Footsteps::TryAttractEnemy() {
    Player* player = m_Player.Get();
    if (player->IsCrouching || m_CurrentGround->crackingSound.Clips.empty() || m_AttractEnemyChance == 0)
        return;
    if (!RollChance(m_AttractEnemyChance)) return;
    const auto* clip = m_CurrentGround->crackingSound.GetRandomClipRef(Random());
    if (!clip) return;
    const IRound* d = player->Round();
    if (IRoundAudio*  audio = d ? d->Audio() : nullptr)
        if (engine::audio::AudioSource* cracks = audio->Cracks()) cracks->PlayOneShot(*clip);
    ++m_CracksPlayed;
    // Sent even when the round offers no source to play the crack on, so the noise does not depend
    // on the sound.
    if (Messages* bus = Messages::In(world())) bus->Send(MessageID::Noise::Appeared, player);
}

void Footsteps::State(engine::Fields& f) {
    AgentComponent::State(f);
    std::string ground = m_CurrentGround ? m_CurrentGround->name : std::string();
    f.Field("CurrentGround", ground);
    f.Field("StepsPlayed", m_StepsPlayed);
    f.Field("CracksPlayed", m_CracksPlayed);
    f.Field("AttractEnemyChance", m_AttractEnemyChance);
}

} // namespace game
