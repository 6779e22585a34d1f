/*
 * Fills a fixed table of input bindings from constant defaults and hands out pointers into it
 * through numbered getters. Table order and getter order differ: EntryOfGetter alone maps a
 * getter's number to an entry, and the getters go through it. GetBinding turns a number into one
 * of those virtual calls, while SetDefaults works on the entries directly and knows nothing of
 * getter numbers. The pointers lead into the object itself, so they last only as long as it does,
 * and a later SetDefaults rewrites what they point at.
 */
#include "Game/Actors/Player/ControlBindings.h"

#include "App/Input/PadState.h"

namespace {

// The columns that differ between entries; SetDefaults gives the excluded buttons and the trigger
// axis one value for the whole table.
struct DefaultEntry {
    uint32_t held;
    // With 0 here the held buttons can still make the row active, as for kPadPrimaryFire, but no
    // button adds to its value.
    uint32_t value;
    // An entry without an axis needs kNone, not 0, because 0 is the horizontal look.
    int32_t valueAxis;
};

constexpr int32_t kNone = InputBinding::kNoAxis;

// Bit 0x1 has no input action of its own: its entry keeps it.
const DefaultEntry kDefaults[ControlBindings::kEntryCount] = {
    {kPadPrimaryFire, 0, kNone},
    {kPadWeaponZoom, 0, kNone},
    {kPadSecondaryFire, 0, kNone},
    {kPadJump, kPadJump, kNone},
    {kPadMoveLeft, kPadMoveLeft, kNone},
    {kPadMoveRight, kPadMoveRight, kNone},
    {kPadMoveForward, kPadMoveForward, kNone},
    {kPadMoveBackward, kPadMoveBackward, kNone},
    {0x1, 0x1, kNone},
    {kPadDuck, kPadDuck, kNone},
    {kPadCycleWeaponsForward, 0, kNone},
    {kPadCycleWeaponsBackward, 0, kNone},
    {0, 0, 1}, // the vertical look
    {0, 0, kNone},
    {0, 0, kNone},
    {0, 0, 0}, // the horizontal look
    {kPadPause, kPadPause, kNone},
    {kPadSelectMelee, 0, kNone},
    {kPadSelectBow, 0, kNone},
    {kPadSelectBasic, 0, kNone},
    {kPadSelectThrown, 0, kNone},
    {kPadSelectHeavy, 0, kNone},
    {kPadSelectSpecial, 0, kNone},
    {kPadMoveLeft, 0, kNone},
    {kPadMoveRight, 0, kNone},
    {kPadPrimaryFire, 0, kNone},
    {kPadSecondaryFire, 0, kNone},
    {kPadFlyMode, 0, kNone},
    {kPadFlyMode, 0, kNone},
    {0, 0, kNone},
    {0, 0, kNone},
};

} // namespace

ControlBindings::ControlBindings()
{
    // A virtual call from a constructor runs this class's version, so a derived class with its own
    // defaults has to apply them itself.
    SetDefaults();
    m_layout = 0;
}

// Exchanges two neighbouring blocks of the table, so that getters 0 to 30 reach each entry exactly
// once. The number is not checked: 31 comes back as 31, one past the last entry.
int ControlBindings::EntryOfGetter(int n)
{
    // Getter 12 gives entry 17, kPadSelectMelee, and getter 23 gives entry 28, the second
    // kPadFlyMode.
    if (n >= 12 && n <= 23)
        return n + 5;
    // Getter 24 gives entry 12, the vertical look, and getter 28 gives entry 16, kPadPause. The
    // two shifts depend on each other: twelve numbers move up by 5 and five move down by 12.
    // Changing one alone would make two getters share an entry.
    if (n >= 24 && n <= 28)
        return n - 12;
    return n;
}

