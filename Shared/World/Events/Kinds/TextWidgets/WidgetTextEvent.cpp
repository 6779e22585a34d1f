/*
 * Edits the list of text items on a widget. The action bits and one item are read from properties,
 * and firing clears the list, appends the item or does both.
 */
#include "Shared/World/Events/Kinds/TextWidgets/WidgetTextEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Services/WorldServices.h"

namespace {

#define FIELD(member) int32_t(offsetof(WidgetTextEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"A", PropertyReader::kInt, FIELD(actions), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int WidgetTextEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    if (ReadSubtitleProperties(reader, m_kind.item))
        return 1;
    return Event::ReadProperty(reader);
}

void WidgetTextEvent::Execute(Actor*, Actor*, Actor* target)
{
    ScreenServices* screen = Screen();
    if (!screen || !target || !screen->IsWidget(target))
        return;
    // Clearing comes before appending, so actions = 3 replaces the whole list with the one item;
    // the other order would drop the item just added.
    if (m_kind.actions & 2)
        screen->ClearWidgetTextItems(target);
    if (m_kind.actions & 1)
        screen->AddWidgetTextItem(target, m_kind.item);
}
