/*
 * Feeds a character's script records, one at a time, to a fixed set of command objects. A spawn
 * collects pointers to the spawn point's records and activates the first; each update then either
 * advances the current command or replaces a finished one. The records are never copied, so the
 * queue is valid only while the spawn point exists.
 */
#include "game/agents/script/AIScriptCommandManager.h"

#include "engine/trace/Trace.h"
#include "game/agents/script/MoveCommands.h"
#include "game/agents/script/PoseCommands.h"
#include "game/agents/script/SceneCommands.h"
#include "game/agents/script/WaitCommand.h"
#include "game/world/SpawnPoints.h"

namespace game {

AIScriptCommandManager::AIScriptCommandManager() {
    // Scripts of up to this many records load without growing the vector; longer ones still fit.
    m_CommandData.reserve(kQueueCapacity);
}

void AIScriptCommandManager::OnInitialize(Agent* agent) {
    size_t i = 0;
    // The array has exactly as many slots as there are calls below, 18, so another command needs
    // kCommandClasses raised first.
    const auto add = [&](std::unique_ptr<AIScriptCommand> c) { m_AvailableCommands[i++] = std::move(c); };
    add(std::make_unique<AIScriptCommandIdle>());
    add(std::make_unique<AIScriptCommandWalkTo>());
    add(std::make_unique<AIScriptCommandRunTo>());
    add(std::make_unique<AIScriptCommandDead>());
    add(std::make_unique<AIScriptCommandMove>());
    add(std::make_unique<AIScriptCommandAttack>());
    add(std::make_unique<AIScriptCommandDespawn>());
    add(std::make_unique<AIScriptCommandSpawnNPC>());
    add(std::make_unique<AIScriptCommandInteract>());
    add(std::make_unique<AIScriptCommandRotateTo>());
    add(std::make_unique<AIScriptCommandDragNPC>());
    add(std::make_unique<AIScriptCommandAttackFloor>());
    add(std::make_unique<AIScriptCommandAddForce>());
    add(std::make_unique<AIScriptCommandWait>());
    add(std::make_unique<AIScriptCommandSpawnDecals>());
    add(std::make_unique<AIScriptCommandActivateObject>());
    add(std::make_unique<AIScriptCommandDeactivateObject>());
    add(std::make_unique<AIScriptCommandFear>());
    m_Params.Resolve(agent->Animation());
    for (const auto& c : m_AvailableCommands) {
        // The commands share a pointer to the member, so resolving it again at a later spawn
        // updates them all.
        c->SetAnimParams(&m_Params);
        c->Initialize(agent);
    }
}

// Commands are reused across spawns, so the queue and position are reset before the new script is
// read. A spawn point of another kind gives an empty script and nothing runs.
void AIScriptCommandManager::OnSpawn(Agent* agent) {
    m_CurrentCommand = nullptr;
    m_CommandData.clear();
    m_Next = 0;
    m_Params.Resolve(agent->Animation());
    auto* point = dynamic_cast<NPCSpawnPoint*>(agent->GetSpawnPoint());
    m_Script = point;
    if (point)
        for (const AIScriptCommandData& d : point->Commands().Data)
            m_CommandData.push_back(&d);
    m_CurrentCommand = ActivateCommand(TakeNext());
}

void AIScriptCommandManager::OnDespawn(Agent*) {
    // The runner is usually inside its own despawn command here; nothing more runs.
    m_CommandData.clear();
    // The current command stays set, so code still running inside it is not disturbed; TakeNext
    // has nothing more to give.
    m_Next = 0;
}

const AIScriptCommandData* AIScriptCommandManager::TakeNext() {
    if (m_Next >= m_CommandData.size()) return nullptr;
    return m_CommandData[m_Next++];
}

AIScriptCommand* AIScriptCommandManager::ActivateCommand(const AIScriptCommandData* data) {
    if (!data) return nullptr;
    for (const auto& c : m_AvailableCommands)
        if (c && c->Type() == data->Type) {
            // Traced before activation, so the line precedes whatever the command itself causes.
            TraceScript("command", data);
            c->Activate(*data);
            return c.get();
        }
    TraceScript("unknown", data);
    return nullptr;
}

void AIScriptCommandManager::TraceScript(std::string_view event, const AIScriptCommandData* data) const {
    engine::Trace* t = world().trace();
    if (!t) return;
    std::string body = "\"event\":" + engine::Trace::Quote(event) +
                       ",\"npc\":" + engine::Trace::Quote(gameObject().GetName());
    if (data) {
        // A type without a name is written as its bare number instead of a quoted string.
        const std::string_view name = engine::EnumName(data->Type);
        body += ",\"command\":" +
                (name.empty() ? std::to_string(static_cast<int>(data->Type)) : engine::Trace::Quote(name));
    }
    t->Line("script", body);
}

void AIScriptCommandManager::OnUpdate() {
    if (!m_CurrentCommand) return;
    if (!m_Script) {
        // The records belong to the spawn point; without it the scene is over.
        m_CurrentCommand = nullptr;
        m_CommandData.clear();
        return;
    }
    if (m_CurrentCommand->IsFinished) {
        // Deactivate must precede the next activation, since two records of one type use the same
        // object. A command finishing in frame 10 is replaced in frame 11, and its successor gets
        // its first update in frame 12.
        m_CurrentCommand->Deactivate();
        m_CurrentCommand = ActivateCommand(TakeNext());
        if (!m_CurrentCommand) TraceScript("end", nullptr);
        return;
    }
    m_CurrentCommand->Update(DeltaTime());
}

void AIScriptCommandManager::State(engine::Fields& f) {
    AgentComponent::State(f);
    std::string command = m_CurrentCommand ? std::string(engine::EnumName(m_CurrentCommand->Type())) : "";
    // Five records with m_Next at 2 leave 3. The minimum matters when the queue was cleared but
    // m_Next was not: 0 minus 3 would wrap around, while this gives 0.
    int left = static_cast<int>(m_CommandData.size() - std::min(m_Next, m_CommandData.size()));
    bool running = IsRunning();
    f.Field("IsRunning", running);
    f.Field("CurrentCommand", command);
    f.Field("CommandsLeft", left);
}

} // namespace game
