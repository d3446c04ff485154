#pragma once
// Runs a character's script: loads its spawn point's commands at every spawn, starts the first,
// and hands over to the next one frame after the current one finishes.
#include <array>
#include <memory>
#include <string_view>

#include "game/agents/script/AIScriptCommand.h"

namespace game {

class AIScriptCommandManager : public AgentComponent {
public:
    static constexpr size_t kCommandClasses = 18;
    static constexpr size_t kQueueCapacity = 16;

    AIScriptCommandManager();

    bool IsRunning() const { return m_CurrentCommand != nullptr; }
    AIScriptCommand* CurrentCommand() const { return m_CurrentCommand; }
    // The command object of the record's type, activated with it; null for none or no such type.
    AIScriptCommand* ActivateCommand(const AIScriptCommandData* data);

    void OnUpdate() override;
    void State(engine::Fields& f) override;

protected:
    void OnInitialize(Agent* agent) override;
    void OnSpawn(Agent* agent) override;
    void OnDespawn(Agent* agent) override;

private:
    const AIScriptCommandData* TakeNext();
    // A line for the trace when a command starts, a record has no command, or the script ends.
    void TraceScript(std::string_view event, const AIScriptCommandData* data) const;

    AIScriptCommand* m_CurrentCommand = nullptr;
    std::array<std::unique_ptr<AIScriptCommand>, kCommandClasses> m_AvailableCommands;
    // The records still to run (from m_Next on), pointing into the script of m_Script's point.
    std::vector<const AIScriptCommandData*> m_CommandData;
    size_t m_Next = 0;
    engine::Ref<NPCSpawnPoint> m_Script;
    ScriptAnimParams m_Params;
};

} // namespace game
