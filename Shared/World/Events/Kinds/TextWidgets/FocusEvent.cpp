/*
 * Moves a level's focus from one actor to another, or switches whether a widget can take focus.
 * Execute first settles who loses the focus (o) and who gains it (p). It then releases the old
 * holder's controller, gives the new holder a matching one, and records the result in the level
 * and in the widget tree. The settings are read from properties beforehand and firing does not
 * change them.
 */
#include "Shared/World/Events/Kinds/TextWidgets/FocusEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ControllerBinding.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/ScreenServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

namespace {

#define FIELD(member) int32_t(offsetof(FocusEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"A", PropertyReader::kInt, FIELD(kind), nullptr},
    {"F", PropertyReader::kInt, FIELD(flags), nullptr},
    {"mt", PropertyReader::kFloat, FIELD(searchDistance), nullptr},
    {"CN", PropertyReader::kInt, FIELD(port), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int FocusEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void FocusEvent::Execute(Actor*, Actor*, Actor* target)
{
    const int32_t kind = m_kind.kind;
    ScreenServices* screen = Screen();
    const bool isWidget = screen && target && screen->IsWidget(target);
    // Kind 6 makes the target focusable and kind 7 makes it not so. Neither moves the focus, and a
    // target that isn't a widget is ignored.
    if (kind == 6 || kind == 7) {
        if (isWidget)
            screen->SetWidgetFocusable(target, kind == 6);
        return;
    }
    if (kind > 7 || kind < 0 || !target)
        return;
    Level* level = target->GetLevel();
    if (!level)
        return;
    // With flag bit 2 clear the event works on focus slot 0; with it set, a non-zero port can name
    // another slot.
    const bool own = (m_kind.flags & 4) == 0;
    Actor* current = level->GetFocus(0);
    Actor* p = nullptr;
    Actor* o = nullptr;
    if (kind == 0) {
        p = target;
        o = current;
    } else if (kind == 1) {
        // Kind 1 leaves p null, so the focus is taken away and given to nobody. With bit 2 set,
        // port 0 names no separate slot and the event stops.
        if (own) {
            o = current;
        } else {
            if (m_kind.port == 0)
                return;
            o = level->GetFocus(m_kind.port);
        }
    } else {
        if (!isWidget)
            return;
        ControllerBinding* binding = target->controller;
        // Ports count from 0 in the binding but from 1 here, so that 0 can mean no active
        // controller: port 0 becomes 1.
        const int32_t c = binding && target->IsControllerActive() ? binding->port + 1 : 0;
        o = current;
        if (!own && binding)
            o = level->GetFocus(binding->port + 1);
        // The search distance is the gap factor, flags bit 1 the wrap, the
        // port the navigation group.
        const int32_t direction = kind == 2   ? ScreenServices::kDown
                                  : kind == 3 ? ScreenServices::kUp
                                  : kind == 4 ? ScreenServices::kRight
                                              : ScreenServices::kLeft;
        Actor* found = screen->FindNeighbourWidget(target, direction, m_kind.searchDistance,
                                                   (m_kind.flags & 2) != 0, c);
        // When no neighbour is found the current focus stands in, and if it is also the old holder
        // the next check ends the event with nothing changed.
        p = found ? found : current;
    }
    // Also covers both being null, where there is no focus to take or give.
    if (p == o)
        return;

    // Above zero n is a port counted from 1, -1 stands for a suspended controller, -2 for a lost
    // one and 0 for none. A configured port wins over the old holder's state. An active controller
    // on binding port 1 gives n = 2. Flag bit 0 leaves the old holder's controller alone.
    int32_t n = m_kind.port;
    if (!(m_kind.flags & 1) && o) {
        if (o->controller) {
            if (n == 0 && o->IsControllerActive())
                n = o->controller->port + 1;
            else if (n == 0 && o->IsControllerSuspended())
                n = -1;
            else if (n == 0 && o->HasLostController())
                n = -2;
        }
        // Released only after its state has been read into n, since the new holder's binding is
        // chosen from that state.
        o->ReleaseController();
    }
    if (p) {
        if (n > 0)
            p->SetControllerPort(n);
        else if (n == -1)
            p->BindControllerToLevel();
        else if (n == -2)
            p->GetControllerBinding();
    }
    // A null p is recorded too, which is how kind 1 clears a slot.
    if (own || m_kind.port == 0)
        level->SetFocusActor(p, true);
    else
        level->SetPortFocusActor(m_kind.port, p, true);
    // The widget tree's own focus follows, so its marker shows the new focus.
    if (p && screen && screen->IsWidget(p))
        screen->FocusWidgetPath(p);
}
