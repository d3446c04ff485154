/*
 * Holds a navigation agent's settings, path state and place on the mesh, and ties them to its slot
 * in the navigation world. OnEnable checks the settings and hands the agent over; m_Slot indexes
 * its AgentSlot, whose corridor holds the path, and is negative while there is none.
 * SetDestination asks for a path, while Warp and ResetPath drop it. m_Position is the simulated
 * place, which WritePose copies to the transform with m_BaseOffset added.
 */
#include "engine/nav/NavAgent.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/Fields.h"
#include "engine/world/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/detail/NavDetail.h"

namespace engine::nav {

// The setters throw the result away with void(...), so they can report and leave in one statement;
// the member keeps its old value.
bool NavAgent::Refuse(const char* what, float value) const {
    log::Error(world(),
               gameObject().GetPath() + ": navigation agent refuses " + what + " = " + std::to_string(value));
    return false;
}

void NavAgent::SetSpeed(float v) {
    // Stated as what must hold and then negated, so NaN, which fails every such comparison, is
    // refused along with negatives and infinity.
    if (!(v >= 0.f && std::isfinite(v))) return void(Refuse("speed", v));
    m_Speed = v;
}
void NavAgent::SetAngularSpeed(float v) {
    if (!(v >= 0.f && std::isfinite(v))) return void(Refuse("angularSpeed", v));
    m_AngularSpeed = v;
}
void NavAgent::SetAcceleration(float v) {
    if (!(v >= 0.f && std::isfinite(v))) return void(Refuse("acceleration", v));
    m_Acceleration = v;
}
void NavAgent::SetStoppingDistance(float v) {
    if (!(v >= 0.f && std::isfinite(v))) return void(Refuse("stoppingDistance", v));
    m_StoppingDistance = v;
}
void NavAgent::SetBaseOffset(float v) {
    // Negative offsets are allowed and put the transform below the simulated point.
    if (!std::isfinite(v)) return void(Refuse("baseOffset", v));
    m_BaseOffset = v;
}
void NavAgent::SetRadius(float v) {
    // Strictly above zero, as for the height, while the speeds and distances may be 0. CheckConfig
    // keeps the same limits, so change both together.
    if (!(v > 0.f && std::isfinite(v))) return void(Refuse("radius", v));
    m_Radius = v;
}
void NavAgent::SetHeight(float v) {
    if (!(v > 0.f && std::isfinite(v))) return void(Refuse("height", v));
    m_Height = v;
}

void NavAgent::SetAreaMask(int mask) {
    m_AreaMask = mask;
    // A live agent has its own query filter in its slot, which must follow the member; without a
    // slot only the member changes.
    if (m_Slot >= 0) world().nav().m_Impl->agents[m_Slot]->filter.setIncludeFlags(MaskFlags(mask));
}

void NavAgent::SetUpdatePosition(bool on) {
    // Worked out before the flag changes, since it needs the old value; WritePose needs the new
    // one, or it would return at once.
    const bool jump = on && !m_UpdatePosition && m_Slot >= 0;
    m_UpdatePosition = on;
    // Back on: the transform jumps to where the simulation is.
    if (jump) WritePose();
}

void NavAgent::WritePose() {
    if (!m_UpdatePosition) return;
    transform().SetPosition(m_Position + Vec3(0, m_BaseOffset, 0));
    // Takes what the transform reports after the write, not the sum passed in.
    m_LastWritten = transform().position();
}

// Tries the spot on the mesh near where the agent fell, at the height it last walked, then the
// last walked point itself. Having fallen to (12, -40, 7) after walking at (10, 1, 7), it tries
// (12, 1, 7) first. If both fail, the transform and the count stay as they are.
void NavAgent::ReturnFromBelow() {
    const Vec3 fell = transform().position();
    const Vec3 walked = m_Position;
    if (!Warp(Vec3(fell.x, walked.y, fell.z)) && !Warp(walked)) return;
    // Written here as well as in Warp, because WritePose does nothing while m_UpdatePosition is
    // off, and the fallen transform has to come back regardless.
    transform().SetPosition(m_Position + Vec3(0, m_BaseOffset, 0));
    m_LastWritten = transform().position();
    ++m_Returns;
    log::Warning(world(), gameObject().GetPath() + ": fell below the level's floor; put back on the navigation mesh");
}

// Repeats the setters' limits because Reflect exposes the members directly, past the setters.
// Stops at the first bad value and names it in error.
bool NavAgent::CheckConfig(std::string& error) const {
    const auto bad = [&](const char* name, float v) {
        error = std::string(name) + " = " + std::to_string(v);
        return false;
    };
    if (!(m_Speed >= 0.f && std::isfinite(m_Speed))) return bad("speed", m_Speed);
    if (!(m_AngularSpeed >= 0.f && std::isfinite(m_AngularSpeed))) return bad("angularSpeed", m_AngularSpeed);
    if (!(m_Acceleration >= 0.f && std::isfinite(m_Acceleration))) return bad("acceleration", m_Acceleration);
    if (!(m_StoppingDistance >= 0.f && std::isfinite(m_StoppingDistance)))
        return bad("stoppingDistance", m_StoppingDistance);
    if (!std::isfinite(m_BaseOffset)) return bad("baseOffset", m_BaseOffset);
    if (!(m_Radius > 0.f && std::isfinite(m_Radius))) return bad("radius", m_Radius);
    if (!(m_Height > 0.f && std::isfinite(m_Height))) return bad("height", m_Height);
    const Vec3 p = transform().position();
    if (!Finite(p)) {
        error = "a position that is not a number";
        return false;
    }
    return true;
}

// A refused agent is logged and not added to the navigation world, so it gets no slot here.
void NavAgent::OnEnable() {
    std::string error;
    if (!CheckConfig(error)) {
        log::Error(world(), gameObject().GetPath() + ": navigation agent refused: " + error);
        return;
    }
    world().nav().AddAgent(*this);
}

void NavAgent::OnDisable() {
    // Removal needs the slot number, so it comes before m_Slot is cleared.
    if (m_Slot >= 0) world().nav().RemoveAgent(m_Slot);
    m_Slot = -1;
    m_OnMesh = false;
    m_PathPending = m_PathStale = m_HasPath = m_HasExternalVelocity = false;
    m_PathStatus = PathStatus::Invalid;
    m_LinkState = LinkState::None;
    m_Link = {};
    m_Velocity = m_DesiredVelocity = Vec3(0);
}

// True means that a path was asked for, not that one exists: m_PathPending is set and m_PathStatus
// is not touched here. Without a slot, or off the mesh, it returns false and keeps the old
// destination.
bool NavAgent::SetDestination(const Vec3& target) {
    if (!Finite(target)) {
        log::Error(world(),
                   gameObject().GetPath() + ": navigation agent refuses a destination that is not a number");
        return false;
    }
    if (m_Slot < 0 || !m_OnMesh) return false;
    m_Destination = target;
    m_PathPending = true;
    world().nav().RequestPath(m_Slot);
    return true;
}

void NavAgent::ResetPath() {
    m_PathPending = m_PathStale = m_HasPath = false;
    m_PathStatus = PathStatus::Invalid;
    if (m_Slot < 0) return;
    world().nav().DropPath(m_Slot);
    AgentSlot& s = *world().nav().m_Impl->agents[m_Slot];
    // Shrinks the corridor to the polygon the agent stands on, with its own position as the
    // target, so it keeps its place on the mesh but has nowhere to go.
    s.corridor.reset(s.corridor.getFirstPoly(), s.corridor.getPos());
}

void NavAgent::SetVelocity(const Vec3& v) {
    if (!Finite(v)) {
        log::Error(world(),
                   gameObject().GetPath() + ": navigation agent refuses a velocity that is not a number");
        return;
    }
    // Kept twice: m_Velocity shows the new value at once, and m_ExternalVelocity with its flag
    // marks it as set from outside.
    m_Velocity = m_ExternalVelocity = v;
    m_HasExternalVelocity = true;
}

// Moves the agent to the mesh near position and drops its path, link and velocity. On failure it
// returns before any of the resets below.
bool NavAgent::Warp(const Vec3& position) {
    if (!Finite(position)) {
        log::Error(world(), gameObject().GetPath() +
                                ": navigation agent refuses to warp to a point that is not a number");
        return false;
    }
    if (m_Slot < 0) return false;
    DetourWorld& m = *world().nav().m_Impl;
    if (!m.query) return false;
    AgentSlot& s = *m.agents[m_Slot];
    // position may refer into m_Link, as it does from LeaveOffMeshLink, so it must not be read
    // after m_Link is cleared below.
    if (!AgentMotion{m, s, *this}.Attach(position)) return false;
    // The place comes from the corridor after attaching, so m_Position is the point found on the
    // mesh and may differ from the one asked for.
    const Vec3 nearest = V(s.corridor.getPos());
    world().nav().DropPath(m_Slot);
    m_OnMesh = true;
    m_Position = nearest;
    m_PathPending = m_PathStale = m_HasPath = m_HasExternalVelocity = false;
    m_PathStatus = PathStatus::Invalid;
    m_LinkState = LinkState::None;
    m_Link = {};
    m_Velocity = m_DesiredVelocity = Vec3(0);
    m_SteeringTarget = nearest;
    WritePose();
    return true;
}

void NavAgent::CompleteOffMeshLink() {
    if (m_LinkState == LinkState::None) return;
    // The corridor already starts past the link; only the agent itself still stands on it.
    m_Position = m_Link.endPos;
    m_LinkState = LinkState::None;
    m_Link = {};
    WritePose();
}

void NavAgent::LeaveOffMeshLink() {
    if (m_LinkState == LinkState::None) return;
    // The corridor starts past the link; the agent is set down afresh where the link begins.
    Warp(m_Link.startPos);
}

// Sums the straight legs from the agent through the corridor's corners to the corridor's target.
// With no path it gives 0, so 0 alone does not prove arrival.
float NavAgent::remainingDistance() const {
    if (!m_HasPath || m_Slot < 0) return 0;
    DetourWorld& m = *world().nav().m_Impl;
    if (!m.query) return 0;
    AgentSlot& s = *m.agents[m_Slot];
    float distance = 0;
    Vec3 from = m_Position;
    // On a link the corridor begins past it, so the rest of the crossing is added first and the
    // count goes on from the link's end.
    if (m_LinkState != LinkState::None) {
        distance += glm::distance(m_Position, m_Link.endPos);
        from = m_Link.endPos;
    }
    int n = 0;
    // Fills buffers that belong to the navigation world, not the agent, so their earlier contents
    // are lost. At most kMaxCorners corners come back; a path with more is measured only that far.
    m.query->findStraightPath(s.corridor.getPos(), s.corridor.getTarget(), s.corridor.getPath(),
                              s.corridor.getPathCount(), m.straight.data(), m.straightFlags.data(),
                              m.straightRefs.data(), &n, Path::kMaxCorners, 0);
    for (int i = 0; i < n; ++i) {
        // Corners are packed as x, y, z. From (0, 0, 0), corners at (3, 0, 0) and (3, 0, 4) add 3
        // and then 4, giving 7.
        const Vec3 c = V(&m.straight[i * 3]);
        distance += glm::distance(from, c);
        from = c;
    }
    return distance;
}

bool NavAgent::CalculatePath(const Vec3& target, Path& path) const {
    // Cleared first, so an agent that is off the mesh leaves the caller an empty path, not an old
    // one.
    path.Clear();
    if (m_Slot < 0 || !m_OnMesh) return false;
    return world().nav().CalculatePath(m_Position, target, m_AreaMask, path);
}

void NavAgent::Reflect(Fields& f) {
    Behaviour::Reflect(f);
    f.Field("speed", m_Speed);
    f.Field("angularSpeed", m_AngularSpeed);
    f.Field("acceleration", m_Acceleration);
    f.Field("stoppingDistance", m_StoppingDistance);
    f.Field("baseOffset", m_BaseOffset);
    f.Field("radius", m_Radius);
    f.Field("height", m_Height);
    f.Field("areaMask", m_AreaMask);
    f.Field("autoBraking", m_AutoBraking);
    f.Field("autoTraverseOffMeshLink", m_AutoTraverseOffMeshLink);
    f.Field("updatePosition", m_UpdatePosition);
    f.Field("updateRotation", m_UpdateRotation);
}

void NavAgent::State(Fields& f) {
    Behaviour::State(f);
    f.Field("onNavMesh", m_OnMesh);
    f.Field("floorReturns", m_Returns);
}

} // namespace engine::nav
