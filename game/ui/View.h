#pragma once
// The base of every view: a whole panel the frontend opens and closes. A view is closed (its
// object inactive) from its initialization on, whatever the level data gives its object.
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "game/core/BaseBehaviour.h"

namespace game {

class Frontend;
class GameplayDirector;
class View;

// What a view asks of the frontend that opened it; the frontend implements it, so the views need
// not know the frontend's whole header.
class ViewHost {
public:
    virtual engine::audio::AudioSource* Audio() const = 0;
    virtual GameplayDirector* GetGameplayDirector() const = 0;
    // A view closed itself.
    virtual void OnViewClose(View* view) = 0;

protected:
    ~ViewHost() = default;
};

class View : public BaseBehaviour {
public:
    // The frontend as the views' owner and as their host: the same object.
    void Initialize(Frontend* frontend, ViewHost* host);
    void Deinitialize();
    void Show();
    void Close();
    // Stays open but is not drawn, under a view pushed over it; the next Show draws it again.
    void Hide();

    // Makes the clip the frontend's source's clip and starts it after delay audio samples.
    void AudioPlay(const engine::AssetRef<engine::audio::AudioClip>& clip, unsigned delay);
    void AudioPlayOneShot(const engine::AssetRef<engine::audio::AudioClip>& clip);
    void AudioStop();

    Frontend* GetFrontend() const { return m_Frontend; }
    ViewHost* Host() const { return m_Host; }
    bool IsOpened() const { return m_IsOpened; }
    bool IsInitialized() const { return m_IsInitialized; }
    // The name the trace and the logs give the view: its registered type, else its object.
    std::string_view ViewName() const;

    void State(engine::Fields& f) override;

protected:
    virtual void OnOpen() {}
    virtual void OnOpened() {}
    virtual void OnClose() {}
    virtual void OnInitialize() {}
    virtual void OnDeinitialize() {}

    engine::audio::AudioSource* Audio() const;

private:
    void TraceEvent(const char* event) const;

    Frontend* m_Frontend = nullptr;
    ViewHost* m_Host = nullptr;
    bool m_IsOpened = false;
    bool m_IsInitialized = false;
};

// Plain panels the frontend tells apart by type alone.
class DummyView final : public View {};
class MainMenuView final : public View {};
class GameFailedView final : public View {};
class GameFinishedView final : public View {};

} // namespace game