// The caller may write through the pointer; such a change holds until SetDefaults runs again.
InputBinding* ControlBindings::GetBinding0()
{
    return &m_entries[EntryOfGetter(0)];
}
InputBinding* ControlBindings::GetBinding1()
{
    return &m_entries[EntryOfGetter(1)];
}
InputBinding* ControlBindings::GetBinding2()
{
    return &m_entries[EntryOfGetter(2)];
}
InputBinding* ControlBindings::GetBinding3()
{
    return &m_entries[EntryOfGetter(3)];
}
InputBinding* ControlBindings::GetBinding4()
{
    return &m_entries[EntryOfGetter(4)];
}
InputBinding* ControlBindings::GetBinding5()
{
    return &m_entries[EntryOfGetter(5)];
}
InputBinding* ControlBindings::GetBinding6()
{
    return &m_entries[EntryOfGetter(6)];
}
InputBinding* ControlBindings::GetBinding7()
{
    return &m_entries[EntryOfGetter(7)];
}
InputBinding* ControlBindings::GetBinding8()
{
    return &m_entries[EntryOfGetter(8)];
}
InputBinding* ControlBindings::GetBinding9()
{
    return &m_entries[EntryOfGetter(9)];
}
InputBinding* ControlBindings::GetBinding10()
{
    return &m_entries[EntryOfGetter(10)];
}
InputBinding* ControlBindings::GetBinding11()
{
    return &m_entries[EntryOfGetter(11)];
}
InputBinding* ControlBindings::GetBinding12()
{
    return &m_entries[EntryOfGetter(12)];
}
InputBinding* ControlBindings::GetBinding13()
{
    return &m_entries[EntryOfGetter(13)];
}
InputBinding* ControlBindings::GetBinding14()
{
    return &m_entries[EntryOfGetter(14)];
}
InputBinding* ControlBindings::GetBinding15()
{
    return &m_entries[EntryOfGetter(15)];
}
InputBinding* ControlBindings::GetBinding16()
{
    return &m_entries[EntryOfGetter(16)];
}
InputBinding* ControlBindings::GetBinding17()
{
    return &m_entries[EntryOfGetter(17)];
}
// Returns entry 23, which is held by kPadMoveLeft like entry 4 but has no value mask.
InputBinding* ControlBindings::GetBinding18()
{
    return &m_entries[EntryOfGetter(18)];
}
InputBinding* ControlBindings::GetBinding19()
{
    return &m_entries[EntryOfGetter(19)];
}
InputBinding* ControlBindings::GetBinding20()
{
    return &m_entries[EntryOfGetter(20)];
}
InputBinding* ControlBindings::GetBinding21()
{
    return &m_entries[EntryOfGetter(21)];
}
InputBinding* ControlBindings::GetBinding22()
{
    return &m_entries[EntryOfGetter(22)];
}
InputBinding* ControlBindings::GetBinding23()
{
    return &m_entries[EntryOfGetter(23)];
}
InputBinding* ControlBindings::GetBinding24()
{
    return &m_entries[EntryOfGetter(24)];
}
InputBinding* ControlBindings::GetBinding25()
{
    return &m_entries[EntryOfGetter(25)];
}
InputBinding* ControlBindings::GetBinding26()
{
    return &m_entries[EntryOfGetter(26)];
}
InputBinding* ControlBindings::GetBinding27()
{
    return &m_entries[EntryOfGetter(27)];
}
InputBinding* ControlBindings::GetBinding28()
{
    return &m_entries[EntryOfGetter(28)];
}
InputBinding* ControlBindings::GetBinding29()
{
    return &m_entries[EntryOfGetter(29)];
}
InputBinding* ControlBindings::GetBinding30()
{
    return &m_entries[EntryOfGetter(30)];
}

// Writes every field of every entry, so no earlier rebinding survives, and does not consult
// m_layout.
void ControlBindings::SetDefaults()
{
    for (int i = 0; i < kEntryCount; ++i) {
        InputBinding& entry = m_entries[i];
        entry.heldMask = kDefaults[i].held;
        entry.excludedMask = 0;
        entry.triggerAxis = InputBinding::kNoAxis;
        entry.valueMask = kDefaults[i].value;
        entry.valueAxis = kDefaults[i].valueAxis;
    }
}

// Calls the virtual getters instead of indexing m_entries, so an override of a single getter takes
// effect here too.
InputBinding* ControlBindings::GetBinding(int n)
{
    switch (n) {
    case 0:
        return GetBinding0();
    case 1:
        return GetBinding1();
    case 2:
        return GetBinding2();
    case 3:
        return GetBinding3();
    case 4:
        return GetBinding4();
    case 5:
        return GetBinding5();
    case 6:
        return GetBinding6();
    case 7:
        return GetBinding7();
    case 8:
        return GetBinding8();
    case 9:
        return GetBinding9();
    case 10:
        return GetBinding10();
    case 11:
        return GetBinding11();
    case 12:
        return GetBinding12();
    case 13:
        return GetBinding13();
    case 14:
        return GetBinding14();
    case 15:
        return GetBinding15();
    case 16:
        return GetBinding16();
    case 17:
        return GetBinding17();
    case 18:
        return GetBinding18();
    case 19:
        return GetBinding19();
    case 20:
        return GetBinding20();
    case 21:
        return GetBinding21();
    case 22:
        return GetBinding22();
    case 23:
        return GetBinding23();
    case 24:
        return GetBinding24();
    case 25:
        return GetBinding25();
    case 26:
        return GetBinding26();
    case 27:
        return GetBinding27();
    case 28:
        return GetBinding28();
    case 29:
        return GetBinding29();
    case 30:
        return GetBinding30();
    default:
        return nullptr;
    }
}
