/*
 * Adds to Actor a text, whose buffer is released with the widget, and a class info that points to
 * Actor's.
 */
#include "Shared/World/Core/Widget.h"

const ClassInfo Widget::s_classInfo = {&Actor::s_classInfo};

Widget::Widget(const char* newName, const char* newTypeKey, const char* newMeshFile)
    : Actor(newName, newTypeKey, newMeshFile)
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

const char* Widget::GetText()
{
    return text.CStr();
}
