#include "game/ui/Frontend.h"

#include <algorithm>

#include "engine/platform/Platform.h"
#include "game/round/GameplayDirector.h"
#include "game/ui/RoundViews.h"

namespace game {

// Room set aside to avoid early reallocation; these are not limits.
Frontend::Frontend() {
    m_Views.reserve(16);
    m_Opened.reserve(8);
    m_Behaviours.reserve(32);
}

void Frontend::Initialize(IScene* scene) {
    m_Scene = scene;
    m_Audio = GetComponent<engine::audio::AudioSource>();
    m_GameplayDirector = world().FindObjectOfType<GameplayDirector>(true);

    // Views before the heads-up display, and both before the controller that relies on them.
    m_Views.clear();
    GetComponentsInChildren<View>(m_Views, true);
    for (View* v : m_Views)
        v->Initialize(this, this);

    m_Behaviours.clear();
    GetComponentsInChildren<GUIBehaviour>(m_Behaviours, true);
    for (GUIBehaviour* b : m_Behaviours) {
        b->m_Frontend = this;
        b->OnInitialize();
        b->m_IsInitialized = true;
    }

    m_Opened.clear();
    if (View* v = m_DefaultView.Get()) {
        v->Show();
        m_Opened.push_back(v);
    }
    // After the default view, so a view the controller pushes at once (the rate-us question)
    // lies over it rather than being dropped from the stack under it.
    m_ScreenController = GetComponentInChildren<IScreenController>(true);
    if (m_ScreenController) m_ScreenController->Initialize(this);
}

IClosingView* Frontend::ShowRespawnBanner() {
    return Show<RespawnView>();
}

void Frontend::ShowTutorial(const TutorialData* data) {
    TutorialView* view = m_TutorialCard.Get();
    if (view && view->IsOpened()) {
        // The same card again (an empty one, mostly) would only restart its fade.
        if (view->Data() != data) view->SetData(data);
        return;
    }
    if (!data) return; // nothing shown yet, so nothing to empty
    view = Show<TutorialView>();
    m_TutorialCard = view;
    if (view) view->SetData(data);
}

void Frontend::ShowGameResult(bool isSuccess) {
    if (isSuccess)
        Show<GameFinishedView>();
    else
        Show<GameFailedView>();
}

// Empty lists count as ready, so a frontend without views or display pieces does not hold up
// activation.
bool Frontend::IsReadyForActivation() const {
    for (const GUIBehaviour* b : m_Behaviours)
        if (!b->IsInitialized()) return false;
    for (const View* v : m_Views)
        if (!v->IsInitialized()) return false;
    return true;
}

void Frontend::Deinitialize() {
    // Emptied first, so a view that reports a close while it is deinitialized finds no entry and
    // is ignored.
    m_Opened.clear();
    for (View* v : m_Views)
        v->Deinitialize();
    for (GUIBehaviour* b : m_Behaviours) {
        b->OnDeinitialize();
        b->m_IsInitialized = false;
    }
    if (m_ScreenController) m_ScreenController->Deinitialize();
}

// Compares the object's actual type, so asking for a base class does not find a derived view. With
// two views of one type the first found wins, and null means there is none.
View* Frontend::Find(const std::type_info& type) const {
    for (View* v : m_Views)
        if (typeid(*v) == type) return v;
    return nullptr;
}

void Frontend::ShowOnly(View* view) {
    // Each close takes its view out of the list through the callback.
    m_ClosingAll = true;
    while (!m_Opened.empty())
        m_Opened.back()->Close();
    m_ClosingAll = false;
    view->Show();
    m_Opened.push_back(view);
}

void Frontend::PushView(View* view) {
    // The views below stay open but are not drawn: a menu must not show through the one over it.
    // Pop shows the one below again.
    for (View* below : m_Opened)
        if (below != view) below->Hide();
    view->Show();
    m_Opened.insert(m_Opened.begin(), view);
}

void Frontend::Pop() {
    if (m_Opened.empty()) return;
    m_Opened.front()->Close(); // the one below shows again as it goes
}

void Frontend::CloseView(View* view) {
    // Accepts null, which Find returns for an unknown type, and ignores views that are not open.
    if (view && std::find(m_Opened.begin(), m_Opened.end(), view) != m_Opened.end()) view->Close();
}

void Frontend::CloseAllViews() {
    m_ClosingAll = true;
    while (!m_Opened.empty())
        m_Opened.back()->Close();
    m_ClosingAll = false;
}

void Frontend::ExitGame() {
    world().platform().Quit();
}

GameplayDirector* Frontend::GetGameplayDirector() const {
    return m_GameplayDirector.Get();
}

void Frontend::SetGameplayDirector(GameplayDirector* director) {
    m_GameplayDirector = director;
}

EControllerType Frontend::ControllerType() const {
    const GameplayDirector* d = m_GameplayDirector.Get();
    return d ? d->ControllerType() : EControllerType::Unknown;
}

bool Frontend::IsKeyboardAndMouse() const {
    if (ControllerType() == EControllerType::Gamepad) return false;
    const std::string& asked = world().platform().controller();
    // Asked for by name, or a window where nothing else was asked for; a screenshot is headless.
    return asked == "keyboard" || (!world().headless() && asked.empty());
}

void Frontend::OnViewClose(View* view) {
    auto it = std::find(m_Opened.begin(), m_Opened.end(), view);
    if (it == m_Opened.end()) return;
    const bool wasOnTop = it == m_Opened.begin();
    m_Opened.erase(it);
    // However the top view closes (back, a close button, its own choice), the one it hid shows.
    if (wasOnTop && !m_ClosingAll && !m_Opened.empty() && !m_Opened.front()->gameObject().activeSelf())
        m_Opened.front()->Show();
}

void Frontend::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("m_DefaultView", m_DefaultView);
}

void Frontend::State(engine::Fields& f) {
    BaseBehaviour::State(f);
    int views = static_cast<int>(m_Views.size()), opened = static_cast<int>(m_Opened.size());
    int behaviours = static_cast<int>(m_Behaviours.size());
    std::string top = m_Opened.empty() ? std::string() : std::string(m_Opened.front()->ViewName());
    f.Field("Views", views);
    f.Field("Opened", opened);
    f.Field("TopView", top);
    f.Field("Behaviours", behaviours);
}

} // namespace game
