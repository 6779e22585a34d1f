/*
 * Edits the text of the typing widget in the pressed key's own level, by one letter at each press.
 */
#include "Game/Events/Kinds/FrontEnd/FETIEvent.h"

#include "Engine/Core/Text/String.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Game/Shell/Screen/Widget.h"
#include "Shared/World/Core/Game/Level.h"

void FETIEvent::Execute(Actor*, Actor*, Actor* target)
{
    Widget* key = AsWidget(target);
    Level* level = key ? key->GetLevel() : nullptr;
    Widget* input = level ? AsWidget(level->FindActorByName(kInputName)) : nullptr;
    if (!input)
        return;
    // Edited as a copy; the widget changes only through SetText.
    String text(input->text);
    const char* name = key->GetName();
    if (!*name)
        return;
    if (name[0] == '<') {
        if (CompareNoCase(name, "<del>") == 0 && !text.IsEmpty()) {
            text.SetLength(text.Length() - 1);
            input->SetText(text.CStr());
        }
        return;
    }
    // The length is tested before the append: an entry of 7 letters still takes a key, one of 8
    // takes none.
    if (text.Length() < kMaxLetters) {
        if (const char* letter = key->GetText())
            text.Append(letter);
        input->SetText(text.CStr());
    }
}
