#pragma once
// The record list that start-up creates and shutdown destroys: an empty
// list and room for 1000 records of four words. Nothing fills it.
#include <cstdint>

#include "Engine/Core/Containers/List.h"
#include "Engine/Core/Containers/Vector.h"

struct RecordListEntry {
    uint32_t words[4];
};

class RecordList {
public:
    RecordList() { m_records.Reserve(1000); }

    List<void*>& GetList() { return m_list; }
    Vector<RecordListEntry>& GetRecords() { return m_records; }

private:
    List<void*> m_list;
    Vector<RecordListEntry> m_records;
};

void CreateRecordList();
// Empties and frees the list.
void DestroyRecordList();
RecordList* GetRecordList();
