#pragma once
// Managers the director needs in every level whose own work (scripted scares, the tutorial's
// steps) comes with those parts; until then they hold nothing to run. Traps live with the world.
#include "game/scene/GameplayManager.h"
#include "game/world/Traps.h"

class ScaryObjectManager : public GameplayManager {};

class TutorialManager : public GameplayManager {
public:
    bool IsTutorialFinished() const { return m_IsTutorialFinished; }
    // Passed on to the user settings, which store nothing.
    void SetIsTutorialFinished(bool finished);
    // The user settings report the tutorial as finished, so the manager stops here.
    void OnInitialize(GameplayDirector* director) override;
    void State(engine::Fields& f) override {
        GameplayManager::State(f);
        f.Field("IsTutorialFinished", m_IsTutorialFinished);
    }

private:
    bool m_IsTutorialFinished = true;
};
