/*
 * Builds a packed table and item id from property entries that arrive one at a time. ReadProperty
 * recognises either key, turns a table name into its number through the installed TableHost, and
 * recombines the id after each change, so the two entries may come in either order.
 */
#include "Engine/Core/Data/TableRef.h"

#include <climits>
#include <cstdlib>

#include "Engine/Core/Data/HistoryFile.h"
#include "Engine/Core/Data/HistoryTable.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/TableHost.h"
#include "Engine/Core/Data/TextDatabase.h"
#include "Engine/Core/Data/TextTable.h"

namespace {

// The number of the history file or text table named by the text; 0 when
// there is none.
uint16_t FindTableNumber(const char* text, bool textTable)
{
    TableHost* host = GetTableHost();
    if (!host)
        return 0;
    if (textTable) {
        TextDatabase* database = host->GetTextDatabase();
        TextTable* table = database ? database->FindTable(text) : nullptr;
        return table ? uint16_t(table->GetId()) : 0;
    }
    HistoryTable* history = host->GetHistoryTable();
    HistoryFile* file = history ? history->FindEntry(text) : nullptr;
    return file ? file->GetNumber() : 0;
}

} // namespace

void TableRef::Set(uint32_t newId)
{
    id = newId;
    table = TableOf(newId);
    item = ItemOf(newId);
}

void TableRef::Clear()
{
    id = 0;
    table = 0;
    item = 0;
}

// Table 3 with item 5 gives 0x30005; with table 0 the id is the bare item, which IsValidId
// rejects.
void TableRef::Recompose()
{
    id = table ? uint32_t(table) << 16 | item : item;
}

int TableRef::ReadHistoryProperty(PropertyReader& reader, const char* fileKey, const char* itemKey)
{
    return ReadProperty(reader, fileKey, itemKey, false);
}

int TableRef::ReadTextProperty(PropertyReader& reader, const char* tableKey, const char* itemKey)
{
    return ReadProperty(reader, tableKey, itemKey, true);
}

int TableRef::ReadProperty(PropertyReader& reader, const char* tableKey, const char* itemKey, bool textTable)
{
    if (reader.IsKey(tableKey)) {
        const char* value = reader.GetValueText();
        // An empty name keeps the previous table, while an unknown one sets it to 0. The entry
        // counts as taken in both cases.
        if (value && *value) {
            table = FindTableNumber(value, textTable);
            Recompose();
        }
        return 1;
    }
    if (reader.IsKey(itemKey)) {
        const char* value = reader.GetValueText();
        int32_t number = 0;
        // Text is parsed as decimal; GetInt is asked only when there is no text, and a failure
        // there gives item 0.
        if (value && *value)
            number = int32_t(std::strtol(value, nullptr, 10));
        else if (!reader.GetInt(&number))
            number = 0;
        item = uint16_t(number);
        id = uint32_t(table) << 16 | item;
        return 1;
    }
    return 0;
}
