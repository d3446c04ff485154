#pragma once
// Engine-private: the Bullet side of PhysicsWorld. Only engine .cpp files include this.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

namespace engine {
class World;
}

namespace engine::physics {

class Rigidbody;
class Joint;

inline btVector3 ToBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 ToVec(const btVector3& v) {
    return Vec3(float(v.x()), float(v.y()), float(v.z()));
}
inline btQuaternion ToBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat ToQuat(const btQuaternion& q) {
    return Quat(float(q.w()), float(q.x()), float(q.y()), float(q.z()));
}

// A free slot of a table, or a new one at its end.
template <class Slot>
int AllocateSlot(std::vector<Slot>& slots, std::vector<int>& free) {
    if (!free.empty()) {
        const int i = free.back();
        free.pop_back();
        return i;
    }
    slots.emplace_back();
    return static_cast<int>(slots.size()) - 1;
}

// Routes Bullet's memory through a pool that keeps freed blocks; call before making Bullet objects.
void UseBulletBlockPool();

bool IsFinite(const Vec3& v);
bool IsFinite(const Quat& q);

enum class Mobility : int { Static = 0, Kinematic = 1, Dynamic = 2 };

// Packed into btCollisionObject::userIndex3 so the broadphase filter reads no tables.
// meetsStatic: a trigger whose layer pairs it with static geometry too.
inline int PackFilter(bool trigger, Mobility m, int attachedBody, bool meetsStatic = false) {
    return (trigger ? 1 : 0) | (static_cast<int>(m) << 1) | (meetsStatic ? 8 : 0) | ((attachedBody + 1) << 4);
}

struct ColliderSlot {
    Collider* collider = nullptr; // null: free
    ObjectId id;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionObject> object; // own object; null while a child of a body's compound
    int body = -1;                             // body whose compound holds this collider
    int attachedBody = -1;                     // body it moves with (compound child or trigger)
    int watch = -1;                            // record of its transform
    uint32_t generation = 0;                   // counts the colliders that left this slot
    bool trigger = false;
    bool character = false;
    bool isMesh = false;
    // Pose and scale last handed to Bullet, to spot moves.
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
};

struct BodySlot {
    Rigidbody* rb = nullptr; // null: free
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<int> children; // collider slots in compound child order
    std::vector<int> attached; // collider slots that move with it: its children and its triggers
    int watch = -1;            // record of its transform
    bool inBullet = false;
    bool pending = false;              // waits in pendingBodies to enter Bullet
    btVector3 velocityBefore{0, 0, 0}; // at the start of the step, for collision reports
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
};

struct JointSlot {
    Joint* joint = nullptr; // null: free
    bool spring = false;
    int bodyA = -1, bodyB = -1; // body slots; bodyB -1 means the world
    ObjectId connectedId;       // the connected Rigidbody, to rebuild when it returns
    std::unique_ptr<btTypedConstraint> constraint;
    btVector3 anchorA{0, 0, 0}; // in A's body frame
    btVector3 anchorB{0, 0, 0}; // in B's body frame, or world space
    bool ready = false;         // anchors computed and (for character joints) constraint in Bullet
};

// One touching pair, oriented as Bullet's manifold had it.
struct PairEntry {
    uint64_t key = 0;
    int a = -1, b = -1;
    bool trigger = false;
    const btPersistentManifold* manifold = nullptr;
    uint32_t generationA = 0, generationB = 0; // of the slots, when the pair was seen
};

// A transform that colliders or a body mirror: its changes reach the step through the world's
// moved list, so what does not move costs nothing per step.
struct WatchSlot {
    Transform* transform = nullptr; // null: free
    std::vector<int> colliders;     // collider slots on this transform
    int body = -1;                  // body slot on this transform
};

struct PhysicsEvent {
    enum class Kind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };
    Kind kind = Kind::TriggerEnter;
    int a = -1, b = -1;
    ObjectId idA, idB;
    Vec3 relativeVelocity{0};                       // b's minus a's
    ContactPoint contacts[Collision::kMaxContacts]; // as seen from a
    int contactCount = 0;
};

class OverlapFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Everything PhysicsWorld keeps behind its facade; not nested in it, so this header needs not the facade.
struct BulletWorld {
    explicit BulletWorld(World& world);
    ~BulletWorld();

    World& world;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> bt;
    OverlapFilter filter;
    btEmptyShape emptyShape;
    btVector3 gravity{0, -9.81f, 0};
    float lastDt = 0.02f;
    int restingLeavesTidied = 0; // size of Bullet's tree of resting shapes when last rebuilt
    // The static colliders' box, found again when one of them came, went or moved.
    bool staticBoundsStale = true;
    bool hasStaticBounds = false;
    Vec3 staticMin{0}, staticMax{0};
    float ownFloor = 0;
    bool hasOwnFloor = false;

    std::vector<ColliderSlot> colliders;
    std::vector<int> freeColliders;
    std::vector<BodySlot> bodies;
    std::vector<int> freeBodies;
    std::vector<JointSlot> joints;
    std::vector<int> freeJoints;
    std::vector<int> pendingBodies; // refreshed bodies waiting to enter Bullet
    std::vector<WatchSlot> watches;
    std::vector<int> freeWatches;

    struct IgnoredPair {
        ObjectId a, b;
    };
    std::vector<IgnoredPair> ignored;
    // Bullet objects that were told to skip each other, so neither keeps a stale pointer.
    std::vector<std::pair<btCollisionObject*, btCollisionObject*>> ignoredObjects;

    std::vector<PairEntry> current, previous;
    std::vector<PhysicsEvent> events;

    // Colliders.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void Reshape(Collider& c);
    bool BuildShape(ColliderSlot& s, const ShapeDesc& d, const Vec3& scale);
    btTransform ColliderPose(const Collider& c, const Vec3& scale) const;
    void MakeStandalone(int slot, int attachedBody);
    void RemoveFromBullet(int slot);
    btCollisionObject* BulletObjectOf(int slot) const;
    void ForgetCollider(Collider& c);
    void SetAttachedBody(int slot, int body);

    // Transforms that colliders and bodies mirror.
    int Watch(Transform& t);
    void ReleaseWatch(int watch);

    // Bodies.
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void RefreshBody(int slot); // flags, mass, gravity, shape; re-enters Bullet at AddPendingBodies
    static constexpr btScalar kContinuousCollisionMinMotion = 0.05f;
    static void SetContinuousCollision(btRigidBody& body, bool on);
    // Puts refreshed bodies back into Bullet; whatever steps or queries Bullet calls it first.
    void FlushBodies() {
        if (!pendingBodies.empty()) AddPendingBodies();
    }
    void AddPendingBodies();
    void AttachChild(int body, int collider);
    void DetachChildren(int body);
    void DropBodyObject(int body);
    Mobility MobilityOf(const BodySlot& b) const;

    // Joints.
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);
    void ReleaseJointsOf(int body);
    bool BuildJoint(int slot);
    void DestroyConstraint(JointSlot& js);
    void StepJoints(float dt);
    void CheckJoints();

    // Ignored pairs.
    void ApplyIgnores(int slot);
    void SetObjectsIgnore(btCollisionObject* a, btCollisionObject* b, bool ignore);
    void DropObjectIgnores(btCollisionObject* obj);

    // Stepping.
    void Sync();
    void SyncCollider(int slot);
    void SyncBody(int slot);
    void WriteBack();
    // Dynamic bodies below the floor go back to where they started.
    // Below this a body has fallen out of the level: the level's own floor, or a margin under its
    // static geometry; minus infinity when there is neither.
    float Floor();
    void CatchFallen();
    void FindStaticBounds();
    void CollectEvents();
    void TidyBroadphase();

    // Queries.
    int SlotOf(const btCollisionObject* obj, int childIndex) const;
    bool SlotAccepts(int slot, uint32_t mask, bool triggers) const;
    bool ObjectAccepts(const btCollisionObject* obj, uint32_t mask, bool triggers) const;

    static BulletWorld& Of(World& w);
};

Rigidbody* FindAttachedBody(const Collider& c);
void RefusePhysics(const GameObject& go, const char* component, const std::string& why);

} // namespace engine::physics
