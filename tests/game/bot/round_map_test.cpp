// The round map on a small plan: its size, and the colours where the paths and marks are.
#include <gtest/gtest.h>

#include "game/bot/RoundMap.h"

using namespace game;

namespace {

using engine::Vec3;

// Samples every half metre, as a round's are.
void Walk(RoundMap& map, Vec3 from, Vec3 to, AIStateType enemy = AIStateType::None) {
    const int steps = static_cast<int>(glm::distance(from, to) / 0.5f);
    for (int i = 0; i <= steps; ++i) {
        const Vec3 at = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
        if (enemy == AIStateType::None)
            map.AddPlayer(at);
        else
            map.AddEnemy(at, enemy);
    }
}

RoundMap TwoRooms() {
    RoundMap map;
    // A 10 m by 10 m floor with a wall across it, and an upper floor over its east half with a
    // wall of its own (a slab no wall stands on is a roof).
    map.SetGeometry({{Vec3(0, -0.2f, 0), Vec3(10, 0, 10)},
                     {Vec3(0, 0, 4.9f), Vec3(4, 3, 5.1f)},
                     {Vec3(5, 2.8f, 0), Vec3(10, 3, 10)},
                     {Vec3(9.8f, 3, 0), Vec3(10, 5, 10)}});
    return map;
}

TEST(RoundMap, DrawsPathsAndMarksWhereTheyHappenedOnTheirFloor) {
    RoundMap map = TwoRooms();
    ASSERT_EQ(map.floorCount(), 2);
    EXPECT_EQ(map.FloorOf(Vec3(2, 0, 2)), 0);
    EXPECT_EQ(map.FloorOf(Vec3(7, 3, 2)), 1);

    Walk(map, Vec3(1, 0, 1), Vec3(1, 0, 9));
    map.AddPlayer(Vec3(9, 0, 9)); // a respawn across the room is no walk
    Walk(map, Vec3(8, 0, 2), Vec3(8, 0, 4), AIStateType::Patrol);
    Walk(map, Vec3(8, 0, 4), Vec3(8, 0, 8), AIStateType::Pursuit);
    map.AddMark(RoundMap::Mark::Death, Vec3(3, 0, 8));
    map.AddMark(RoundMap::Mark::Final, Vec3(6, 0, 1));
    map.BreakPaths(); // upstairs
    Walk(map, Vec3(7, 3, 5), Vec3(9, 3, 5));

    const RoundMap::Picture ground = map.Draw(0);
    EXPECT_EQ(ground.rgb.size(), static_cast<size_t>(ground.width * ground.height * 3));
    EXPECT_GE(ground.width, 520);
    int x, y;
    struct Case {
        Vec3 at;
        RoundMap::Rgb colour;
        const char* what;
    };
    const Case cases[] = {
        {Vec3(1, 0, 5), RoundMap::PlayerColour(), "the player's path where it crosses the wall"},
        {Vec3(8, 0, 6), RoundMap::EnemyColour(AIStateType::Pursuit), "the enemy chasing"},
        {Vec3(3, 0, 8), RoundMap::MarkColour(RoundMap::Mark::Death), "the death"},
        {Vec3(6, 0, 1), RoundMap::MarkColour(RoundMap::Mark::Final), "the final object"},
        {Vec3(2, 0, 5), RoundMap::Rgb{210, 210, 215}, "the wall"},
        {Vec3(5, 0, 9), RoundMap::Rgb{92, 92, 100}, "the floor, where no line joins the respawn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map.PixelOf(c.at, x, y);
        EXPECT_EQ(ground.At(x, y), c.colour);
    }
    // The upper floor has its own picture with its own path; the ground floor has none of it.
    const RoundMap::Picture upper = map.Draw(1);
    map.PixelOf(Vec3(8, 3, 5), x, y);
    EXPECT_EQ(upper.At(x, y), RoundMap::PlayerColour());
    EXPECT_NE(ground.At(x, y), RoundMap::PlayerColour());
}

} // namespace

TEST(RoundMap, TheStepsOfAStairAndTheRoofAreNoStoreysOfTheirOwn) {
    RoundMap map;
    std::vector<RoundMap::Box> boxes = {{Vec3(0, -0.2f, 0), Vec3(10, 0, 10)},     // the ground floor
                                        {Vec3(0, 0, 0), Vec3(0.2f, 3, 10)},       // its wall
                                        {Vec3(0, 3.3f, 0), Vec3(10, 3.5f, 10)},   // the upper floor
                                        {Vec3(0, 3.5f, 0), Vec3(0.2f, 6.5f, 10)}, // its wall
                                        {Vec3(0, 6.5f, 0), Vec3(10, 6.7f, 10)}};  // the roof
    for (int step = 1; step < 17; ++step) // a stair from one to the other, 0.2 m a step
        boxes.push_back({Vec3(5, 0.2f * float(step) - 0.2f, 0.3f * float(step)),
                         Vec3(6, 0.2f * float(step), 0.3f * float(step) + 0.3f)});
    map.SetGeometry(boxes);
    EXPECT_EQ(map.floorCount(), 2);
    EXPECT_EQ(map.FloorOf(Vec3(5.5f, 2.4f, 3.9f)), 0) << "a step is drawn with the storey below it";
}
