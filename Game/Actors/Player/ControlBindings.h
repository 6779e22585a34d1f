#pragma once
// The player's 31 input bindings with their default buttons, from which the
// player builds the 34 rows of its action map. Entry N is reached through
// getter N, which for entries 12 to 28 is not entry N: the getters are
// remapped so that the rows stand in the action map's order. The layout word
// is set to 0 and nothing changes it: any control layout gives the defaults.
#include <cstdint>

#include "Game/Actors/Player/InputBinding.h"

class ControlBindings {
public:
    static constexpr int kEntryCount = 31;

    ControlBindings();
    virtual ~ControlBindings() = default;
    ControlBindings(const ControlBindings&) = delete;
    ControlBindings& operator=(const ControlBindings&) = delete;

    // ---- Virtual operations, in slot order: the 31 getters, then SetDefaults ----
    virtual InputBinding* GetBinding0();
    virtual InputBinding* GetBinding1();
    virtual InputBinding* GetBinding2();
    virtual InputBinding* GetBinding3();
    virtual InputBinding* GetBinding4();
    virtual InputBinding* GetBinding5();
    virtual InputBinding* GetBinding6();
    virtual InputBinding* GetBinding7();
    virtual InputBinding* GetBinding8();
    virtual InputBinding* GetBinding9();
    virtual InputBinding* GetBinding10();
    virtual InputBinding* GetBinding11();
    virtual InputBinding* GetBinding12();
    virtual InputBinding* GetBinding13();
    virtual InputBinding* GetBinding14();
    virtual InputBinding* GetBinding15();
    virtual InputBinding* GetBinding16();
    virtual InputBinding* GetBinding17();
    virtual InputBinding* GetBinding18();
    virtual InputBinding* GetBinding19();
    virtual InputBinding* GetBinding20();
    virtual InputBinding* GetBinding21();
    virtual InputBinding* GetBinding22();
    virtual InputBinding* GetBinding23();
    virtual InputBinding* GetBinding24();
    virtual InputBinding* GetBinding25();
    virtual InputBinding* GetBinding26();
    virtual InputBinding* GetBinding27();
    virtual InputBinding* GetBinding28();
    virtual InputBinding* GetBinding29();
    virtual InputBinding* GetBinding30();
    // Writes the 31 default entries.
    virtual void SetDefaults();

    // Getter n (0 to 30) by number; null outside.
    InputBinding* GetBinding(int n);
    // The entry that getter n returns.
    static int EntryOfGetter(int n);

    int32_t Layout() const { return m_layout; }
    const InputBinding& Entry(int entry) const { return m_entries[entry]; }

private:
    int32_t m_layout = 0;
    InputBinding m_entries[kEntryCount];
};
