#pragma once

namespace game {
// The scene root, the top-level participants it drives, and the gameplay objects of a level.

class IRound;

class IScene {
public:
    virtual ~IScene() = default;
    // True when the scene may be started.
    virtual bool IsReady() const = 0;
    virtual void Initialize() = 0;
    virtual void Start() = 0;
};

// A scene root is also a behaviour, whose engine Start() is a different thing: roots implement
// StartRoot() and get IScene::Start() from here.
class SceneRoot : public IScene {
public:
    void Start() final { StartRoot(); }

protected:
    virtual void StartRoot() = 0;
};

class ISceneObject {
public:
    virtual ~ISceneObject() = default;
    virtual void Initialize(IScene* scene) = 0;
    virtual void Start(IScene* scene) = 0;
    virtual bool IsReadyForActivation() const = 0;
};

class IGameplayObject {
public:
    virtual ~IGameplayObject() = default;
    virtual bool IsInitialized() const = 0;
    virtual IRound* Round() const = 0;
    virtual void Initialize(IRound* director) = 0;
    virtual void Deinitialize() = 0;
    virtual void Reset() = 0;
};

} // namespace game
