/*
 * Builds small physics scenes and records what happens in them. Box and Ball create an object,
 * place it and give it a collider, and Frames then advances the world in fixed steps. PhysicsLog,
 * added to an object, turns callbacks into text lines that a test can count. ErrorCapture takes
 * over the log sink for as long as it lives.
 */
#pragma once
// Small worlds for the physics tests: objects with colliders in two lines, and a behaviour that
// writes down every physics callback it gets.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/world/World.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Queries.h"
#include "engine/physics/Rigidbody.h"

namespace test {

using engine::GameObject;
using engine::Vec3;
namespace physics = engine::physics;

// "enter:other" lines in callback order.
struct PhysicsLog : engine::Behaviour {
    std::vector<std::string> lines;
    // The name is copied into the line, so the log stays readable after the other object is
    // destroyed.
    void Note(const char* what, const physics::Collider& other) {
        lines.push_back(std::string(what) + ":" + other.gameObject().GetName());
    }
    void OnTriggerEnter(physics::Collider& o) override { Note("enter", o); }
    void OnTriggerStay(physics::Collider& o) override { Note("stay", o); }
    void OnTriggerExit(physics::Collider& o) override { Note("exit", o); }
    void OnCollisionEnter(const physics::Collision& c) override {
        Note("hit", *c.collider);
        // Kept by value for tests to look at after the frame; each new hit replaces it.
        lastCollision = c;
    }
    void OnCollisionExit(const physics::Collision& c) override { Note("unhit", *c.collider); }
    // Counts whole-line matches, so "enter:wall" does not count "enter:wall2".
    int Count(const std::string& line) const {
        int n = 0;
        for (const std::string& l : lines)
            n += l == line;
        return n;
    }
    physics::Collision lastCollision;
};

// The position is local when a parent is given and in world space otherwise; size is the full edge
// length, not half of it.
inline GameObject* Box(engine::World& w, const char* name, Vec3 pos, Vec3 size, bool trigger = false,
                       engine::Transform* parent = nullptr) {
    GameObject* go = w.CreateObject(name, parent);
    if (parent)
        go->transform().SetLocalPosition(pos);
    else
        go->transform().SetPosition(pos);
    auto* box = go->AddComponent<physics::BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return go;
}

inline GameObject* Ball(engine::World& w, const char* name, Vec3 pos, float radius, bool kinematic) {
    GameObject* go = w.CreateObject(name);
    go->transform().SetPosition(pos);
    auto* rb = go->AddComponent<physics::Rigidbody>();
    rb->SetKinematic(kinematic);
    go->AddComponent<physics::SphereCollider>()->SetRadius(radius);
    return go;
}

// Each frame is 0.02 s, so 50 of them make one second.
inline void Frames(engine::World& w, int n) {
    for (int i = 0; i < n; ++i)
        w.Frame(0.02f);
}

// Collects error lines while alive.
struct ErrorCapture {
    std::vector<std::string> errors;
    ErrorCapture() {
        engine::log::SetSink(
            [](void* self, std::string_view level, std::string_view text) {
                // The text is only a view, so it is copied.
                if (level == "error") static_cast<ErrorCapture*>(self)->errors.emplace_back(text);
            },
            this);
    }
    // The sink holds a bare pointer to this object and must not outlive it.
    ~ErrorCapture() { engine::log::SetSink(nullptr, nullptr); }
};

} // namespace test
