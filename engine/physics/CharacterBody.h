#pragma once
// The player's upright capsule. It moves only when asked (Move), slides along walls, climbs
// steps up to stepOffset and slopes up to slopeLimit, and reports every shape it touches.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace engine::physics {

enum CharacterFlags : unsigned {
    kCharacterNone = 0,
    kCharacterSides = 1,
    kCharacterAbove = 2,
    kCharacterBelow = 4,
};

// One shape touched during a Move.
struct CharacterHit {
    Collider* collider = nullptr; // valid during the callback only
    Vec3 point{0};
    Vec3 normal{0};        // surface normal at the point, world space
    Vec3 moveDirection{0}; // unit direction of the part of the move that met the shape
    float moveLength = 0;  // metres of the whole move
    GameObject& gameObject() const { return collider->gameObject(); }
    const std::string& tag() const { return collider->gameObject().tag(); }
};

// Behaviours on the character's object that implement this hear of every touched shape, in the
// order they were met, after the move is complete.
class CharacterHitReceiver {
public:
    virtual void OnCharacterHit(const CharacterHit& hit) = 0;

protected:
    ~CharacterHitReceiver() = default;
};

class CharacterBody : public Collider {
public:
    float radius() const { return m_Radius; } // metres [> 0]
    float height() const { return m_Height; } // metres, caps included [>= 0]
    void SetRadius(float radius);
    // Takes effect at once and keeps the capsule where it is in every trigger it touches.
    void SetHeight(float height);
    float slopeLimit() const { return m_SlopeLimit; } // degrees [0, 90]
    void SetSlopeLimit(float degrees);
    float stepOffset() const { return m_StepOffset; } // metres [>= 0]
    void SetStepOffset(float metres);
    float skinWidth() const { return m_SkinWidth; } // metres kept free from walls [> 0]

    // Moves by motion metres (world space), sliding and stepping; returns CharacterFlags of
    // where it was blocked.
    unsigned Move(const Vec3& motion);
    // Moves at speed metres per second horizontally for this frame, with gravity; true when grounded.
    bool SimpleMove(const Vec3& speed);

    bool isGrounded() const { return (m_Flags & kCharacterBelow) != 0; }
    unsigned collisionFlags() const { return m_Flags; }
    // Metres per second of the last move.
    const Vec3& velocity() const { return m_Velocity; }

    void Reflect(Fields& f) override;
    void State(Fields& f) override;
    bool Describe(ShapeDesc& out, std::string& why) const override;

private:
    void ReportHits(const CharacterHit* hits, int count);

    float m_Radius = 0.5f;
    float m_Height = 2.f;
    float m_SlopeLimit = 45.f;
    float m_StepOffset = 0.3f;
    float m_SkinWidth = 0.02f;
    unsigned m_Flags = 0;
    Vec3 m_Velocity{0};
    float m_FallSpeed = 0;
};

} // namespace engine::physics
