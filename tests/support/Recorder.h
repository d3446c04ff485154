/*
 * Turns engine callbacks into "who.what" strings in a journal that several recorders can share, so
 * one list shows the order across objects until Take() drains it.
 */
#pragma once
// A behaviour that writes down every callback it receives, to pin the lifecycle order.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace test {

struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& who, const char* what) { lines.push_back(who + "." + what); }
    std::vector<std::string> Take() {
        // A moved-from vector's contents are unspecified, so clear() guarantees that the next
        // batch starts empty.
        auto out = std::move(lines);
        lines.clear();
        return out;
    }
};

class Recorder : public engine::Behaviour {
public:
    Recorder() = default;
    Recorder(Journal* j, bool frames) : journal(j), recordFrames(frames) {}

    // Not owned: it must outlive the recorder's last callback, OnDestroy included. Null records
    // nothing.
    Journal* journal = nullptr;
    std::string label;
    bool recordFrames = true;

    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void OnDisable() override { Add("OnDisable"); }
    void Start() override { Add("Start"); }
    void FixedUpdate() override {
        if (recordFrames) Add("FixedUpdate");
    }
    void Update() override {
        if (recordFrames) Add("Update");
    }
    void LateUpdate() override {
        if (recordFrames) Add("LateUpdate");
    }
    void OnDestroy() override { Add("OnDestroy"); }

private:
    void Add(const char* what) {
        // The name is resolved on each call, so a label set later affects only later lines: "A"
        // gives "A.Update".
        if (journal) journal->Add(label.empty() ? gameObject().GetName() : label, what);
    }
};

inline Recorder* AddRecorder(engine::GameObject& go, Journal& j, bool frames = true) {
    return go.AddComponent<Recorder>(&j, frames);
}

} // namespace test
