#pragma once
// What the level's objects ask of the characters: which one is using them, and what they do to
// the enemy and to the scripted characters they bring on. The agents implement these, so the
// level's objects never include the agents' folder.

namespace game {

class IPlayer;

// A character using a level's object: the player, the enemy or a scripted character.
class ICharacter {
public:
    virtual ~ICharacter() = default;
    // Null unless the character is the player.
    virtual IPlayer* AsPlayer() { return nullptr; }
    virtual bool IsEnemy() const { return false; }
};

class IEnemy {
public:
    virtual ~IEnemy() = default;
    // Knocks the enemy down; it gets up again after the difficulty's time.
    virtual void Kill() = 0;
};

// A character acting out its spawn point's script.
class IScriptedCharacter {
public:
    virtual ~IScriptedCharacter() = default;
    // Its script manager has a current command.
    virtual bool IsScriptRunning() const = 0;
};

} // namespace game
