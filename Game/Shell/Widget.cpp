/*
 * Gives the widget its class info and picks the text it shows. Its own text wins; otherwise a
 * nonzero text id is looked up in the table host's database, and a missing host, database or id
 * gives "".
 */
#include "Game/Shell/Widget.h"

#include "Engine/Core/Data/TableHost.h"
#include "Engine/Core/Data/TextDatabase.h"

const ClassInfo Widget::s_classInfo = {&Actor::s_classInfo};

Widget::Widget(const char* name, const char* typeKey, const char* meshFile, uint32_t flags)
    : Actor(name, typeKey, meshFile)
    , m_flags(flags)
{
}

const ClassInfo* Widget::GetClassInfo() const
{
    return &s_classInfo;
}

const char* Widget::GetText() const
{
    if (!m_text.IsEmpty())
        return m_text.CStr();
    TableHost* host = GetTableHost();
    TextDatabase* texts = host ? host->GetTextDatabase() : nullptr;
    return texts && m_textId ? texts->GetText(m_textId) : "";
}

Widget* AsWidget(Actor* actor)
{
    return KindCast<Widget>(actor);
}
