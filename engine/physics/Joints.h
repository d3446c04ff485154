#pragma once
// Joints between a Rigidbody on this object and a connected body (or the world when none).
// A joint whose force passes its break force breaks: it leaves the world at once and is
// destroyed at the end of the frame, so a Ref to it reads null from then on.
#include <cfloat>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine::physics {

class Rigidbody;

inline constexpr float kUnbreakable = FLT_MAX;

class Joint : public Behaviour {
public:
    ~Joint() override;
    bool Validate(std::string& problem) const override;

    Rigidbody* connectedBody() const { return m_ConnectedBody.Get(); }
    // Null ties the joint to the world at the connected anchor.
    void SetConnectedBody(Rigidbody* body);
    // Local to this object, metres.
    const Vec3& anchor() const { return m_Anchor; }
    void SetAnchor(const Vec3& anchor);
    // Local to the connected body (world space without one). Set from the current pose when
    // the joint joins the world while autoConfigureConnectedAnchor is on.
    const Vec3& connectedAnchor() const { return m_ConnectedAnchor; }
    void SetConnectedAnchor(const Vec3& anchor);
    bool autoConfigureConnectedAnchor() const { return m_AutoConfigure; }
    void SetAutoConfigureConnectedAnchor(bool on) { m_AutoConfigure = on; }
    // Newtons [> 0]; kUnbreakable (or infinity) never breaks.
    float breakForce() const { return m_BreakForce; }
    void SetBreakForce(float newtons);
    bool broken() const { return m_Broken; }
    bool inWorld() const { return m_Slot >= 0; }

    void Reflect(Fields& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Values changed: join again with them.
    void Rebuild();

    Ref<Rigidbody> m_ConnectedBody;
    Vec3 m_Anchor{0};
    Vec3 m_ConnectedAnchor{0};
    bool m_AutoConfigure = true;
    float m_BreakForce = kUnbreakable;

private:
    friend struct BulletWorld;
    int m_Slot = -1;
    bool m_Broken = false;
};

// Pulls the anchors together once they are farther apart than maxDistance (or nearer than
// minDistance), like a rope with a spring in it.
class SpringJoint : public Joint {
public:
    float spring() const { return m_Spring; } // newtons per metre [>= 0]
    void SetSpring(float spring);
    float damper() const { return m_Damper; } // newton seconds per metre [>= 0]
    void SetDamper(float damper);
    float minDistance() const { return m_MinDistance; } // metres [>= 0]
    float maxDistance() const { return m_MaxDistance; } // metres [>= minDistance]
    void SetMinDistance(float metres);
    void SetMaxDistance(float metres);
    void Reflect(Fields& f) override;

private:
    friend struct BulletWorld;
    float m_Spring = 10.f;
    float m_Damper = 0.2f;
    float m_MinDistance = 0.f;
    float m_MaxDistance = 0.f;
};

// A limited ball joint for ragdoll limbs: twist about axis, swing about the other two.
class CharacterJoint : public Joint {
public:
    // Local twist axis [non-zero].
    const Vec3& axis() const { return m_Axis; }
    void SetAxis(const Vec3& axis);
    // Degrees [0, 180].
    float swingLimit() const { return m_SwingLimit; }
    float twistLimit() const { return m_TwistLimit; }
    void SetSwingLimit(float degrees);
    void SetTwistLimit(float degrees);
    // Projection moves the limb back when it drifts farther than projectionDistance from its
    // anchor, so a strained joint never shows a gap.
    bool enableProjection() const { return m_EnableProjection; }
    void SetEnableProjection(bool on) { m_EnableProjection = on; }
    float projectionDistance() const { return m_ProjectionDistance; } // metres [>= 0]
    void Reflect(Fields& f) override;

private:
    friend struct BulletWorld;
    Vec3 m_Axis{1, 0, 0};
    float m_SwingLimit = 40.f;
    float m_TwistLimit = 45.f;
    bool m_EnableProjection = false;
    float m_ProjectionDistance = 0.1f;
};

} // namespace engine::physics
