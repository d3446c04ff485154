#pragma once
// Watches a run frame by frame from outside the game: how the round ends, how many attempts it
// took, whether it stopped moving (a soft-lock: nothing the round is made of changed for two
// minutes of game time, or it ran past an hour), and what the round map shows.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/agents/AITypes.h"
#include "game/bot/RoundMap.h"
#include "game/core/bus/MessagePayload.h"

namespace engine {
class World;
}

namespace game {
class Enemy;
class GameplayDirector;
class Messages;
class Trap;

class RoundWatch {
public:
    enum class Outcome : uint8_t { Running, Won, Lost, SoftLocked, TooLong };
    static constexpr double kStillLimit = 120; // seconds of game time without a change
    static constexpr double kRoundLimit = 3600;

    explicit RoundWatch(engine::World& world, bool drawMap);
    ~RoundWatch();
    RoundWatch(const RoundWatch&) = delete;
    RoundWatch& operator=(const RoundWatch&) = delete;

    void AfterFrame();

    Outcome outcome() const { return m_Outcome; }
    static const char* Name(Outcome o);
    // The round is over and the game went back to the start scene (or it cannot go on).
    bool done() const { return m_Done; }
    int attempts() const { return m_Attempts; }
    // Game seconds from the round's start to its end (or to now).
    double roundTime() const { return m_RoundTime; }
    // What the soft-lock watch saw last changing, for the report.
    const std::string& lastChange() const { return m_LastChange; }
    const RoundMap& map() const { return m_Map; }
    RoundMap& map() { return m_Map; }

private:
    void Attach(GameplayDirector& director);
    void Detach();
    void OnNoise(engine::Object* sender, const MessagePayload& payload);
    void Note(const char* what);

    engine::World& m_World;
    bool m_DrawMap;
    RoundMap m_Map;
    bool m_MapGeometry = false;
    engine::Ref<GameplayDirector> m_Director;
    Messages* m_Bus = nullptr;
    std::vector<engine::Ref<Enemy>> m_Enemies;
    std::vector<engine::Ref<Trap>> m_Traps;
    std::vector<bool> m_TrapShown;

    Outcome m_Outcome = Outcome::Running;
    bool m_Done = false;
    bool m_RoundStarted = false;
    bool m_RoundOver = false;
    int m_Attempts = 0;
    double m_GameTime = 0, m_RoundStart = 0, m_RoundTime = 0, m_LastChangeTime = 0, m_OverAt = 0;
    std::string m_LastChange = "start";

    // What a soft-lock is measured on.
    engine::Vec3 m_Anchor{0};
    const void* m_Held = nullptr;
    int m_Finished = 0;
    std::vector<AIStateType> m_EnemyStates;
    bool m_Hidden = false;
    bool m_Paralyzed = false;
    long m_SampleFrame = 0;
};

} // namespace game
