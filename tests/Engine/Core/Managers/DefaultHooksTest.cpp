/*
 * Installs a small path resolver and checks that DefaultHooks hands out its own copy of what the
 * resolver returns, then creates and destroys the global record list. The resolver is global
 * state, so the first test sets it back to null before it ends.
 */
#include "Engine/Core/Managers/DefaultHooks.h"

#include <gtest/gtest.h>

#include <string>

#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Managers/RecordList.h"

namespace {

const char* ResolveIntoData(const char* name)
{
    // Static, so the returned pointer outlives the call; the next call overwrites the text.
    static std::string resolved;
    // A leading '$' drops two characters: "$/Data/a.txt" becomes "Data/a.txt" after the prefix.
    resolved = std::string("C:\\Game\\") + (name[0] == '$' ? name + 2 : name);
    return resolved.c_str();
}

TEST(DefaultHooks, CopiesTheResolvedPathAndAnswersFixedValues)
{
    SetGamePathResolver(ResolveIntoData);
    DefaultHooks hooks;
    EXPECT_EQ(hooks.CopyPath(nullptr), nullptr);
    const char* first = hooks.CopyPath("$/Data/a.txt");
    EXPECT_STREQ(first, "C:\\Game\\Data/a.txt");
    // An owned copy: the resolver's buffer moves on, the copy does not.
    ResolveIntoData("other");
    EXPECT_STREQ(first, "C:\\Game\\Data/a.txt");
    EXPECT_STREQ(hooks.CopyPath("b"), "C:\\Game\\b");
    SetGamePathResolver(nullptr);
    // Without a resolver the name comes back unchanged.
    EXPECT_STREQ(hooks.CopyPath("plain"), "plain");

    DefaultHooks* asBase = &hooks;
    EXPECT_EQ(asBase->Query2(), 1);
    EXPECT_EQ(asBase->Query6(), 0);
    EXPECT_EQ(asBase->Query16(), 1);
}

TEST(RecordList, CreatedWithRoomFor1000RecordsAndDestroyed)
{
    CreateRecordList();
    ASSERT_NE(GetRecordList(), nullptr);
    EXPECT_TRUE(GetRecordList()->GetList().IsEmpty());
    EXPECT_EQ(GetRecordList()->GetRecords().Capacity(), 1000u);
    GetRecordList()->GetRecords().PushBack(RecordListEntry{{1, 2, 3, 4}});
    DestroyRecordList();
    EXPECT_EQ(GetRecordList(), nullptr);
}

} // namespace
