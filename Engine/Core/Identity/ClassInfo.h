#pragma once
// Run-time class identity without compiler type information. Every class of
// the actor hierarchy owns one static record naming its parent's record and
// returns it from GetClassInfo; a class may share its parent's record, and is
// then indistinguishable from it here.

struct ClassInfo {
    const ClassInfo* m_parent;  // null for the root class
};

// True when record is target or descends from it; false for a null record.
bool IsKindOf(const ClassInfo* target, const ClassInfo* record);

// The cast helpers' common body: object as a T when its class record is T's
// (s_classInfo) or descends from it, else null. Null stays null.
template <class T, class Object>
T* KindCast(Object* object)
{
    if (object && IsKindOf(&T::s_classInfo, object->GetClassInfo()))
        return static_cast<T*>(object);
    return nullptr;
}
