/*
 * Watches a round frame by frame, decides how it ended and, if asked, records it on a map.
 * AfterFrame drives it all: it adds up game time, keeps hold of the current message bus and
 * director, then compares the player, objects and enemies with what it last saw. Differences that
 * count as progress go through Note, whose time stamp the stall limit is measured from. Once
 * m_Done is set, further calls do nothing.
 */
#include "game/bot/RoundWatch.h"

#include <cmath>

#include "engine/world/World.h"
#include "game/agents/Enemy.h"
#include "game/agents/AIStateMachine.h"
#include "game/core/bus/Messages.h"
#include "game/player/Player.h"
#include "game/round/GameplayDirector.h"
#include "game/round/TrapsManager.h"
#include "game/world/InteractiveObject.h"
#include "game/world/Traps.h"

namespace game {

namespace {
constexpr float kMoved = 0.25f;   // metres the player must move for it to count as a change
constexpr long kSampleEvery = 5;  // frames between two points of a path on the map
constexpr double kBackAfter = 12; // game seconds after the round's end the start scene is waited for
} // namespace

RoundWatch::RoundWatch(engine::World& world, bool drawMap) : m_World(world), m_DrawMap(drawMap) {}

RoundWatch::~RoundWatch() {
    // The bus holds a callback to this object, which must not outlive it.
    Detach();
}

const char* RoundWatch::Name(Outcome o) {
    switch (o) {
    case Outcome::Running:
        return "running";
    case Outcome::Won:
        return "success";
    case Outcome::Lost:
        return "failure";
    case Outcome::SoftLocked:
        return "soft-lock";
    case Outcome::TooLong:
        return "too long";
    }
    return "running";
}

void RoundWatch::Attach(GameplayDirector& director) {
    m_Director = &director;
    m_Enemies.clear();
    std::vector<Enemy*> enemies;
    m_World.FindObjectsOfType(enemies, true);
    for (Enemy* e : enemies)
        m_Enemies.emplace_back(e);
    // Runs in step with m_Enemies by index. Starting from None, an enemy's first real state counts
    // as a change.
    m_EnemyStates.assign(m_Enemies.size(), AIStateType::None);
    // Attach runs again for each new director, but the plan and the final object's mark are taken
    // once.
    if (m_DrawMap && !m_MapGeometry) {
        m_Map.ReadGeometry(m_World);
        m_MapGeometry = true;
        if (InteractiveObject* final = director.FinalObject())
            m_Map.AddMark(RoundMap::Mark::Final, final->Position());
    }
}

void RoundWatch::Detach() {
    // The stored bus may have gone with its scene, so it is compared with the world's present one
    // before it is used, and left alone if they differ.
    if (m_Bus && Messages::In(m_World) == m_Bus)
        m_Bus->Unsubscribe(MessageID::Noise::Appeared, this, MessageCallback::Of<&RoundWatch::OnNoise>(this));
    m_Bus = nullptr;
}

void RoundWatch::OnNoise(engine::Object* sender, const MessagePayload&) {
    // Only a component has a place in the world; noise from other senders is not marked.
    if (auto* c = dynamic_cast<engine::Component*>(sender))
        m_Map.AddMark(RoundMap::Mark::Noise, c->transform().position());
}

void RoundWatch::Note(const char* what) {
    m_LastChange = what;
    m_LastChangeTime = m_GameTime;
}

void RoundWatch::AfterFrame() {
    if (m_Done) return;
    m_GameTime += m_World.time().deltaTime;
    const long frame = m_World.time().frameCount;

    // The bus is made again with each game scene; the map listens on the one there is.
    if (m_DrawMap && Messages::In(m_World) != m_Bus) {
        // A missing bus is stored as null too, so the next one to appear differs from it and gets
        // subscribed to, once.
        m_Bus = Messages::In(m_World);
        if (m_Bus)
            m_Bus->Subscribe(MessageID::Noise::Appeared, this,
                             MessageCallback::Of<&RoundWatch::OnNoise>(this));
    }
    GameplayDirector* director = m_Director.Get();
    // The search is repeated each frame until a director turns up, as while a scene loads.
    if (!director) {
        if (auto* found = m_World.FindObjectOfType<GameplayDirector>()) {
            Attach(*found);
            director = found;
        }
    }
    if (director) {
        if (!m_RoundStarted && director->IsGameRunning) {
            m_RoundStarted = true;
            m_RoundStart = m_GameTime;
            Note("round start");
        }
        // Stands still once the round is over, so waiting for the start scene is not counted.
        if (m_RoundStarted && !m_RoundOver) m_RoundTime = m_GameTime - m_RoundStart;
        m_Attempts = std::max(m_Attempts, director->Attempt);
        // Settled once, in the first frame the round is seen to be over. A round with no final
        // object counts as lost.
        if (director->IsRoundOver() && !m_RoundOver) {
            m_RoundOver = true;
            m_OverAt = m_GameTime;
            InteractiveObject* final = director->FinalObject();
            m_Outcome = final && final->IsFinished ? Outcome::Won : Outcome::Lost;
        }
    } else if (m_RoundOver) {
        // The game scene is gone: back at the start.
        m_Done = true;
        return;
    }
    // From here only the way back is waited for: the outcome stays, and neither limit below can
    // replace it.
    if (m_RoundOver) {
        if (m_GameTime - m_OverAt > kBackAfter) m_Done = true;
        return;
    }

    Player* player = director ? director->GetPlayer() : nullptr;
    if (player) {
        const engine::Vec3 at = player->Position();
        // The anchor is the last place that counted, not last frame's, so slow steps add up: at
        // 0.1 a frame in one direction, the third gets past 0.25. Trembling on the spot does not.
        if (glm::distance(at, m_Anchor) > kMoved) {
            m_Anchor = at;
            Note("player moved");
        }
        const void* held = player->HoldingItem();
        // Compared as an address, so taking, swapping and dropping an item all count.
        if (held != m_Held) {
            m_Held = held;
            Note("item held");
        }
        const bool hidden = player->HidingPlace() != nullptr;
        if (hidden != m_Hidden) {
            m_Hidden = hidden;
            Note("hiding place");
            if (hidden && m_DrawMap) m_Map.AddMark(RoundMap::Mark::Hide, at);
        }
        if (player->IsParalyzed != m_Paralyzed) {
            m_Paralyzed = player->IsParalyzed;
            // Marked just as it sets in, not for each frame it lasts.
            if (m_Paralyzed && m_DrawMap) m_Map.AddMark(RoundMap::Mark::Death, at);
        }
        if (m_DrawMap && frame >= m_SampleFrame) m_Map.AddPlayer(at);
        int finished = 0;
        for (const auto& ref : director->InteractiveObjects())
            if (const InteractiveObject* o = ref.Get(); o && (o->IsFinished || o->IsUnlocked())) ++finished;
        if (finished != m_Finished) {
            m_Finished = finished;
            Note("object finished");
        }
    }
    for (size_t i = 0; i < m_Enemies.size(); ++i) {
        const Enemy* e = m_Enemies[i].Get();
        const auto* machine = e ? e->GetComponent<AIStateMachine>() : nullptr;
        // A missing or inactive enemy reads as None. That also guards the use of e further down,
        // which needs another state.
        const AIStateType state =
            machine && e->gameObject().activeInHierarchy() ? machine->CurrentStateType() : AIStateType::None;
        if (state != m_EnemyStates[i]) {
            m_EnemyStates[i] = state;
            Note("enemy state");
        }
        if (m_DrawMap && frame >= m_SampleFrame && state != AIStateType::None)
            m_Map.AddEnemy(e->Position(), state);
    }
    if (m_DrawMap && frame >= m_SampleFrame) {
        // Moved on only after the player and the enemies have been sampled, so both paths get
        // points in the same frames.
        m_SampleFrame = frame + kSampleEvery;
        if (TrapsManager* traps = director ? director->GetTrapsManager() : nullptr) {
            // Traps come from a pool; a newly shown one is a trap laid.
            if (m_Traps.empty() || frame % 50 == 0) {
                std::vector<Trap*> all;
                traps->gameObject().GetComponentsInChildren<Trap>(all, true);
                for (Trap* t : all) {
                    bool known = false;
                    for (const auto& r : m_Traps)
                        known |= r.Get() == t;
                    // The two lists share an index and must grow together.
                    if (!known) m_Traps.emplace_back(t), m_TrapShown.push_back(false);
                }
            }
            for (size_t i = 0; i < m_Traps.size(); ++i) {
                const Trap* t = m_Traps[i].Get();
                const bool shown = t && t->IsActive();
                // Only the change from hidden to shown makes a mark, so a pooled trap laid a
                // second time is marked again.
                if (shown && !m_TrapShown[i]) m_Map.AddMark(RoundMap::Mark::Trap, t->Position());
                m_TrapShown[i] = shown;
            }
        }
    }
    // Tested first, so a round past both limits is TooLong. The stall test does not ask for a
    // started round: a game that never begins, with nothing changing, ends as SoftLocked.
    if (m_RoundStarted && m_RoundTime > kRoundLimit) {
        m_Outcome = Outcome::TooLong;
        m_Done = true;
    } else if (m_GameTime - m_LastChangeTime > kStillLimit) {
        m_Outcome = Outcome::SoftLocked;
        m_Done = true;
    }
}

} // namespace game
