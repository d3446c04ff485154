#include "engine/nav/NavWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/detail/NavDetail.h"

namespace engine::nav {

namespace {

// How far from a query point the mesh is looked for (half sizes, metres).
const Vec3 kQueryExtents(1.f, 2.f, 1.f);

Vec3 AgentExtents(const NavAgent& a) {
    const float r = std::max(2.f * a.radius(), 1.f);
    return Vec3(r, std::max(1.5f * a.height(), 1.f), r);
}

float DistXZ(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

} // namespace

const EnumInfo& DescribeEnum(PathStatus) {
    static const EnumInfo info("PathStatus", {{"Complete", int(PathStatus::Complete)},
                                              {"Partial", int(PathStatus::Partial)},
                                              {"Invalid", int(PathStatus::Invalid)}});
    return info;
}

float Path::Length() const {
    float length = 0;
    for (int i = 1; i < cornerCount; ++i)
        length += glm::distance(corners[i - 1], corners[i]);
    return length;
}

void BuildSettings::Reflect(Fields& f) {
    f.Field("cellSize", cellSize);
    f.Field("cellHeight", cellHeight);
    f.Field("agentRadius", agentRadius);
    f.Field("agentHeight", agentHeight);
    f.Field("agentMaxClimb", agentMaxClimb);
    f.Field("agentMaxSlope", agentMaxSlope);
    f.Field("minRegionArea", minRegionArea);
    f.Field("mergeRegionArea", mergeRegionArea);
    f.Field("maxEdgeLength", maxEdgeLength);
    f.Field("maxEdgeError", maxEdgeError);
    f.Field("detailSampleDistance", detailSampleDistance);
    f.Field("detailSampleMaxError", detailSampleMaxError);
    f.Field("linkRadius", linkRadius);
}

void BuildInput::AddBox(const Mat4& toWorld, const Vec3& center, const Vec3& size) {
    const int base = static_cast<int>(vertices.size());
    const Vec3 h = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        const Vec3 local = center + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        vertices.push_back(Vec3(toWorld * Vec4(local, 1.f)));
    }
    // Corner i has bit 0 = +x, bit 1 = +y, bit 2 = +z; faces wind counter-clockwise seen from outside.
    static const int kFaces[12][3] = {{2, 6, 7}, {2, 7, 3}, {0, 1, 5}, {0, 5, 4}, {0, 4, 6}, {0, 6, 2},
                                      {1, 3, 7}, {1, 7, 5}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
    for (const auto& t : kFaces)
        for (int k : t)
            triangles.push_back(base + k);
}

void BuildInput::AddTriangles(const Mat4& toWorld, std::span<const Vec3> verts, std::span<const int> tris) {
    const int base = static_cast<int>(vertices.size());
    for (const Vec3& v : verts)
        vertices.push_back(Vec3(toWorld * Vec4(v, 1.f)));
    for (int i : tris)
        triangles.push_back(base + i);
}

// --- the mesh -------------------------------------------------------------------------------

bool NavWorld::Impl::Adopt(std::vector<uint8_t> tile, std::vector<LinkRecord> newLinks, std::string& error) {
    std::unique_ptr<dtNavMesh, MeshDeleter> newMesh(dtAllocNavMesh());
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> newQuery(dtAllocNavMeshQuery());
    if (!newMesh || !newQuery) {
        error = "out of memory for the navigation mesh";
        return false;
    }
    // Flags 0: the bytes stay ours, the mesh does not free them.
    if (dtStatusFailed(newMesh->init(tile.data(), static_cast<int>(tile.size()), 0))) {
        error = "the navigation mesh tile was refused";
        return false;
    }
    if (dtStatusFailed(newQuery->init(newMesh.get(), kQueryNodes))) {
        error = "out of memory for navigation queries";
        return false;
    }
    query = std::move(newQuery);
    mesh = std::move(newMesh);
    data = std::move(tile); // a moved vector keeps its buffer, so the mesh's pointers stay good
    links = std::move(newLinks);
    return true;
}

NavWorld::NavWorld(World& world) : m_World(world), m_Impl(std::make_unique<Impl>()) {}

NavWorld::~NavWorld() {
    // Agents outlive nothing here, but may still be registered when the world tears down.
    for (auto& s : m_Impl->agents)
        if (s->agent) s->agent->m_Slot = -1;
}

bool NavWorld::hasMesh() const {
    return m_Impl->mesh != nullptr;
}
std::span<const uint8_t> NavWorld::meshData() const {
    return m_Impl->data;
}
int NavWorld::linkCount() const {
    return static_cast<int>(m_Impl->links.size());
}

void NavWorld::GatherSceneInput(BuildInput& out) const {
    std::vector<GameObject*> roots;
    m_World.GetRootObjects(roots);
    std::vector<NavStatic*> statics;
    std::vector<NavModifierVolume*> volumes;
    std::vector<NavLink*> links;
    for (GameObject* r : roots) {
        r->GetComponentsInChildren(statics);
        r->GetComponentsInChildren(volumes);
        r->GetComponentsInChildren(links);
    }
    std::string error;
    const auto add = [&](const auto* c) {
        if (!c->AppendTo(out, error)) log::Error(m_World, error);
    };
    for (NavStatic* s : statics)
        add(s);
    for (NavModifierVolume* v : volumes)
        add(v);
    for (NavLink* l : links)
        add(l);
}

bool NavWorld::Build(const BuildSettings& settings, std::string& error) {
    BuildInput input;
    GatherSceneInput(input);
    return Build(settings, input, error);
}

bool NavWorld::Build(const BuildSettings& settings, const BuildInput& input, std::string& error) {
    std::vector<uint8_t> tile;
    if (!BuildTile(settings, input, tile, error)) return false;
    std::vector<LinkRecord> links(input.links.size());
    for (size_t i = 0; i < links.size(); ++i) {
        const LinkDef& d = input.links[i];
        links[i] = {d.start, d.end,    d.bidirectional,
                    d.area,  d.object, d.object ? d.object->GetPath() : std::string()};
    }
    if (!m_Impl->Adopt(std::move(tile), std::move(links), error)) return false;
    m_Settings = settings;
    // A link whose ends miss the mesh is never used; say which, so the level can be fixed.
    const Vec3 ext(settings.linkRadius, settings.agentMaxClimb + settings.cellHeight, settings.linkRadius);
    m_Impl->filter.setIncludeFlags(0xffff);
    for (const LinkRecord& l : m_Impl->links)
        for (const Vec3* p : {&l.start, &l.end}) {
            dtPolyRef ref = 0;
            float nearest[3];
            m_Impl->query->findNearestPoly(F(*p), F(ext), &m_Impl->filter, &ref, nearest);
            if (!ref)
                log::Warning(m_World, "navigation link " +
                                          (l.objectPath.empty() ? std::string("(no object)") : l.objectPath) +
                                          ": an end lies off the mesh and the link is not used");
        }
    OnMeshChanged();
    return true;
}

void NavWorld::Clear() {
    m_Impl->query.reset();
    m_Impl->mesh.reset();
    m_Impl->data.clear();
    m_Impl->links.clear();
    OnMeshChanged();
}

// --- queries --------------------------------------------------------------------------------

bool NavWorld::SamplePosition(const Vec3& point, float maxDistance, int areaMask, NavHit& hit) {
    hit = {};
    Impl& m = *m_Impl;
    if (!m.query || !Finite(point) || !(maxDistance >= 0.f) || !std::isfinite(maxDistance)) return false;
    m.filter.setIncludeFlags(MaskFlags(areaMask));
    const Vec3 ext(maxDistance, maxDistance, maxDistance);
    dtPolyRef ref = 0;
    Vec3 nearest;
    m.query->findNearestPoly(F(point), F(ext), &m.filter, &ref, F(nearest));
    if (!ref) return false;
    const float d = glm::distance(point, nearest);
    if (d > maxDistance) return false;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    m.mesh->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
    hit = {nearest, d, poly->getArea(), true};
    return true;
}

bool NavWorld::CalculatePath(const Vec3& from, const Vec3& to, int areaMask, Path& path) {
    path.Clear();
    Impl& m = *m_Impl;
    if (!m.query || !Finite(from) || !Finite(to)) return false;
    m.filter.setIncludeFlags(MaskFlags(areaMask));
    dtPolyRef startRef = 0, endRef = 0;
    Vec3 startPos, endPos;
    m.query->findNearestPoly(F(from), F(kQueryExtents), &m.filter, &startRef, F(startPos));
    m.query->findNearestPoly(F(to), F(kQueryExtents), &m.filter, &endRef, F(endPos));
    if (!startRef || !endRef) return false;
    int npolys = 0;
    const dtStatus st = m.query->findPath(startRef, endRef, F(startPos), F(endPos), &m.filter, m.polys.data(),
                                          &npolys, kMaxPathPolys);
    if (dtStatusFailed(st) || npolys == 0) return false;
    bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || m.polys[npolys - 1] != endRef;
    Vec3 target = endPos;
    if (partial) m.query->closestPointOnPoly(m.polys[npolys - 1], F(endPos), F(target), nullptr);
    int ncorners = 0;
    const dtStatus ss = m.query->findStraightPath(F(startPos), F(target), m.polys.data(), npolys,
                                                  m.straight.data(), m.straightFlags.data(),
                                                  m.straightRefs.data(), &ncorners, Path::kMaxCorners, 0);
    if (dtStatusFailed(ss) || ncorners == 0) return false;
    partial = partial || dtStatusDetail(ss, DT_BUFFER_TOO_SMALL);
    path.cornerCount = ncorners;
    for (int i = 0; i < ncorners; ++i)
        path.corners[i] = V(&m.straight[i * 3]);
    path.status = partial ? PathStatus::Partial : PathStatus::Complete;
    return true;
}

bool SamplePosition(World& world, const Vec3& point, float maxDistance, int areaMask, NavHit& hit) {
    return world.nav().SamplePosition(point, maxDistance, areaMask, hit);
}

bool CalculatePath(World& world, const Vec3& from, const Vec3& to, int areaMask, Path& path) {
    return world.nav().CalculatePath(from, to, areaMask, path);
}

// --- agents ---------------------------------------------------------------------------------

namespace {

// Puts the agent on the mesh point nearest to feet; false (and off the mesh) when there is none.
bool Attach(NavWorld::Impl& m, AgentSlot& s, const Vec3& feet) {
    NavAgent& a = *s.agent;
    if (!m.query || !Finite(feet)) return false;
    dtPolyRef ref = 0;
    Vec3 nearest;
    m.query->findNearestPoly(F(feet), F(AgentExtents(a)), &s.filter, &ref, F(nearest));
    if (!ref) return false;
    s.corridor.reset(ref, F(nearest));
    return true;
}

void WriteTransform(NavAgent& a, const Vec3& position, float baseOffset) {
    Transform& t = a.transform();
    t.SetPosition(position + Vec3(0, baseOffset, 0));
}

} // namespace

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
    agent.m_OnMesh = Attach(m, s, feet);
    if (agent.m_OnMesh) {
        agent.m_Position = V(s.corridor.getPos());
        if (agent.m_UpdatePosition) WriteTransform(agent, agent.m_Position, agent.m_BaseOffset);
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
        a.m_OnMesh = Attach(m, s, a.m_Position);
        if (a.m_OnMesh) a.m_Position = V(s.corridor.getPos());
    }
}

void NavWorld::Update(float dt) {
    Impl& m = *m_Impl;
    for (size_t i = 0; i < m.agents.size(); ++i)
        if (m.agents[i]->agent) UpdateAgent(static_cast<int>(i), dt);
}

void NavWorld::UpdateAgent(int slot, float dt) {
    Impl& m = *m_Impl;
    AgentSlot& s = *m.agents[slot];
    NavAgent& a = *s.agent;
    if (!a.m_OnMesh || !m.query) {
        a.m_PathPending = false;
        return;
    }
    const Vec3 up(0, a.m_BaseOffset, 0);

    // Someone else moved the transform (a scripted crossing, a teleport): follow it.
    if (a.m_UpdatePosition) {
        const Vec3 tp = a.transform().position();
        const Vec3 d = tp - a.m_LastWritten;
        if (glm::dot(d, d) > 1e-8f) {
            const Vec3 feet = tp - up;
            if (!Finite(feet)) {
                log::Error(m_World, a.gameObject().GetPath() +
                                        ": navigation agent's position is not a number; left where it was");
                WriteTransform(a, a.m_Position, a.m_BaseOffset);
                a.m_LastWritten = a.transform().position();
                return;
            }
            if (a.m_LinkState != NavAgent::LinkState::None) {
                a.m_Position = feet;
            } else {
                s.corridor.movePosition(F(feet), m.query.get(), &s.filter);
                a.m_Position = V(s.corridor.getPos());
            }
            a.m_LastWritten = tp;
        }
    }

    if (a.m_PathPending) {
        a.m_PathPending = false;
        dtPolyRef endRef = 0;
        Vec3 endPos;
        m.query->findNearestPoly(F(a.m_Destination), F(AgentExtents(a)), &s.filter, &endRef, F(endPos));
        int npolys = 0;
        dtStatus st = DT_FAILURE;
        if (endRef && s.corridor.getFirstPoly())
            st = m.query->findPath(s.corridor.getFirstPoly(), endRef, s.corridor.getPos(), F(endPos),
                                   &s.filter, m.polys.data(), &npolys, kMaxPathPolys);
        if (dtStatusFailed(st) || npolys == 0) {
            a.m_HasPath = false;
            a.m_PathStatus = PathStatus::Invalid;
            s.corridor.reset(s.corridor.getFirstPoly(), s.corridor.getPos());
        } else {
            const bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || m.polys[npolys - 1] != endRef;
            Vec3 target = endPos;
            if (partial) m.query->closestPointOnPoly(m.polys[npolys - 1], F(endPos), F(target), nullptr);
            s.corridor.setCorridor(F(target), m.polys.data(), npolys);
            a.m_HasPath = true;
            a.m_PathEnd = target;
            a.m_PathStatus = partial ? PathStatus::Partial : PathStatus::Complete;
        }
        a.m_PathStale = false;
    }

    Vec3 velocity = a.m_Velocity;
    a.m_DesiredVelocity = Vec3(0);
    a.m_SteeringTarget = a.m_Position;

    if (a.m_LinkState == NavAgent::LinkState::Waiting) {
        a.m_Velocity = a.m_HasExternalVelocity ? a.m_ExternalVelocity : Vec3(0);
        a.m_HasExternalVelocity = false;
        a.m_SteeringTarget = a.m_Link.endPos;
        if (a.m_UpdatePosition) {
            WriteTransform(a, a.m_Position, a.m_BaseOffset);
            a.m_LastWritten = a.transform().position();
        }
        return;
    }
    if (a.m_LinkState == NavAgent::LinkState::Crossing) {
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
        if (a.m_UpdatePosition) {
            WriteTransform(a, a.m_Position, a.m_BaseOffset);
            a.m_LastWritten = a.transform().position();
        }
        return;
    }

    // Steering along the corridor.
    float corners[kAgentCorners * 3];
    unsigned char flags[kAgentCorners];
    dtPolyRef refs[kAgentCorners];
    int ncorners = 0;
    bool atEnd = false;
    if (a.m_HasPath && !a.m_PathStale) {
        ncorners = s.corridor.findCorners(corners, flags, refs, kAgentCorners, m.query.get(), &s.filter);
        if (ncorners > 0) {
            const Vec3 next = V(corners);
            a.m_SteeringTarget = next;
            const bool nextIsEnd = (flags[0] & DT_STRAIGHTPATH_END) != 0;
            // Remaining distance to the end when the end is among the corners found.
            float toEnd = -1;
            if (flags[ncorners - 1] & DT_STRAIGHTPATH_END) {
                toEnd = DistXZ(a.m_Position, next);
                for (int i = 1; i < ncorners; ++i)
                    toEnd += DistXZ(V(&corners[(i - 1) * 3]), V(&corners[i * 3]));
            }
            if (toEnd >= 0 && toEnd <= a.m_StoppingDistance) {
                atEnd = true;
            } else if (!a.m_Stopped) {
                Vec3 dir = next - a.m_Position;
                dir.y = 0;
                const float len = glm::length(dir);
                float wanted = a.m_Speed;
                if (a.m_AutoBraking && toEnd >= 0)
                    wanted =
                        std::min(wanted, std::sqrt(2.f * a.m_Acceleration * (toEnd - a.m_StoppingDistance)));
                if (len > 1e-5f) a.m_DesiredVelocity = dir * (wanted / len);
                // Never step past the end of the path.
                if (nextIsEnd && dt > 0 && wanted * dt > len) a.m_DesiredVelocity = dir / dt;
            }
        } else {
            atEnd = true;
        }
    }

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

    // Reaching the start of an off-mesh link this step: step onto it.
    if (ncorners > 0 && (flags[0] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) && !a.m_Stopped) {
        const float reach = std::max(glm::length(velocity) * dt, 0.1f);
        if (DistXZ(a.m_Position, V(corners)) <= reach) {
            dtPolyRef linkRefs[2];
            Vec3 start, end;
            if (s.corridor.moveOverOffmeshConnection(refs[0], linkRefs, F(start), F(end), m.query.get())) {
                const dtOffMeshConnection* con = m.mesh->getOffMeshConnectionByRef(refs[0]);
                a.m_Position = start;
                a.m_Link.startPos = start;
                a.m_Link.endPos = end;
                a.m_Link.owner = nullptr;
                if (con && con->userId < m.links.size()) a.m_Link.owner = m.links[con->userId].object;
                a.m_Link.valid = true;
                a.m_LinkState = a.m_AutoTraverseOffMeshLink ? NavAgent::LinkState::Crossing
                                                            : NavAgent::LinkState::Waiting;
                if (a.m_LinkState == NavAgent::LinkState::Waiting) a.m_Velocity = Vec3(0);
                a.m_SteeringTarget = end;
                if (a.m_UpdatePosition) {
                    WriteTransform(a, a.m_Position, a.m_BaseOffset);
                    a.m_LastWritten = a.transform().position();
                }
                return;
            }
        }
    }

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
    if (a.m_UpdatePosition) {
        WriteTransform(a, a.m_Position, a.m_BaseOffset);
        a.m_LastWritten = a.transform().position();
    }
}

} // namespace engine::nav
