/*
 * Gives cameras, lights and mesh renderers their lifetime, reflected fields and validation, and
 * implements the lists that hold them while enabled. OnEnable puts a component into its list in
 * RenderWorld; OnDisable, or the destructor when it is still listed, takes it out. A component
 * stores its own position as m_Slot, -1 meaning unlisted, so removal needs no search but does not
 * keep the order of the list. The frame builder reads these lists, asks activeCamera for the view
 * and calls IntensityAt for the flicker.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/data/Fields.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/world/World.h"

namespace engine::render {

namespace {
// Smooth value noise in [0, 1] from a seed and a time, so a flicker needs no random state.
float Noise(uint32_t seed, double t) {
    // The seed and the whole step are mixed into 32 bits, of which 24 are kept because a float
    // holds those exactly. Dividing by the largest such number makes both 0 and 1 reachable.
    auto hash = [seed](int64_t i) {
        uint32_t h = static_cast<uint32_t>(i) * 0x9E3779B1u ^ seed * 0x85EBCA77u;
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 12;
        return (h & 0xFFFFFF) / float(0xFFFFFF);
    };
    // The fraction is taken in double, so it stays smooth when t is large, and floor keeps it
    // non-negative for negative t. At t = 2.25, u is 0.25 and s is 0.15625, so the result is
    // 0.84375 of hash(2) plus 0.15625 of hash(3).
    const double f = std::floor(t);
    const float u = static_cast<float>(t - f);
    const float s = u * u * (3 - 2 * u);
    return hash(int64_t(f)) * (1 - s) + hash(int64_t(f) + 1) * s;
}
} // namespace

// ---- Camera ----------------------------------------------------------------------------------------

Mat4 Camera::Projection(float aspect) const {
    // Our axes are left-handed (+X right, +Y up, +Z forward), so are the view and projection.
    return glm::perspectiveLH_NO(fieldOfView * math::kDegToRad, std::max(aspect, 1e-4f), nearClip, farClip);
}

Mat4 Camera::View() const {
    const Transform& t = transform();
    const Vec3 eye = t.position();
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

// The slot is tested before the world is reached: RenderWorld's destructor resets it to -1, so a
// camera that outlives the lists does not call into them.
Camera::~Camera() {
    if (m_Slot >= 0) world().render().Remove(world().render().m_Cameras, *this);
}
// A fresh serial on each enabling puts a camera that was switched off and on behind the others of
// equal depth.
void Camera::OnEnable() {
    RenderWorld& r = world().render();
    m_EnableSerial = ++r.m_EnableSerial;
    r.Add(r.m_Cameras, *this);
}
void Camera::OnDisable() {
    world().render().Remove(world().render().m_Cameras, *this);
}

void Camera::Reflect(Fields& f) {
    Behaviour::Reflect(f);
    f.Field("fieldOfView", fieldOfView);
    f.Field("nearClip", nearClip);
    f.Field("farClip", farClip);
    f.Field("depth", depth);
    f.Field("background", background);
    f.Field("fogColor", fogColor);
    f.Field("fogStart", fogStart);
    f.Field("fogEnd", fogEnd);
}

// The tests are negated comparisons so that NaN fails them too. The result depends on problem
// being empty on entry; leftover text would read as a failure.
bool Camera::Validate(std::string& problem) const {
    if (!(fieldOfView > 0 && fieldOfView < 180))
        problem = "fieldOfView must be in (0, 180) degrees";
    else if (!(nearClip > 0))
        problem = "nearClip must be > 0";
    else if (!(farClip > nearClip))
        problem = "farClip must be > nearClip";
    return problem.empty();
}

// ---- Light -----------------------------------------------------------------------------------------

const EnumInfo& DescribeEnum(LightType) {
    static const EnumInfo info("LightType", {{"Point", 0}, {"Spot", 1}, {"Directional", 2}});
    return info;
}

// Flicker only dims: the result stays between intensity * (1 - flicker) and intensity. With
// intensity 2, flicker 0.3 and noise 0.5 it is 2 * (1 - 0.15) = 1.7. Seeding by the id's index
// keeps lights from flickering in step.
float Light::IntensityAt(double time) const {
    if (flicker <= 0) return intensity;
    const float n = Noise(static_cast<uint32_t>(GetId().index), time * flickerSpeed);
    return intensity * (1 - flicker * n);
}

Light::~Light() {
    if (m_Slot >= 0) world().render().Remove(world().render().m_Lights, *this);
}
void Light::OnEnable() {
    world().render().Add(world().render().m_Lights, *this);
}
void Light::OnDisable() {
    world().render().Remove(world().render().m_Lights, *this);
}

void Light::Reflect(Fields& f) {
    Behaviour::Reflect(f);
    f.Field("kind", kind);
    f.Field("color", color);
    f.Field("intensity", intensity);
    f.Field("range", range);
    f.Field("spotAngle", spotAngle);
    f.Field("flicker", flicker);
    f.Field("flickerSpeed", flickerSpeed);
    f.Field("shadows", shadows);
}

bool Light::Validate(std::string& problem) const {
    if (!(intensity >= 0))
        problem = "intensity must be >= 0";
    else if (!(range > 0))
        problem = "range must be > 0 metres";
    else if (!(spotAngle > 0 && spotAngle < 180))
        problem = "spotAngle must be in (0, 180) degrees";
    else if (!(flicker >= 0 && flicker <= 1))
        problem = "flicker must be in [0, 1]";
    else if (!(flickerSpeed >= 0))
        problem = "flickerSpeed must be >= 0";
    else if (shadows && kind == LightType::Point)
        problem = "shadows: only spot and directional lights cast them";
    return problem.empty();
}

// ---- MeshRenderer ----------------------------------------------------------------------------------

const EnumInfo& DescribeEnum(MeshShape) {
    static const EnumInfo info(
        "MeshShape", {{"Box", 0}, {"Sphere", 1}, {"Capsule", 2}, {"Cylinder", 3}, {"Plane", 4}, {"Quad", 5}});
    return info;
}

// Radius about the shape's origin before scaling; the frame builder multiplies it by the largest
// axis scale. Too small a value would cull shapes still in view. The box's 0.866 is sqrt(3) / 2,
// half the diagonal of a unit cube.
float BoundingRadius(MeshShape shape) {
    switch (shape) {
    case MeshShape::Box:
        return 0.8660254f;
    case MeshShape::Sphere:
        return 0.5f;
    case MeshShape::Capsule:
        return 1.f;
    case MeshShape::Cylinder:
        return 1.118034f;
    case MeshShape::Plane:
    case MeshShape::Quad:
        return 0.7071068f;
    default:
        return 1.f;
    }
}

void Material::Reflect(Fields& f) {
    f.Field("color", color);
    f.Field("texture", texture);
    f.Field("tiling", tiling);
    f.Field("emission", emission);
}

MeshRenderer::~MeshRenderer() {
    if (m_Slot >= 0) world().render().Remove(world().render().m_Renderers, *this);
}
void MeshRenderer::OnEnable() {
    world().render().Add(world().render().m_Renderers, *this);
}
void MeshRenderer::OnDisable() {
    world().render().Remove(world().render().m_Renderers, *this);
}

void MeshRenderer::Reflect(Fields& f) {
    Behaviour::Reflect(f);
    f.Field("mesh", mesh);
    f.Field("model", model);
    f.Field("material", material);
    f.Field("castShadows", castShadows);
}

bool MeshRenderer::Validate(std::string& problem) const {
    if (!(material.tiling.x > 0 && material.tiling.y > 0)) problem = "material.tiling must be > 0 both ways";
    return problem.empty();
}

// ---- RenderWorld -----------------------------------------------------------------------------------

RenderWorld::RenderWorld(World& world)
    : m_World(world), m_Models(world.contentDir(), world.trace(),
                               [&world](const std::string& message) { world.ReportContentError(message); }) {
    // Starting capacities, not limits; the lists grow past them.
    m_Cameras.reserve(8);
    m_Renderers.reserve(1024);
    m_Lights.reserve(64);
}

// Components may be destroyed after this object, so those still listed are marked unlisted and
// their destructors leave the lists alone.
RenderWorld::~RenderWorld() {
    for (Camera* c : m_Cameras)
        c->m_Slot = -1;
    for (MeshRenderer* r : m_Renderers)
        r->m_Slot = -1;
    for (Light* l : m_Lights)
        l->m_Slot = -1;
}

// Adding a listed item does nothing, so it cannot appear twice.
template <class T>
void RenderWorld::Add(std::vector<T*>& list, T& item) {
    if (item.m_Slot >= 0) return;
    item.m_Slot = static_cast<int>(list.size());
    list.push_back(&item);
}

// The last item fills the gap: removing A from [A, B, C] leaves [C, B] with C's slot now 0. When
// the item is itself the last, the slot written through last is its own, so the reset to -1 has to
// come at the end.
template <class T>
void RenderWorld::Remove(std::vector<T*>& list, T& item) {
    const int slot = item.m_Slot;
    if (slot < 0) return;
    T* last = list.back();
    list[slot] = last;
    last->m_Slot = slot;
    list.pop_back();
    item.m_Slot = -1;
}

// Ties are settled by serial because removal shuffles the list, so its order says nothing about
// who was enabled first. Null when no camera is listed.
Camera* RenderWorld::activeCamera() const {
    Camera* best = nullptr;
    for (Camera* c : m_Cameras)
        if (!best || c->depth > best->depth ||
            (c->depth == best->depth && c->m_EnableSerial < best->m_EnableSerial))
            best = c;
    return best;
}

} // namespace engine::render
