#pragma once
// The components a level marks its navigation input with: walkable geometry, volumes that change
// the area underneath, and off-mesh links such as doorways.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"
#include "engine/nav/NavWorld.h"

namespace engine::nav {

// Colliders: the object's solid box and mesh colliders, so level geometry is described once.
enum class NavShape { Box, Triangles, Colliders };
const EnumInfo& DescribeEnum(NavShape);

// Marks its object as navigation-static: its box or triangles (local space) go into the build.
class NavStatic : public Component {
public:
    NavShape shape = NavShape::Box;
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
    std::vector<Vec3> vertices; // Triangles: local-space points
    std::vector<int> triangles; // Triangles: three indices into vertices each

    // Adds this shape in world space; false with a message naming the object when the data is bad.
    bool AppendTo(BuildInput& input, std::string& error) const;
    void Reflect(Fields& f) override;
};

// A box (local space) whose inside gets another area; the default area cuts the mesh away, as a
// door frame does.
class NavModifierVolume : public Component {
public:
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
    int area = kNotWalkableArea; // [0, 15]

    bool AppendTo(BuildInput& input, std::string& error) const;
    void Reflect(Fields& f) override;
};

// An off-mesh link from start to end (local points). Whatever sits on the link, such as a door, is
// on this object or below it; agents crossing the link report this object.
class NavLink : public Component {
public:
    Vec3 start{0, 0, -1};
    Vec3 end{0, 0, 1};
    bool bidirectional = true;
    int area = kWalkableArea; // [0, 15]

    bool AppendTo(BuildInput& input, std::string& error) const;
    void Reflect(Fields& f) override;
};

// Puts a mesh in place when its scene starts: loads the baked file when one is named, else builds
// from the scene.
class NavSurface : public Behaviour {
public:
    std::string bakedFile; // relative to the content folder, e.g. "Nav/Level.nav"; empty = build
    BuildSettings settings;
    // The height below which fallen things are brought back; off, it lies a margin below the
    // level's static geometry.
    bool ownFloor = false;
    float floorHeight = 0;

    void Start() override;
    void OnDestroy() override;
    void Reflect(Fields& f) override;
    void State(Fields& f) override;
};

} // namespace engine::nav
