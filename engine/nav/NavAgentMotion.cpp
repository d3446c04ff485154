// Agents on the mesh: joining and leaving the world, one frame of each agent in steps, and their
// paths for debug views.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/world/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/detail/NavDetail.h"

namespace engine::nav {

namespace {

// Height is left out, so a corner on a slope or step counts as reached once the agent is level
// with it on the ground plane.
float DistXZ(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

} // namespace

// Half extents of the box in which the nearest polygon is sought. Radius 0.5 and height 2 give 1 m
// to each side and 3 m up and down; the 1 m minimum keeps small agents from missing the ground.
Vec3 AgentExtents(const NavAgent& a) {
    const float r = std::max(2.f * a.radius(), 1.f);
    return Vec3(r, std::max(1.5f * a.height(), 1.f), r);
}

// Starts the corridor afresh at the nearest mesh point, so a path it held is gone. On failure the
// corridor keeps its old content, and the caller has to mark the agent as off the mesh.
bool AgentMotion::Attach(const Vec3& feet) {
    if (!m.query || !Finite(feet)) return false;
    dtPolyRef ref = 0;
    Vec3 nearest;
    m.query->findNearestPoly(F(feet), F(AgentExtents(a)), &s.filter, &ref, F(nearest));
    if (!ref) return false;
    s.corridor.reset(ref, F(nearest));
    return true;
}

// Takes over a move that something else made to the transform since the agent last wrote it. False
// means the position was unusable and the agent must not plan or move this frame.
bool AgentMotion::FollowTransform() {
    if (!a.m_UpdatePosition) return true;
    const Vec3 tp = a.transform().position();
    const Vec3 d = tp - a.m_LastWritten;
    // The limit is a squared distance, so moves up to 0.1 mm are ignored. A NaN fails this
    // comparison and goes on to the finite check below.
    if (glm::dot(d, d) <= 1e-8f) return true;
    const Vec3 feet = tp - Vec3(0, a.m_BaseOffset, 0);
    if (!Finite(feet)) {
        log::Error(a.world(), a.gameObject().GetPath() +
                                  ": navigation agent's position is not a number; left where it was");
        a.WritePose();
        return false;
    }
    // On a link the feet are off the polygons, so they are taken as they are; the corridor would
    // pull them back onto the mesh.
    if (a.m_LinkState != NavAgent::LinkState::None) {
        a.m_Position = feet;
    } else {
        s.corridor.movePosition(F(feet), m.query.get(), &s.filter);
        a.m_Position = V(s.corridor.getPos());
    }
    // Stores the transform's position rather than the one the mesh allowed; otherwise a transform
    // standing off the mesh would look like a new move again.
    a.m_LastWritten = tp;
    return true;
}

// Reads the destination at this moment, so the latest one set while waiting is the one searched.
// If either end has no polygon, the result is handed to FinishSearch at once and false tells
// PlanPaths to take the next agent.
bool AgentMotion::StartSearch(PathSearch& search) {
    dtNavMeshQuery& q = *m.agentQuery;
    search.endRef = 0;
    q.findNearestPoly(F(a.m_Destination), F(AgentExtents(a)), &s.filter, &search.endRef, F(search.endPos));
    const dtPolyRef startRef = s.corridor.getFirstPoly();
    dtStatus st = DT_FAILURE;
    if (search.endRef && startRef)
        st = q.initSlicedFindPath(startRef, search.endRef, s.corridor.getPos(), F(search.endPos), &s.filter);
    if (dtStatusFailed(st)) {
        FinishSearch(search, st, 0);
        return false;
    }
    // The search can last several frames while the agent walks on along its old corridor.
    // JoinTrail needs this copy, because the corridor drops polygons as the agent passes them.
    search.trailCount = std::min(s.corridor.getPathCount(), kSearchTrail);
    std::copy_n(s.corridor.getPath(), search.trailCount, search.trail.data());
    return true;
}

namespace {

// Joins a path searched from trail[0] to where the agent stands now, a few polygons along the
// trail: back along the trail to its start, then the path, with every out-and-back removed.
int JoinTrail(const PathSearch& search, dtPolyRef now, dtPolyRef* path, int n, int capacity) {
    if (n == 0 || path[0] == now) return n;
    int back = -1;
    for (int i = 0; i < search.trailCount && back < 0; ++i)
        if (search.trail[i] == now) back = i;
    // Tells FinishSearch that the trail offers no way back to the start of the path.
    if (back < 0) return -1;
    // Makes room for the way back before shifting; a path that would overflow the buffer loses its
    // far end.
    n = std::min(n, capacity - back);
    std::copy_backward(path, path + n, path + n + back);
    // With trail A B C, the agent on C and path A B C D, back is 2 and the joined path becomes C B
    // A B C D.
    for (int i = 0; i < back; ++i)
        path[i] = search.trail[back - i];
    n += back;
    for (int j = 1; j + 1 < n; ++j)
        if (path[j - 1] == path[j + 1]) {
            // Cuts the middle of X Y X. In C B A B C D this first leaves C B C D, then C D.
            std::copy(path + j + 1, path + n, path + j - 1);
            n -= 2;
            // A cut can bring two equal polygons together just before it, so the scan steps back
            // to look there again.
            j = std::max(0, j - 2);
        }
    return n;
}

} // namespace

// Turns the result in the shared polygon buffer into the agent's corridor and path state. Called
// both for finished searches and for those that could not start.
void AgentMotion::FinishSearch(const PathSearch& search, dtStatus st, int npolys) {
    dtPolyRef* polys = m.polys.data();
    // Has to be read before JoinTrail puts the agent's current polygon at the front.
    const bool moved = npolys > 0 && polys[0] != s.corridor.getFirstPoly();
    if (!dtStatusFailed(st)) {
        npolys = JoinTrail(search, s.corridor.getFirstPoly(), polys, npolys, kMaxPathPolys);
        if (npolys < 0) {
            // The agent left every polygon the search knows of (a teleport): search again from here.
            s.ticket = search.ticket;
            // The old path and the pending flag stay as they are, and the restored ticket keeps
            // the agent's place in the queue.
            return;
        }
    }
    Vec3 target;
    PathStatus status = PathEnd(*m.agentQuery, st, polys, npolys, search.endRef, search.endPos, target);
    if (status == PathStatus::Invalid) {
        a.m_HasPath = false;
        // Shrinks the corridor to the polygon underfoot, so the agent can still be moved on the
        // mesh without a path.
        s.corridor.reset(s.corridor.getFirstPoly(), s.corridor.getPos());
    } else {
        s.corridor.setCorridor(F(target), polys, npolys);
        // The join goes back to where the search began; a short local search cuts that corner.
        if (moved) s.corridor.optimizePathTopology(m.agentQuery.get(), &s.filter);
        a.m_HasPath = true;
        a.m_PathEnd = target;
    }
    a.m_PathStatus = status;
    a.m_PathStale = false;
    // A destination set while the search ran wants a search of its own, behind those already
    // waiting, so an agent that asks every frame cannot hold the others up; until then this path serves.
    a.m_PathPending = s.retarget;
    s.ticket = s.retarget ? m.nextTicket++ : 0;
    s.retarget = false;
}

// Handles the whole frame of an agent on a link; true tells Advance to skip steering and walking.
bool AgentMotion::CrossLink(float dt) {
    if (a.m_LinkState == NavAgent::LinkState::Waiting) {
        // While waiting, an outside velocity is reported for one frame but moves nothing here; the
        // position changes through the transform or CompleteOffMeshLink.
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
    // Snaps to the end instead of overshooting: at 3.5 m/s and 0.02 s a step is 0.07 m, so 0.05 m
    // left ends the crossing. Clearing m_Link also clears endPos, so it comes after the position
    // is set.
    if (step >= dist) {
        a.m_Position = a.m_Link.endPos;
        a.m_LinkState = NavAgent::LinkState::None;
        a.m_Link = {};
    } else if (dist > 0) {
        a.m_Position += to * (step / dist);
    }
    // Uses the direction from before the move, so the last, shorter step still reports full speed.
    a.m_Velocity = dist > 0 ? to * (a.m_Speed / dist) : Vec3(0);
    a.m_DesiredVelocity = a.m_Velocity;
    a.m_HasExternalVelocity = false;
    a.WritePose();
    return true;
}

// Sets the velocity but not the position; Move applies it. An outside velocity comes first and is
// used up in one frame, then braking, then acceleration towards the velocity SteerToCorner wants.
void AgentMotion::Steer(float dt, Corners& c) {
    a.m_DesiredVelocity = Vec3(0);
    a.m_SteeringTarget = a.m_Position;
    bool atEnd = false;
    if (a.m_HasPath && !a.m_PathStale) {
        // Corners practically under the agent are left out by findCorners, so none at all means
        // the end is reached.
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
        // At 3.5 m/s, acceleration 8 and 0.02 s the speed drops by 0.16 to 3.34. The comparison
        // also keeps a standing agent from dividing by zero.
        velocity = sp > drop ? velocity * ((sp - drop) / sp) : Vec3(0);
        if (atEnd) velocity = Vec3(0);
    } else {
        Vec3 dv = a.m_DesiredVelocity - velocity;
        const float dvLen = glm::length(dv);
        const float maxDv = a.m_Acceleration * dt;
        // Limits the change as a vector, so turning costs acceleration just as speeding up does.
        if (dvLen > maxDv) dv *= maxDv / dvLen;
        velocity += dv;
    }
    a.m_Velocity = velocity;
}

// Needs at least one corner. True means the agent is within its stopping distance, on which Steer
// halts it at once.
bool AgentMotion::SteerToCorner(float dt, const Corners& c) {
    const Vec3 next = V(c.points);
    a.m_SteeringTarget = next;
    const bool nextIsEnd = (c.flags[0] & DT_STRAIGHTPATH_END) != 0;
    // Remaining distance to the end when the end is among the corners found.
    float toEnd = -1;
    // If the end is not among the corners found, toEnd stays -1, and neither the stopping distance
    // nor auto braking applies yet.
    if (c.flags[c.count - 1] & DT_STRAIGHTPATH_END) {
        toEnd = DistXZ(a.m_Position, next);
        for (int i = 1; i < c.count; ++i)
            toEnd += DistXZ(V(&c.points[(i - 1) * 3]), V(&c.points[i * 3]));
    }
    if (toEnd >= 0 && toEnd <= a.m_StoppingDistance) return true;
    // Comes after the distance test, so a stopped agent already near enough still counts as
    // arrived; elsewhere it brakes gradually.
    if (a.m_Stopped) return false;
    Vec3 dir = next - a.m_Position;
    dir.y = 0;
    const float len = glm::length(dir);
    float wanted = a.m_Speed;
    // The speed from which the agent can still stop in the distance left. With acceleration 8,
    // 0.25 m allows 2 m/s and 1 m allows 4, above the default 3.5. The return above keeps the
    // root's argument positive.
    if (a.m_AutoBraking && toEnd >= 0)
        wanted = std::min(wanted, std::sqrt(2.f * a.m_Acceleration * (toEnd - a.m_StoppingDistance)));
    if (len > 1e-5f) a.m_DesiredVelocity = dir * (wanted / len);
    // Never step past the end of the path.
    if (nextIsEnd && dt > 0 && wanted * dt > len) a.m_DesiredVelocity = dir / dt;
    return false;
}

// Runs after Steer because it needs this frame's corners and velocity. The next corner must be a
// link's start within reach, and a stopped agent does not enter.
bool AgentMotion::EnterLink(float dt, const Corners& c) {
    if (c.count == 0 || !(c.flags[0] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) || a.m_Stopped) return false;
    // One frame's travel, so a fast agent cannot step over the start: 3.5 m/s at 0.05 s reaches
    // 0.175 m.
    const float reach = std::max(glm::length(a.m_Velocity) * dt, 0.1f);
    if (DistXZ(a.m_Position, V(c.points)) > reach) return false;
    dtPolyRef linkRefs[2];
    Vec3 start, end;
    // Moves the corridor on to the far side of the link and gives both ends in the direction of
    // travel. The agent's own position follows later.
    if (!s.corridor.moveOverOffmeshConnection(c.refs[0], linkRefs, F(start), F(end), m.query.get()))
        return false;
    const dtOffMeshConnection* con = m.mesh->getOffMeshConnectionByRef(c.refs[0]);
    a.m_Position = start;
    a.m_Link.startPos = start;
    a.m_Link.endPos = end;
    a.m_Link.owner = nullptr;
    // The user id is the link's index in the build input, as LinkArrays stored it.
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
        // Slides the move along the mesh surface, so the position is read back from the corridor
        // instead of using the wanted point.
        s.corridor.movePosition(F(wanted), m.query.get(), &s.filter);
        a.m_Position = V(s.corridor.getPos());
    }
    if (a.m_UpdateRotation && dt > 0) {
        const Vec2 flat(velocity.x, velocity.z);
        // Below 0.01 m/s the direction is too uncertain to turn to.
        if (glm::dot(flat, flat) > 1e-4f) {
            Transform& t = a.transform();
            const Vec3 fwd = t.forward();
            const float current = std::atan2(fwd.x, fwd.z);
            const float target = std::atan2(flat.x, flat.y);
            // Takes the short way round: from 170 to -170 degrees the difference of -340 becomes
            // 20. At 120 degrees per second and 0.02 s the agent turns 2.4 of them.
            float delta = std::remainder(target - current, 2.f * math::kPi);
            const float maxTurn = a.m_AngularSpeed * math::kDegToRad * dt;
            delta = std::clamp(delta, -maxTurn, maxTurn);
            // Sets a pure yaw, so pitch and roll on the transform are lost.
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

NavWorld::~NavWorld() {
    // Agents outlive nothing here, but may still be registered when the world tears down.
    for (auto& s : m_Impl->agents)
        if (s->agent) s->agent->m_Slot = -1;
}

int NavWorld::AddAgent(NavAgent& agent) {
    DetourWorld& m = *m_Impl;
    int slot;
    // Reused slots keep their corridor storage, and the indices held by other agents stay valid.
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
    s.index = slot;
    m.walk.Add(&s);
    // Must come before Attach, which looks for polygons through this filter.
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
    // Read after WritePose, so the agent's own placement is not taken for an outside move in the
    // next update.
    agent.m_LastWritten = agent.transform().position();
    return slot;
}

// An empty or unknown slot is ignored, so a second call cannot put the same slot on the free list
// twice.
void NavWorld::RemoveAgent(int slot) {
    DetourWorld& m = *m_Impl;
    if (slot < 0 || slot >= static_cast<int>(m.agents.size()) || !m.agents[slot]->agent) return;
    // Ends a running search first; PlanPaths uses the slot's agent when a search finishes.
    DropPath(slot);
    m.walk.Remove(m.agents[slot].get());
    m.agents[slot]->agent = nullptr;
    m.agents[slot]->moves = false;
    m.freeSlots.push_back(slot);
}

void NavWorld::OnMeshChanged() {
    ++m_MeshVersion;
    DetourWorld& m = *m_Impl;
    // The search ran on the old mesh; its agent keeps its place in the queue.
    if (m.search.slot >= 0) {
        m.agents[m.search.slot]->ticket = m.search.ticket;
        // The repeated search reads the current destination, so a second one for a later target is
        // not needed.
        m.agents[m.search.slot]->retarget = false;
        m.search.slot = -1;
    }
    for (auto& sp : m.agents) {
        AgentSlot& s = *sp;
        if (!s.agent) continue;
        NavAgent& a = *s.agent;
        a.m_MeshVersion = m_MeshVersion;
        // The old polygons are gone: the path no longer matches the ground, and links are gone too.
        if (a.m_HasPath) a.m_PathStale = true;
        a.m_LinkState = NavAgent::LinkState::None;
        a.m_Link = {};
        // Starts a new corridor at the old position. When there is no mesh nearby the agent is off
        // the mesh and Update leaves it out.
        a.m_OnMesh = AgentMotion{m, s, a}.Attach(a.m_Position);
        if (a.m_OnMesh) a.m_Position = V(s.corridor.getPos());
    }
}

// While the agent's own search runs, a new request is noted for afterwards. An agent already
// waiting keeps its ticket, so asking again does not cost it its place.
void NavWorld::RequestPath(int slot) {
    DetourWorld& m = *m_Impl;
    AgentSlot& s = *m.agents[slot];
    if (m.search.slot == slot)
        s.retarget = true;
    else if (s.ticket == 0)
        s.ticket = m.nextTicket++;
}

void NavWorld::DropPath(int slot) {
    DetourWorld& m = *m_Impl;
    AgentSlot& s = *m.agents[slot];
    s.ticket = 0;
    s.retarget = false;
    if (m.search.slot == slot) m.search.slot = -1;
}

int NavWorld::searchBudget() const {
    return m_Impl->searchBudget;
}

void NavWorld::SetSearchBudget(int stepsPerFrame) {
    // With a budget below 1 the loop in PlanPaths would not run, and paths would stay pending.
    if (stepsPerFrame < 1) {
        log::Error(m_World, "navigation: a search budget of " + std::to_string(stepsPerFrame) +
                                " steps per frame is refused; it stays " +
                                std::to_string(m_Impl->searchBudget));
        return;
    }
    m_Impl->searchBudget = stepsPerFrame;
}

// Searches run one at a time, oldest request first, until this frame's budget is spent; the one
// that does not finish goes on in the next frame.
void NavWorld::PlanPaths() {
    DetourWorld& m = *m_Impl;
    if (!m.agentQuery) return;
    PathSearch& search = m.search;
    int left = m.searchBudget;
    while (left > 0) {
        if (search.slot < 0) {
            int next = -1;
            for (size_t i = 0; i < m.agents.size(); ++i) {
                const AgentSlot& s = *m.agents[i];
                // The lowest ticket is the oldest request. Agents that sit out this frame are
                // passed over but keep theirs.
                if (s.moves && s.ticket && (next < 0 || s.ticket < m.agents[next]->ticket))
                    next = static_cast<int>(i);
            }
            if (next < 0) return;
            AgentSlot& s = *m.agents[next];
            search.slot = next;
            search.ticket = s.ticket;
            // Cleared before StartSearch, because a search that fails there may already be given a
            // new ticket by FinishSearch.
            s.ticket = 0;
            --left; // finding the ends costs about a step, and an empty search must still end
            if (!AgentMotion{m, s, *s.agent}.StartSearch(search)) {
                search.slot = -1;
                continue;
            }
        }
        const int slot = search.slot;
        AgentSlot& s = *m.agents[slot];
        int done = 0;
        // The start fee can use up the budget, so at least one step is granted. With a budget of
        // 1, left goes to 0 and then to -1, which ends the loop.
        const dtStatus st = m.agentQuery->updateSlicedFindPath(std::max(left, 1), &done);
        left -= done;
        // The slot stays set, so the next frame goes on with this search.
        if (dtStatusInProgress(st)) return;
        int npolys = 0;
        const dtStatus fin = m.agentQuery->finalizeSlicedFindPath(m.polys.data(), &npolys, kMaxPathPolys);
        search.slot = -1;
        AgentMotion{m, s, *s.agent}.FinishSearch(search, dtStatusFailed(st) ? st : fin, npolys);
    }
}

// Every agent's transform is read before any path is planned, and planning ends before anyone
// moves. The walk's first pass decides who takes part in the other two.
void NavWorld::Update(float dt) {
    DetourWorld& m = *m_Impl;
    const float floor = m_World.physics().floorHeight();
    // Pending paths are planned before anyone steers; an agent whose transform went bad sits out.
    m.walk.Walk([&](AgentSlot* s) {
        s->moves = false;
        NavAgent& a = *s->agent;
        if (m.query && a.transform().position().y < floor) a.ReturnFromBelow();
        if (!a.m_OnMesh || !m.query) {
            if (a.m_PathPending) DropPath(s->index);
            a.m_PathPending = false;
            return;
        }
        s->moves = AgentMotion{m, *s, a}.FollowTransform();
    });
    PlanPaths();
    m.walk.Walk([&](AgentSlot* s) {
        if (s->moves) AgentMotion{m, *s, *s->agent}.Advance(dt);
    });
}

// Appends point pairs for a line list: n corners add n segments, beginning at the agent. At most
// 32 corners are drawn for each path.
void NavWorld::DebugAgentPaths(std::vector<Vec3>& out) const {
    const dtNavMeshQuery* query = m_Impl->query.get();
    if (!query) return;
    float corners[3 * 32];
    unsigned char flags[32];
    dtPolyRef refs[32];
    for (const auto& slot : m_Impl->agents) {
        if (!slot || !slot->agent || !slot->agent->hasPath()) continue;
        const int n = slot->corridor.findCorners(corners, flags, refs, 32, const_cast<dtNavMeshQuery*>(query),
                                                 &slot->filter);
        Vec3 from(slot->corridor.getPos()[0], slot->corridor.getPos()[1], slot->corridor.getPos()[2]);
        for (int i = 0; i < n; ++i) {
            const Vec3 to(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
            out.push_back(from);
            out.push_back(to);
            from = to;
        }
    }
}

} // namespace engine::nav
