/*
 * Compares the typed text with a run of cheat texts and sets a history value to 1 for each match.
 * It needs the typing widget, a text table and the history table, and does nothing when one is
 * missing or the entry is empty.
 */
#include "Game/Events/Kinds/FrontEnd/FEVCCEvent.h"

#include "Engine/Core/Data/HistoryTable.h"
#include "Engine/Core/Data/TextDatabase.h"
#include "Engine/Core/Data/TextTable.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Game/Events/Kinds/FrontEnd/FETIEvent.h"
#include "Game/Shell/Screen/Widget.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"

void FEVCCEvent::Execute(Actor*, Actor*, Actor* target)
{
    Level* level = target ? target->GetLevel() : nullptr;
    Widget* input = level ? AsWidget(level->FindActorByName(FETIEvent::kInputName)) : nullptr;
    if (!input || input->text.IsEmpty() || !g_game)
        return;
    TextDatabase* texts = g_game->GetTextDatabase();
    TextTable* table = texts ? texts->FindTable(kCheatTexts) : nullptr;
    HistoryTable* history = g_game->GetHistoryTable();
    if (!table || !history)
        return;
    const String typed(input->text);
    // Text and history item run in step: i = 2 compares text 22 and sets item 17. The loop does
    // not stop at a match.
    for (int32_t i = 0; i < kCheats; ++i) {
        const char* cheat = table->Texts().Get(uint32_t(kFirstText + i));
        if (cheat && CompareNoCase(typed.CStr(), cheat) == 0)
            g_game->SetHistoryValue(history->MakeValueId(kCheatHistory, kFirstItem + i), 1, false);
    }
}
