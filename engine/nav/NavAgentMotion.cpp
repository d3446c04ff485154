// Agents on the mesh: joining and leaving the world, and one frame of each agent in steps.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/detail/NavDetail.h"

namespace engine::nav {

namespace {

float DistXZ(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

} // namespace

Vec3 AgentExtents(const NavAgent& a) {
    const float r = std::max(2.f * a.radius(), 1.f);
    return Vec3(r, std::max(1.5f * a.height(), 1.f), r);
}

bool AgentMotion::Attach(const Vec3& feet) {
    if (!m.query || !Finite(feet)) return false;
    dtPolyRef ref = 0;
    Vec3 nearest;
    m.query->findNearestPoly(F(feet), F(AgentExtents(a)), &s.filter, &ref, F(nearest));
    if (!ref) return false;
    s.corridor.reset(ref, F(nearest));
    return true;
}

bool AgentMotion::FollowTransform() {
    if (!a.m_UpdatePosition) return true;
    const Vec3 tp = a.transform().position();
    const Vec3 d = tp - a.m_LastWritten;
    if (glm::dot(d, d) <= 1e-8f) return true;
    const Vec3 feet = tp - Vec3(0, a.m_BaseOffset, 0);
    if (!Finite(feet)) {
        log::Error(a.gameObject().GetPath() +
                   ": navigation agent's position is not a number; left where it was");
        a.WritePose();
        return false;
    }
    if (a.m_LinkState != NavAgent::LinkState::None) {
        a.m_Position = feet;
    } else {
        s.corridor.movePosition(F(feet), m.query.get(), &s.filter);
        a.m_Position = V(s.corridor.getPos());
    }
    a.m_LastWritten = tp;
    return true;
}

void AgentMotion::PlanPending() {
    a.m_PathPending = false;
    dtPolyRef endRef = 0;
    Vec3 endPos;
    m.query->findNearestPoly(F(a.m_Destination), F(AgentExtents(a)), &s.filter, &endRef, F(endPos));
    int npolys = 0;
    dtStatus st = DT_FAILURE;
    if (endRef && s.corridor.getFirstPoly())
        st = m.query->findPath(s.corridor.getFirstPoly(), endRef, s.corridor.getPos(), F(endPos), &s.filter,
                               m.polys.data(), &npolys, kMaxPathPolys);
    Vec3 target;
    const PathStatus status = PathEnd(*m.query, st, m.polys.data(), npolys, endRef, endPos, target);
    if (status == PathStatus::Invalid) {
        a.m_HasPath = false;
        s.corridor.reset(s.corridor.getFirstPoly(), s.corridor.getPos());
    } else {
        s.corridor.setCorridor(F(target), m.polys.data(), npolys);
        a.m_HasPath = true;
        a.m_PathEnd = target;
    }
    a.m_PathStatus = status;
    a.m_PathStale = false;
}

bool AgentMotion::CrossLink(float dt) {
    if (a.m_LinkState == NavAgent::LinkState::Waiting) {
        a.m_Velocity = a.m_HasExternalVelocity ? a.m_ExternalVelocity : Vec3(0);
        a.m_HasExternalVelocity = false;
        a.m_DesiredVelocity = Vec3(0);
        a.m_SteeringTarget = a.m_Link.endPos;
        a.WritePose();
        return true;
    }
    if (a.m_LinkState != NavAgent::LinkState::Crossing) return false;
    const Vec3 to = a.m_Link.endPos - a.m_Position;
    const float dist = glm::length(to);
    const float step = a.m_Speed * dt;
    a.m_SteeringTarget = a.m_Link.endPos;
    if (step >= dist) {
        a.m_Position = a.m_Link.endPos;
        a.m_LinkState = NavAgent::LinkState::None;
        a.m_Link = {};
    } else if (dist > 0) {
        a.m_Position += to * (step / dist);
    }
    a.m_Velocity = dist > 0 ? to * (a.m_Speed / dist) : Vec3(0);
    a.m_DesiredVelocity = a.m_Velocity;
    a.m_HasExternalVelocity = false;
    a.WritePose();
    return true;
}

void AgentMotion::Steer(float dt, Corners& c) {
    a.m_DesiredVelocity = Vec3(0);
    a.m_SteeringTarget = a.m_Position;
    bool atEnd = false;
    if (a.m_HasPath && !a.m_PathStale) {
        c.count = s.corridor.findCorners(c.points, c.flags, c.refs, kAgentCorners, m.query.get(), &s.filter);
        if (c.count > 0)
            atEnd = SteerToCorner(dt, c);
        else
            atEnd = true;
    }

    Vec3 velocity = a.m_Velocity;
    if (a.m_HasExternalVelocity) {
        velocity = a.m_ExternalVelocity;
        a.m_HasExternalVelocity = false;
    } else if (atEnd || a.m_Stopped || !a.m_HasPath || a.m_PathStale) {
        // Arrived or held: brake with the agent's acceleration.
        const float sp = glm::length(velocity);
        const float drop = a.m_Acceleration * dt;
        velocity = sp > drop ? velocity * ((sp - drop) / sp) : Vec3(0);
        if (atEnd) velocity = Vec3(0);
    } else {
        Vec3 dv = a.m_DesiredVelocity - velocity;
        const float dvLen = glm::length(dv);
        const float maxDv = a.m_Acceleration * dt;
        if (dvLen > maxDv) dv *= maxDv / dvLen;
        velocity += dv;
    }
    a.m_Velocity = velocity;
}

bool AgentMotion::SteerToCorner(float dt, const Corners& c) {
    const Vec3 next = V(c.points);
    a.m_SteeringTarget = next;
    const bool nextIsEnd = (c.flags[0] & DT_STRAIGHTPATH_END) != 0;
    // Remaining distance to the end when the end is among the corners found.
    float toEnd = -1;
    if (c.flags[c.count - 1] & DT_STRAIGHTPATH_END) {
        toEnd = DistXZ(a.m_Position, next);
        for (int i = 1; i < c.count; ++i)
            toEnd += DistXZ(V(&c.points[(i - 1) * 3]), V(&c.points[i * 3]));
    }
    if (toEnd >= 0 && toEnd <= a.m_StoppingDistance) return true;
    if (a.m_Stopped) return false;
    Vec3 dir = next - a.m_Position;
    dir.y = 0;
    const float len = glm::length(dir);
    float wanted = a.m_Speed;
    if (a.m_AutoBraking && toEnd >= 0)
        wanted = std::min(wanted, std::sqrt(2.f * a.m_Acceleration * (toEnd - a.m_StoppingDistance)));
    if (len > 1e-5f) a.m_DesiredVelocity = dir * (wanted / len);
    // Never step past the end of the path.
    if (nextIsEnd && dt > 0 && wanted * dt > len) a.m_DesiredVelocity = dir / dt;
    return false;
}

bool AgentMotion::EnterLink(float dt, const Corners& c) {
    if (c.count == 0 || !(c.flags[0] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) || a.m_Stopped) return false;
    const float reach = std::max(glm::length(a.m_Velocity) * dt, 0.1f);
    if (DistXZ(a.m_Position, V(c.points)) > reach) return false;
    dtPolyRef linkRefs[2];
    Vec3 start, end;
    if (!s.corridor.moveOverOffmeshConnection(c.refs[0], linkRefs, F(start), F(end), m.query.get()))
        return false;
    const dtOffMeshConnection* con = m.mesh->getOffMeshConnectionByRef(c.refs[0]);
    a.m_Position = start;
    a.m_Link.startPos = start;
    a.m_Link.endPos = end;
    a.m_Link.owner = nullptr;
    if (con && con->userId < m.links.size()) a.m_Link.owner = m.links[con->userId].object;
    a.m_Link.valid = true;
    a.m_LinkState =
        a.m_AutoTraverseOffMeshLink ? NavAgent::LinkState::Crossing : NavAgent::LinkState::Waiting;
    if (a.m_LinkState == NavAgent::LinkState::Waiting) a.m_Velocity = Vec3(0);
    a.m_SteeringTarget = end;
    a.WritePose();
    return true;
}

void AgentMotion::Move(float dt) {
    const Vec3 velocity = a.m_Velocity;
    if (dt > 0 && glm::dot(velocity, velocity) > 0) {
        const Vec3 wanted = a.m_Position + velocity * dt;
        s.corridor.movePosition(F(wanted), m.query.get(), &s.filter);
        a.m_Position = V(s.corridor.getPos());
    }
    if (a.m_UpdateRotation && dt > 0) {
        const Vec2 flat(velocity.x, velocity.z);
        if (glm::dot(flat, flat) > 1e-4f) {
            Transform& t = a.transform();
            const Vec3 fwd = t.forward();
            const float current = std::atan2(fwd.x, fwd.z);
            const float target = std::atan2(flat.x, flat.y);
            float delta = std::remainder(target - current, 2.f * math::kPi);
            const float maxTurn = a.m_AngularSpeed * math::kDegToRad * dt;
            delta = std::clamp(delta, -maxTurn, maxTurn);
            t.SetRotation(glm::angleAxis(current + delta, Vec3(0, 1, 0)));
        }
    }
    a.WritePose();
}

void AgentMotion::Advance(float dt) {
    if (CrossLink(dt)) return;
    Corners c;
    Steer(dt, c);
    if (EnterLink(dt, c)) return;
    Move(dt);
}

// --- the world's side -----------------------------------------------------------------------

int NavWorld::AddAgent(NavAgent& agent) {
    Impl& m = *m_Impl;
    int slot;
    if (!m.freeSlots.empty()) {
        slot = m.freeSlots.back();
        m.freeSlots.pop_back();
    } else {
        slot = static_cast<int>(m.agents.size());
        auto s = std::make_unique<AgentSlot>();
        s->corridor.init(kMaxPathPolys);
        m.agents.push_back(std::move(s));
    }
    AgentSlot& s = *m.agents[slot];
    s.agent = &agent;
    s.filter.setIncludeFlags(MaskFlags(agent.m_AreaMask));
    agent.m_Slot = slot;
    agent.m_MeshVersion = m_MeshVersion;
    const Vec3 feet = agent.transform().position() - Vec3(0, agent.m_BaseOffset, 0);
    agent.m_Position = feet;
    agent.m_OnMesh = AgentMotion{m, s, agent}.Attach(feet);
    if (agent.m_OnMesh) {
        agent.m_Position = V(s.corridor.getPos());
        agent.WritePose();
    }
    agent.m_LastWritten = agent.transform().position();
    return slot;
}

void NavWorld::RemoveAgent(int slot) {
    Impl& m = *m_Impl;
    if (slot < 0 || slot >= static_cast<int>(m.agents.size()) || !m.agents[slot]->agent) return;
    m.agents[slot]->agent = nullptr;
    m.freeSlots.push_back(slot);
}

void NavWorld::OnMeshChanged() {
    ++m_MeshVersion;
    Impl& m = *m_Impl;
    for (auto& sp : m.agents) {
        AgentSlot& s = *sp;
        if (!s.agent) continue;
        NavAgent& a = *s.agent;
        a.m_MeshVersion = m_MeshVersion;
        // The old polygons are gone: the path no longer matches the ground, and links are gone too.
        if (a.m_HasPath) a.m_PathStale = true;
        a.m_LinkState = NavAgent::LinkState::None;
        a.m_Link = {};
        a.m_OnMesh = AgentMotion{m, s, a}.Attach(a.m_Position);
        if (a.m_OnMesh) a.m_Position = V(s.corridor.getPos());
    }
}

void NavWorld::Update(float dt) {
    Impl& m = *m_Impl;
    // Pending paths are planned before anyone steers; an agent whose transform went bad sits out.
    for (auto& sp : m.agents) {
        AgentSlot& s = *sp;
        s.moves = false;
        if (!s.agent) continue;
        NavAgent& a = *s.agent;
        if (!a.m_OnMesh || !m.query) {
            a.m_PathPending = false;
            continue;
        }
        AgentMotion motion{m, s, a};
        s.moves = motion.FollowTransform();
        if (s.moves && a.m_PathPending) motion.PlanPending();
    }
    for (auto& sp : m.agents)
        if (sp->moves) AgentMotion{m, *sp, *sp->agent}.Advance(dt);
}

} // namespace engine::nav
