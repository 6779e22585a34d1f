/*
 * Maps a language id to its constant row, with row 0 as the fallback.
 */
#include "Engine/Core/Data/LanguageInfo.h"

namespace {

// Rows must stand in id order, since the id is used directly as the index.
const LanguageInfo kLanguages[kLanguageCount] = {
    {0, "None", nullptr},           {1, "American", "American"}, {2, "British", "British"},
    {3, "French", "French"},        {4, "German", "German"},     {5, "Japanese", "Japanese"},
    {6, "Spanish", "Spanish"},      {7, "Italian", "Italian"},
};

} // namespace

const LanguageInfo& GetLanguageInfo(int32_t language)
{
    if (language < 0 || language >= kLanguageCount)
        return kLanguages[0];
    return kLanguages[language];
}
