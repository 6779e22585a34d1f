/*
 * Carries out up to two actions in one run: targetAction on the target or on the shared controller
 * masks, then playerAction on the level's first player. Both use the same number n, worked out
 * first from "CNum". The player is found through the target's level, so without a target there is
 * no player action, while the mask cases can still run.
 */
#include "Shared/World/Events/Kinds/Media/ControllerEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "App/Input/ControllerState.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ControllerBinding.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Events/Causes/CoBuCause.h"

namespace {

#define FIELD(member) int32_t(offsetof(ControllerEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"TAct", PropertyReader::kInt, FIELD(targetAction), nullptr},
    {"PAct", PropertyReader::kInt, FIELD(playerAction), nullptr},
    {"CNum", PropertyReader::kInt, FIELD(controller), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int ControllerEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable)) {
        // 9 becomes -1, which the mask cases take as all controllers, while 8 stays as it is.
        if (reader.IsKey("CNum") && m_kind.controller > 8)
            m_kind.controller = -1;
        return 1;
    }
    return Event::ReadProperty(reader);
}

namespace {

uint32_t Bit(int32_t n)
{
    // Number 1 gives bit 0 and 8 gives bit 7; the & 31 keeps the shift below 32, as C++ requires.
    return 1u << uint32_t((n - 1) & 31);
}

} // namespace

void ControllerEvent::Execute(Actor*, Actor*, Actor* target)
{
    Level* level = target ? target->GetLevel() : nullptr;
    Actor* player = level ? level->GetPlayer(0) : nullptr;
    int32_t n = m_kind.controller;
    // 0 means the first player's active controller. One is added to its port, so port 0 gives n =
    // 1, which is also the fallback without a player or an active controller.
    if (n == 0)
        n = player && player->controller && player->IsControllerActive() ? player->GetControllerPort() + 1 : 1;
    ControllerState* state = g_game ? g_game->GetControllers() : nullptr;
    switch (m_kind.targetAction) {
    case 1:
        if (target) {
            if (n >= 0)
                target->SetControllerPort(n);
            else
                target->BindControllerToLevel();
        }
        break;
    case 2:
        if (target)
            target->ReleaseController();
        break;
    case 3:
        if (target)
            target->ReactivateController();
        break;
    case 4:
        // For all controllers this fills bits 0 to 30, while clearing in case 5 zeroes the whole
        // mask.
        if (state && n >= 1)
            state->maskB |= Bit(n);
        else if (state && n < 0)
            state->maskB = 0x7fffffffu;
        break;
    case 5:
        if (state && n >= 1)
            state->maskB &= ~Bit(n);
        else if (state && n < 0)
            state->maskB = 0;
        break;
    case 6:
        if (state && n >= 1)
            state->maskA &= ~Bit(n);
        else if (state && n < 0)
            state->maskA = 0;
        break;
    case 7:
        if (state && n >= 1)
            state->maskA |= Bit(n);
        else if (state && n < 0)
            state->maskA = 0x7fffffffu;
        break;
    case 8:
        // The port comes from the last CoBuCause match and not from "CNum"; 0 or less changes
        // nothing.
        if (state && CoBuCause::GetLastMatchingPort() > 0)
            state->maskA |= Bit(CoBuCause::GetLastMatchingPort());
        break;
    case 9:
        if (target)
            target->GetControllerBinding();
        break;
    default:
        break;
    }
    if (!player)
        return;
    if (m_kind.playerAction == 1)
        player->SetControllerPort(n);
    else if (m_kind.playerAction == 2)
        player->ReleaseController();
    else if (m_kind.playerAction == 3)
        player->ReactivateController();
}
