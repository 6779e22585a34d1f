/*
 * Runs scripted events on a small level with the script log switched on and compares the captured
 * text. The fixture supplies services, game and level; a test adds actors, fires a cause or asks
 * for a dump, then picks its lines by their prefix. The capture has to exist before the action it
 * records.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shared/World/Core/WorldTestSupport.h"
#include "Shared/World/Events/ScriptTestSupport.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Events/Script/EventTimerList.h"
#include "Shared/World/Events/Script/LinkList.h"
#include "Shared/World/Events/Script/ScriptLog.h"

using ScriptTest::Format;
using Tools::LinkBlock;
using Tools::LinkKey;

namespace {

// The log switch is static, so the destructor turns it off again for the tests that follow.
// Members are built in the order services, game, level and destroyed in reverse.
class ScriptLogTest : public ::testing::Test {
protected:
    ScriptLogTest() { ScriptLog::SetOn(true); }
    ~ScriptLogTest() override { ScriptLog::SetOn(false); }

    // The id is assigned before RegisterActorId, which is given only the actor.
    Actor* Add(const char* name, int32_t id)
    {
        Actor* actor = new Actor(name, "", "");
        actor->id = id;
        level.AddActor(actor, nullptr);
        level.RegisterActorId(actor);
        return actor;
    }

    std::vector<std::string> ScriptLines(const ScriptTest::LogCapture& log) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : log.Lines())
            if (line.rfind("Script: ", 0) == 0)
                lines.push_back(line);
        return lines;
    }

    WorldTest::ServicesScope services;
    WorldTest::TestGame game;
    Level level{"logged"};
};

TEST_F(ScriptLogTest, EachFiredEventNamesFrameKindCauseOwnerAndTarget)
{
    Actor* door = Add("door", 1);
    // Without a name, this actor appears in the log by its id, as target #7.
    Add("", 7);
    LinkBlock block;
    block.cause = "Died";
    // The second event is delayed: its firing comes from the timer, without a cause.
    block.events = {{"Stop timer", {LinkKey::Int("TargetId", 7)}}, {"Timer", {LinkKey::Float("eD", 1.0f)}}};
    ScriptTest::Stream stream(Format::Text, {block});
    door->GetLinkList()->Read(stream.Reader());

    ScriptTest::LogCapture log;
    game.frameCount = 12;
    door->FireCause(CauseId::Died, nullptr, nullptr);
    // One second uses up the eD of 1.0, so the delayed event fires here, still in frame 12.
    door->eventTimers->Update(1.0f, &level, door);
    std::vector<std::string> lines = ScriptLines(log);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Script: frame 12 event Stop timer (64) cause Died (22) owner door target #7\n");
    EXPECT_EQ(lines[1], "Script: frame 12 event Timer (66) cause timer owner door target door\n");
    EXPECT_EQ(ScriptLog::CurrentCause(), -1);
}

TEST_F(ScriptLogTest, TheDumpHasALinePerActorAndOneOfTheLevel)
{
    Actor* door = Add("door", 1);
    door->SetCounterCount(2);
    // Counters are numbered from 1: the dump prints the locked counter 1 as 0L and counter 2 as
    // -4.
    door->SetCounter(2, -4);
    door->LockCounter(1);
    door->position = Vec3{1.0f, 2.5f, -3.0f};
    // Indices 1 and 10 are the first and last of the ten values printed after M.
    level.expressionVariables[1] = 1.5f;
    level.expressionVariables[10] = -2.0f;
    level.SetTimeScale(3.0f, 0.5f, 0.25f);

    ScriptTest::LogCapture log;
    ScriptLog::DumpLevel(&level, "unload");
    std::vector<std::string> lines = ScriptLines(log);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Script: actor door on "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("position 1 2.5 -3 counters [0L,-4] timer 0"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("Script: level logged unload M [1.5,0,0,0,0,0,0,0,0,-2] clock day 0 00:00:00.00 time 0"), std::string::npos)
        << lines[1];
    EXPECT_NE(lines[1].find("warp 3 actor-factor 0.5 clock-factor 0.25"), std::string::npos) << lines[1];

    ScriptLog::SetOn(false);
    // A second capture clears the line store it shares with the first, so any script line found
    // now comes from this dump.
    ScriptTest::LogCapture quiet;
    ScriptLog::DumpLevel(&level, "unload");
    EXPECT_TRUE(ScriptLines(quiet).empty());
}

} // namespace
