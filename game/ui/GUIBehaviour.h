#pragma once
// The base of every piece of the heads-up display: shown and hidden by the screen controller,
// outside the view stack.
#include "game/core/BaseBehaviour.h"

namespace game {

class Frontend;

class GUIBehaviour : public BaseBehaviour {
public:
    void Show();
    void Hide();
    void Initialize(Frontend* frontend);
    void Deinitialize();

    bool IsInitialized() const { return m_IsInitialized; }
    Frontend* GetFrontend() const { return m_Frontend; }

    void OnDestroy() override;
    void State(engine::Fields& f) override;

    virtual void OnInitialize() {}
    virtual void OnDeinitialize() {}
    virtual void OnShow() {}
    virtual void OnHide() {}

private:
    friend class Frontend;
    Frontend* m_Frontend = nullptr;
    bool m_IsInitialized = false;
};

} // namespace game
