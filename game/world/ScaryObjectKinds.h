#pragma once
// The scares of the house: a two-part sound out of the dark, things that fall or are thrown, and a
// door that slams or swings open by itself.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/data/Asset.h"
#include "engine/routine/Routine.h"
#include "game/world/ScaryObject.h"

namespace engine::audio {
class AudioSource;
}

namespace game {
class InteractiveObject;

// Plays its sounds one after another, each once before any repeats, then waits its own reuse time.
// The manager's class reuse times and enemy conditions do not hold it back.
class SoundScaryObject : public ScaryObject {
public:
    // The second part starts MixAt of the way into the first.
    struct SoundData {
        engine::AssetRef<engine::audio::AudioClip> Primary;
        engine::AssetRef<engine::audio::AudioClip> Secondary;
        float MixAt = 1;
        void Reflect(engine::Fields& f);
    };

    SoundScaryObject();

    bool IsRunning() override { return IsRoutineRunning(m_Routine); }
    bool GetIsActivationReady() override;
    // Silences the source; a sound cut short leaves no reuse time to wait.
    void ForceStop();
    float ReactivationTime() const { return m_ReactivationTime; }
    // Indices into the sound list of the sounds not yet played, in list order.
    const std::vector<int>& Available() const { return m_Available; }
    // The index of the sound played last, -1 before the first.
    int LastPlayed() const { return m_LastPlayed; }

    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void OnInitialize() override;
    void OnActivate(engine::physics::Collider* shape) override;
    void OnDeactivate() override { ForceStop(); }
    void OnReset() override { ForceStop(); }
    void OnUpdate() override;

private:
    engine::Routine SoundRoutine();

    std::vector<SoundData> m_SoundData;
    bool m_RandomPick = false;
    FloatRange m_ReuseTime{0, 0};
    engine::Ref<engine::audio::AudioSource> m_Audio;
    std::vector<int> m_Available;
    engine::RoutineHandle m_Routine;
    float m_ReactivationTime = 0;
    int m_LastPlayed = -1;
};

// Drops hanging things and throws loose ones toward a point.
class PhysicalScaryObject : public ScaryObject {
public:
    struct ObjectData {
        engine::Ref<engine::GameObject> Object;
        engine::Ref<engine::GameObject> ForcePoint; // the push goes from the object toward it
        float Force = 0;                            // impulse strength
        void Reflect(engine::Fields& f);
    };

    bool IsRunning() override { return false; }
    const std::vector<ObjectData>& Data() const { return m_Data; }

    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void OnActivate(engine::physics::Collider* shape) override;

private:
    std::vector<ObjectData> m_Data;
};

enum class EOpenActionType { Any = 0, Open = 1, Close = 2 };
const engine::EnumInfo& DescribeEnum(EOpenActionType);

// Opens or closes a door or drawer by itself, or uses any other object as if remotely.
class InteractionScaryObject : public ScaryObject {
public:
    bool IsRunning() override { return false; }
    // An openable must be in the state the scare changes.
    bool GetIsActivationReady() override;

    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void OnActivate(engine::physics::Collider* shape) override;

private:
    engine::Ref<InteractiveObject> m_Interaction;
    EOpenActionType m_OpenType = EOpenActionType::Any;
};

} // namespace game
