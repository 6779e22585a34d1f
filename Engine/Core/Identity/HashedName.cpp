/*
 * Hashes the text as given, then lower-cases the stored copy.
 */
#include "Engine/Core/Identity/HashedName.h"

HashedName::HashedName(const char* text) : m_id(text), m_name(text ? text : "")
{
    m_name.MakeLower();
}
