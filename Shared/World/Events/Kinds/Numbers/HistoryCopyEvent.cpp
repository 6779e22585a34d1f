#include "Shared/World/Events/Kinds/Numbers/HistoryCopyEvent.h"

#include <cstddef>

#include "Engine/Core/Data/HistoryFile.h"
#include "Engine/Core/Data/HistoryTable.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Events/Kinds/Numbers/ScriptNumbers.h"
#include "Shared/World/Core/Game/Game.h"

namespace {

#define FIELD(member) int32_t(offsetof(HistoryCopyEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"S2", PropertyReader::kInt, FIELD(lastItem), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int HistoryCopyEvent::ReadProperty(PropertyReader& reader)
{
    if (m_kind.source.ReadHistoryProperty(reader, "SF", "S1"))
        return 1;
    if (m_kind.destination.ReadHistoryProperty(reader, "TF", "T1"))
        return 1;
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void HistoryCopyEvent::Execute(Actor*, Actor*, Actor* target)
{
    const uint32_t source = ScriptNumbers::HistoryReference(m_kind.source, target);
    const uint32_t destination = ScriptNumbers::HistoryReference(m_kind.destination, target);
    if (!g_game || source == 0 || destination == 0)
        return;
    // Item numbers are 16 bits: the copy ends after item 65535 on either side.
    constexpr int64_t kLastItem = 0xFFFF;
    int64_t from = TableRef::ItemOf(source);
    int64_t to = TableRef::ItemOf(destination);
    const uint32_t fromFile = source & 0xFFFF0000u;
    const uint32_t toFile = destination & 0xFFFF0000u;
    // Nor is anything written past the destination's last item: a copy to
    // item 65535 made 65,535 reads and writes for a file of a few items.
    // (Asked each time: a write announces the change, and what that fires
    // may load another history.)
    auto destinationItems = [destination] {
        const HistoryTable* table = g_game->GetHistoryTable();
        const HistoryFile* file = table ? table->GetFile(TableRef::TableOf(destination)) : nullptr;
        return file ? int64_t(file->Count()) : int64_t(-1);
    };
    for (; from <= m_kind.lastItem && from <= kLastItem && to <= kLastItem && to <= destinationItems(); ++from, ++to)
        g_game->SetHistoryValue(toFile | uint32_t(to), g_game->GetHistoryValue(fromFile | uint32_t(from)), false);
}
