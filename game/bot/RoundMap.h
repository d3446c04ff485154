#pragma once
// A picture of a round seen from above, one per floor: the floor plan from the level's solid
// boxes, the player's path, the enemy's path coloured by its AI state, and marks where noises
// were heard, traps laid, hiding places used, the player died and the final object stands.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "game/agents/AITypes.h"

namespace engine {
class World;
}

namespace game {

class RoundMap {
public:
    struct Box {
        engine::Vec3 min{0}, max{0};
    };
    enum class Mark : uint8_t { Noise, Trap, Hide, Death, Final };
    struct Rgb {
        uint8_t r = 0, g = 0, b = 0;
        bool operator==(const Rgb&) const = default;
    };
    struct Picture {
        int width = 0, height = 0;
        std::vector<uint8_t> rgb; // rows top to bottom
        Rgb At(int x, int y) const;
    };

    // The level's static solid boxes (its floors, walls and furniture); sorts them into floors.
    void SetGeometry(std::vector<Box> boxes);
    // Every static box collider of the loaded scenes.
    void ReadGeometry(engine::World& world);
    void SetCaption(std::string caption) { m_Caption = std::move(caption); }

    void AddPlayer(const engine::Vec3& at);
    void AddEnemy(const engine::Vec3& at, AIStateType state);
    // A new path starts here (a respawn, a second enemy).
    void BreakPaths();
    void AddMark(Mark mark, const engine::Vec3& at);

    int floorCount() const { return static_cast<int>(m_Floors.size()); }
    // Which floor a point is on.
    int FloorOf(const engine::Vec3& at) const;
    Picture Draw(int floor) const;
    // Where a point of the level lands in the picture.
    void PixelOf(const engine::Vec3& at, int& x, int& y) const;

    static Rgb PlayerColour() { return {40, 110, 255}; }
    static Rgb EnemyColour(AIStateType state);
    static Rgb MarkColour(Mark mark);

private:
    struct Sample {
        engine::Vec3 at;
        AIStateType state;
        bool breaks; // no line from the sample before
    };
    struct Floor {
        float base = 0; // the top of its lowest floor box
    };

    std::vector<Box> m_Boxes;
    std::vector<Floor> m_Floors{Floor{}};
    std::vector<Sample> m_Player, m_Enemy;
    std::vector<std::pair<Mark, engine::Vec3>> m_Marks;
    bool m_PlayerBreak = true, m_EnemyBreak = true;
    float m_MinX = 0, m_MaxZ = 0, m_Scale = 1;
    int m_PlanWidth = 1, m_PlanHeight = 1;
    std::string m_Caption;
};

} // namespace game
