/*
 * Implements the life cycle shared by the views, calling the subclass hooks at fixed points around
 * activating the object. Initialize comes first and supplies the host, through which sound is
 * played and closing is reported. Show and Close then switch the opened flag, while Hide leaves it
 * alone.
 */
#include "game/ui/View.h"

#include <string>

#include "engine/data/ComponentRegistry.h"
#include "engine/trace/Trace.h"

namespace game {

namespace {
// Delays come in audio samples at the mixer's rate.
constexpr float kSamplesPerSecond = 44100.f;
} // namespace

void View::Initialize(Frontend* frontend, ViewHost* host) {
    m_Frontend = frontend;
    m_Host = host;
    // The object is inactive before OnInitialize runs, so element lookups there must include
    // inactive objects, as FindElement does.
    SetActive(false);
    OnInitialize();
    m_IsInitialized = true;
}

void View::Deinitialize() {
    OnDeinitialize();
    m_IsInitialized = false;
    m_Frontend = nullptr;
    m_Host = nullptr;
}

void View::Show() {
    // OnOpen runs while the object is still inactive, so a view can prepare its content before it
    // is drawn; OnOpened runs once it is active and IsOpened is true.
    OnOpen();
    SetActive(true);
    m_IsOpened = true;
    OnOpened();
    TraceEvent("opened");
}

void View::Hide() {
    if (!gameObject().activeSelf()) return;
    SetActive(false);
    TraceEvent("hidden");
}

void View::Close() {
    OnClose();
    SetActive(false);
    const bool wasOpened = m_IsOpened;
    m_IsOpened = false;
    if (wasOpened) TraceEvent("closed");
    // The host is told last, when IsOpened is already false. This also happens for a view that was
    // not open; only the trace line is skipped then.
    if (m_Host) m_Host->OnViewClose(this);
}

engine::audio::AudioSource* View::Audio() const {
    return m_Host ? m_Host->Audio() : nullptr;
}

void View::AudioPlay(const engine::AssetRef<engine::audio::AudioClip>& clip, unsigned delay) {
    engine::audio::AudioSource* source = Audio();
    if (!clip || !source) return;
    source->SetClip(clip);
    // A delay of 22050 samples becomes 0.5 seconds.
    if (delay == 0)
        source->Play();
    else
        source->PlayDelayed(static_cast<float>(delay) / kSamplesPerSecond);
}

void View::AudioPlayOneShot(const engine::AssetRef<engine::audio::AudioClip>& clip) {
    engine::audio::AudioSource* source = Audio();
    if (clip && source) source->PlayOneShot(clip);
}

void View::AudioStop() {
    if (engine::audio::AudioSource* source = Audio()) source->Stop();
}

std::string_view View::ViewName() const {
    if (const engine::ComponentType* type = GetType()) return type->name;
    return gameObject().GetName();
}

void View::TraceEvent(const char* event) const {
    engine::Trace* t = world().trace();
    if (!t) return;
    std::string body = "\"event\":\"";
    body += event;
    body += "\",\"view\":";
    body += engine::Trace::Quote(ViewName());
    body += ",\"object\":";
    body += engine::Trace::Quote(gameObject().GetName());
    t->Line("ui", body);
}

void View::State(engine::Fields& f) {
    BaseBehaviour::State(f);
    f.Field("IsOpened", m_IsOpened);
    f.Field("IsInitialized", m_IsInitialized);
}

} // namespace game
