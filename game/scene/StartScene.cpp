/*
 * Starts the scene by loading the system language and then initializing the scene objects found
 * beneath this one.
 */
#include "game/scene/StartScene.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/trace/Trace.h"
#include "game/core/text/LocalizationManager.h"

static const bool registered = engine::RegisterComponent<StartScene>("StartScene");

void StartScene::Initialize() {
    // Comes first, so the language is loaded before a scene object's Initialize can ask for text.
    LocalizationManager::Instance().LoadSystemLanguage();
    m_SceneObjects.clear();
    gameObject().GetComponentsInChildren<ISceneObject>(m_SceneObjects, true);
    for (ISceneObject* o : m_SceneObjects)
        o->Initialize(this);
}

void StartScene::OnStart() {
    if (engine::Trace* t = world().trace()) t->SceneEvent("started", gameObject().scene()->name());
    Initialize();
}
