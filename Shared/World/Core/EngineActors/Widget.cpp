#include "Shared/World/Core/EngineActors/Widget.h"

#include "Engine/Core/Data/TableHost.h"
#include "Engine/Core/Data/TextDatabase.h"

const ClassInfo Widget::s_classInfo = {&Actor::s_classInfo};

Widget::Widget(const char* newName, const char* newTypeKey, const char* newMeshFile, uint8_t flags)
    : Actor(newName, newTypeKey, newMeshFile)
    , widgetFlags(flags)
{
}

Widget::~Widget()
{
    text.FreeBuffer();
}

const ClassInfo* Widget::GetClassInfo() const
{
    return &s_classInfo;
}

const char* Widget::GetText() const
{
    if (!text.IsEmpty())
        return text.CStr();
    TableHost* host = GetTableHost();
    TextDatabase* texts = host ? host->GetTextDatabase() : nullptr;
    return texts && textId ? texts->GetText(textId) : "";
}
