#pragma once
// The script log for headless checks: with KAVAN4_SCRIPT_LOG=1 the game
// writes one "Script:" line for every event it fires, and when a level goes
// (unloaded, or at shutdown) one line per actor with what scripts change and
// one of the level itself. Off, it costs one test per firing.
#include <cstdint>

class Actor;
class Event;
class Level;

class ScriptLog {
public:
    // On when KAVAN4_SCRIPT_LOG is "1" (read once), or as a test set it.
    static bool IsOn();
    static void SetOn(bool on);

    // The cause being fired, for the lines of the events it fires; causes
    // nest (an event may fire causes), and a delayed firing has none.
    class CauseScope {
    public:
        explicit CauseScope(int32_t causeId);
        ~CauseScope();
        CauseScope(const CauseScope&) = delete;
        CauseScope& operator=(const CauseScope&) = delete;

    private:
        int32_t m_previous;
    };
    static int32_t CurrentCause();

    // "Script: frame F event KIND (ID) cause NAME (ID) owner O target T".
    static void EventFired(const Event& event, Actor* owner, Actor* target);
    // "Script: actor NAME ..." for every actor of the level, then
    // "Script: level NAME ..."; `when` says why ("unload", "shutdown").
    static void DumpLevel(Level* level, const char* when);
    static void DumpActor(Actor* actor);

    // The game's own event and cause kinds are not in the engine's tables:
    // the game names them here (null answers fall back to "?").
    using KindName = const char* (*)(int32_t id);
    static void SetGameKindNames(KindName eventName, KindName causeName);

    // The actor's name, or "#id" for an unnamed one, or "-" for none.
    static const char* NameOf(Actor* actor, char* buffer, int32_t size);
};
