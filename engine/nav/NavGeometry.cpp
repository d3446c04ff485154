/*
 * Turns scene components into navigation input and puts a mesh in place when a level starts. Each
 * AppendTo checks its component's data and adds to a shared BuildInput, or returns false with a
 * message and leaves the input unchanged. GatherSceneInput walks all root objects and calls
 * AppendTo on the statics, then the volumes, then the links, logging bad components and carrying
 * on with the rest. NavSurface sets the floor height first, then loads the baked file or has
 * NavWorld build from its settings.
 */
#include "engine/nav/NavGeometry.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/world/World.h"
#include "engine/data/Assets.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::nav {

// The unnamed parameter serves only to pick the overload for this enum; its value is not read.
const EnumInfo& DescribeEnum(NavShape) {
    static const EnumInfo info("NavShape", {{"Box", int(NavShape::Box)},
                                            {"Triangles", int(NavShape::Triangles)},
                                            {"Colliders", int(NavShape::Colliders)}});
    return info;
}

namespace {

bool FiniteV(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Zero sizes pass. The finite test is needed beside the sign tests because a NaN compares false
// with everything and would slip through them.
bool CheckBox(const Component& c, const char* type, const Vec3& center, const Vec3& size,
              std::string& error) {
    if (!FiniteV(center) || !FiniteV(size) || size.x < 0 || size.y < 0 || size.z < 0) {
        error = c.gameObject().GetPath() + ": " + type +
                " has a box with a negative or non-number size or centre";
        return false;
    }
    return true;
}

bool CheckArea(const Component& c, const char* type, int area, std::string& error) {
    if (area < 0 || area >= kMaxAreas) {
        error =
            c.gameObject().GetPath() + ": " + type + " area " + std::to_string(area) + " is outside [0, 15]";
        return false;
    }
    return true;
}

} // namespace

// The shape picks one source: the box, the object's own colliders, or else the triangle list.
// Fields of the shapes not chosen are neither checked nor used.
bool NavStatic::AppendTo(BuildInput& input, std::string& error) const {
    const Mat4 toWorld = transform().localToWorld();
    if (shape == NavShape::Box) {
        if (!CheckBox(*this, "NavStatic", center, size, error)) return false;
        input.AddBox(toWorld, center, size);
        return true;
    }
    if (shape == NavShape::Colliders) {
        bool any = false;
        // Only components on this very object are looked at; a collider on a child needs a
        // NavStatic of its own.
        for (const auto& c : gameObject().components()) {
            const auto* collider = dynamic_cast<const physics::Collider*>(c.get());
            // Triggers and disabled colliders are left out of the walkable geometry.
            if (!collider || collider->isTrigger() || !collider->enabled()) continue;
            if (const auto* box = dynamic_cast<const physics::BoxCollider*>(collider)) {
                input.AddBox(toWorld, box->center(), box->size());
                any = true;
            } else if (const auto* mesh = dynamic_cast<const physics::MeshCollider*>(collider)) {
                // The centre is a local offset, so it is applied before the object's transform.
                // With the object at x = 10, scaled by 2, and a centre of x = 1, a vertex at 0
                // lands at 12, not 11.
                input.AddTriangles(toWorld * glm::translate(Mat4(1), mesh->center()), mesh->vertices(),
                                   mesh->indices());
                any = true;
            }
        }
        // Other collider types are skipped without a message, so an object that has nothing else
        // ends up here.
        if (!any) {
            error = gameObject().GetPath() +
                    ": NavStatic takes its shape from colliders, but the object has no "
                    "solid box or mesh collider";
            return false;
        }
        return true;
    }
    if (triangles.size() % 3 != 0) {
        error = gameObject().GetPath() + ": NavStatic has " + std::to_string(triangles.size()) +
                " triangle indices, not a multiple of 3";
        return false;
    }
    // With 4 vertices the valid indices are 0 to 3. The message gives both the position in the
    // list and the bad value.
    for (size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || static_cast<size_t>(triangles[i]) >= vertices.size()) {
            error = gameObject().GetPath() + ": NavStatic triangle index " + std::to_string(i) + " (" +
                    std::to_string(triangles[i]) + ") is outside its " + std::to_string(vertices.size()) +
                    " vertices";
            return false;
        }
    // Vertices that no triangle refers to are checked as well.
    for (const Vec3& v : vertices)
        if (!FiniteV(v)) {
            error = gameObject().GetPath() + ": NavStatic has a vertex that is not a number";
            return false;
        }
    input.AddTriangles(toWorld, vertices, triangles);
    return true;
}

void NavStatic::Reflect(Fields& f) {
    f.Field("shape", shape);
    f.Field("center", center);
    f.Field("size", size);
    f.Field("vertices", vertices);
    f.Field("triangles", triangles);
}

bool NavModifierVolume::AppendTo(BuildInput& input, std::string& error) const {
    if (!CheckBox(*this, "NavModifierVolume", center, size, error) ||
        !CheckArea(*this, "NavModifierVolume", area, error))
        return false;
    // The box stays in local space next to its matrix, so a rotated volume is passed on without
    // being widened to a world-aligned box.
    input.volumes.push_back({transform().localToWorld(), center, size, area});
    return true;
}

void NavModifierVolume::Reflect(Fields& f) {
    f.Field("center", center);
    f.Field("size", size);
    f.Field("area", area);
}

bool NavLink::AppendTo(BuildInput& input, std::string& error) const {
    if (!FiniteV(start) || !FiniteV(end)) {
        error = gameObject().GetPath() + ": NavLink has an end that is not a number";
        return false;
    }
    if (!CheckArea(*this, "NavLink", area, error)) return false;
    // CheckArea accepts this value because it lies in the range, and volumes use it to cut the
    // mesh; a link made of it could not be crossed, so it is refused separately.
    if (area == kNotWalkableArea) {
        error = gameObject().GetPath() + ": NavLink area 1 cannot be walked";
        return false;
    }
    // Unlike a volume's box, the ends are stored as world-space points.
    input.links.push_back({transform().TransformPoint(start), transform().TransformPoint(end), bidirectional,
                           area, &gameObject()});
    return true;
}

void NavLink::Reflect(Fields& f) {
    f.Field("start", start);
    f.Field("end", end);
    f.Field("bidirectional", bidirectional);
    f.Field("area", area);
}

// The build reads the scene through these components, so the walk that gathers them lives here.
void NavWorld::GatherSceneInput(BuildInput& out) const {
    std::vector<GameObject*> roots;
    m_World.GetRootObjects(roots);
    std::vector<NavStatic*> statics;
    std::vector<NavModifierVolume*> volumes;
    std::vector<NavLink*> links;
    // The same three lists are passed for each root, so this relies on GetComponentsInChildren
    // adding to a list rather than replacing it.
    for (GameObject* r : roots) {
        r->GetComponentsInChildren(statics);
        r->GetComponentsInChildren(volumes);
        r->GetComponentsInChildren(links);
    }
    std::string error;
    const auto add = [&](const auto* c) {
        // One bad component costs only its own shape. The message is logged at once because the
        // next failure overwrites the string.
        if (!c->AppendTo(out, error)) log::Error(m_World, error);
    };
    for (NavStatic* s : statics)
        add(s);
    for (NavModifierVolume* v : volumes)
        add(v);
    for (NavLink* l : links)
        add(l);
}

void NavSurface::Start() {
    if (ownFloor) {
        // A height that is not finite is reported and not applied, but the mesh is still put in
        // place below.
        if (std::isfinite(floorHeight))
            world().physics().SetFloorHeight(floorHeight);
        else
            world().ReportContentError(gameObject().GetPath() + ": NavSurface floorHeight is not a finite number");
    }
    // A level whose mesh cannot be put in place is bad content: its agents would stand still.
    std::string error;
    if (bakedFile.empty()) {
        if (!world().nav().Build(settings, error))
            world().ReportContentError(gameObject().GetPath() + ": " + error);
        return;
    }
    // The check has to come before the join: joining an absolute path with / would discard the
    // content folder.
    if (!Assets::IsSafeRelativePath(bakedFile, &error)) {
        world().ReportContentError(gameObject().GetPath() + ": NavSurface bakedFile \"" + bakedFile +
                                   "\": " + error);
        return;
    }
    // The build settings then come from the file, not from this component. A failed load is
    // reported and does not fall back to building from the scene.
    if (!world().nav().Load(world().contentDir() / bakedFile, error))
        world().ReportContentError(gameObject().GetPath() + ": " + error);
}

void NavSurface::OnDestroy() {
    // Start never passes a NaN, since it lets only finite heights through; here it is given on
    // purpose, in place of a height, to end the one this surface set.
    if (ownFloor) world().physics().SetFloorHeight(std::numeric_limits<float>::quiet_NaN());
}

void NavSurface::Reflect(Fields& f) {
    Behaviour::Reflect(f);
    f.Field("bakedFile", bakedFile);
    f.Field("settings", settings);
    f.Field("ownFloor", ownFloor);
    f.Field("floorHeight", floorHeight);
}

void NavSurface::State(Fields& f) {
    Behaviour::State(f);
    Vec3 lo{0}, hi{0};
    bool bounded = world().physics().StaticBounds(lo, hi);
    // The conditional covers the whole "or": the physics floor height is shown when the level has
    // static bounds or its own floor, and 0 when it has neither.
    float floor = bounded || world().physics().hasOwnFloor() ? world().physics().floorHeight() : 0.f;
    f.Field("levelBounded", bounded);
    f.Field("levelMin", lo);
    f.Field("levelMax", hi);
    f.Field("floorInUse", floor);
}

} // namespace engine::nav
