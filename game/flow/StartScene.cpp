/*
 * Starts a start scene by tracing the event when a trace exists, then loading the system language
 * before each participant found under the root, inactive ones included, is initialized with this
 * scene.
 */
#include "game/flow/StartScene.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/trace/Trace.h"
#include "game/core/text/LocalizationManager.h"

namespace game {

void StartScene::Initialize() {
    LocalizationManager::Of(world()).LoadSystemLanguage();
    m_SceneObjects.clear();
    gameObject().GetComponentsInChildren<ISceneObject>(m_SceneObjects, true);
    for (ISceneObject* o : m_SceneObjects)
        o->Initialize(this);
}

void StartScene::OnStart() {
    if (engine::Trace* t = world().trace()) t->SceneEvent("started", gameObject().scene()->name());
    Initialize();
}

} // namespace game
