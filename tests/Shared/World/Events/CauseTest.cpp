/*
 * Checks script causes built by name through the engine's factory: which keys they accept, how the
 * values are stored, and whether Test holds for a given argument. Make builds a cause and feeds it
 * a key text, and the table rows then run it against hand-made arguments with neither instigator
 * nor owner. The last test drives CauseRetriggerList through a series of frame times.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ScriptTestSupport.h"
#include "Shared/World/Events/Cause.h"
#include "Shared/World/Events/CauseArguments.h"
#include "Shared/World/Events/CauseFactory.h"
#include "Shared/World/Events/CauseRetriggerList.h"
#include "Shared/World/Events/KeySeqCause.h"
#include "Shared/World/Events/SoundCause.h"

namespace {

// A cause of that name with the keys of the text read into it; every key
// must be accepted.
std::unique_ptr<Cause> Make(const char* name, const std::string& keys)
{
    std::unique_ptr<Cause> cause(CreateEngineCause(name));
    EXPECT_TRUE(cause) << name;
    // An unknown name is reported above and returned as an empty pointer, since ASSERT cannot be
    // used in a function that returns a value. Tests that call straight through the result depend
    // on a name the factory knows.
    if (!cause)
        return cause;
    ScriptTest::Stream stream(keys);
    for (PropertyReader& r = stream.Reader(); !r.AtEnd(); r.Next())
        EXPECT_TRUE(cause->ReadProperty(r)) << name << ": " << r.GetKey();
    return cause;
}

TEST(Cause, CommonKeys)
{
    // 259 is 256 + 3, so one byte keeps 3. Platform mask 6 passes by its bit 2, as 4 alone is
    // refused further down; 1 passes as well.
    auto cause = Make("Died", "* cM = \"Idle\" * cR = -30.0 * cP = 6 * cC = 259");
    const Cause::Data& d = cause->GetData();
    EXPECT_STREQ(d.modeFilter.CStr(), "Idle");
    EXPECT_FLOAT_EQ(d.retriggerTime, -30.0f);  // plain seconds: negative means for ever
    EXPECT_EQ(d.platformMask, 6);
    EXPECT_EQ(d.conditionMode, 3);  // kept in one byte
    EXPECT_TRUE(cause->IsForThisPlatform());
    EXPECT_FALSE(Make("Died", "* cP = 4")->IsForThisPlatform());
    EXPECT_TRUE(Make("Died", "* cP = 1")->IsForThisPlatform());

    ScriptTest::Stream stream(std::string("* Other = 1"));
    // A key the cause does not know must give false, the result that Make reports as a failure.
    EXPECT_FALSE(cause->ReadProperty(stream.Reader()));
}

TEST(Cause, KindsThatTestTheirArgument)
{
    struct Case {
        const char* name;
        const char* keys;
        const void* argument;
        bool holds;
    };
    // The rows match N against the first number, OV against the second and V against the third.
    // With the old value 4, "OC = 3 * OV = 4" holds and "OC = 2 * OV = 4" does not, so the compare
    // code alone decides.
    const CounterCauseArgument counter2to5{2, 4, 5};
    const CounterCauseArgument counter1to5{1, 4, 5};
    const CounterCauseArgument counter2toMinus{2, 4, -1};
    const int32_t one = 1, zero = 0, six = 6;
    // Each member is a word with one bit set. S = 1 refuses the word 4 and accepts 8, while S = 2
    // accepts 4.
    const MemUCauseArgument saved{1, 1 << 2};     // kind 0, result 0
    const MemUCauseArgument failed{1, 1 << 3};    // kind 0, result 1
    const MemUCauseArgument loaded{2, 1 << 4};    // kind 1, result 2
    // SC = 2 matches the 3 here and SC = 3 does not, which fits a stored key one above the written
    // number; StoredForms shows the same for 0.
    const SoundCauseArgument sound{0, 3, 1};
    const HistoryCauseArgument initial{5, 7, 1};
    const HistoryCauseArgument changed{5, 7, 0};
    const Case cases[] = {
        {"Counter", "* N = 2 * C = 0 * V = 5", &counter2to5, true},
        {"Counter", "* N = 2 * C = 0 * V = 5", &counter1to5, false},
        {"Counter", "* N = 2", &counter2to5, true},       // C 5, V 0: any non-negative value
        {"Counter", "* N = 2", &counter2toMinus, false},
        {"Counter", "* V = 5 * C = 0", &counter2to5, false},  // N 0 never matches
        {"Counter", "* N = 2 * OC = 2 * OV = 4", &counter2to5, false},
        {"Counter", "* N = 2 * OC = 3 * OV = 4", &counter2to5, true},
        {"Counter", "* N = 2", nullptr, false},
        {"Focus", "* C = 1", &one, true},
        {"Focus", "* C = 1", &zero, false},
        {"Focus", "* C = 2", &zero, true},
        {"Focus", "* C = 2", &one, false},
        {"Focus", "* C = 3", &zero, true},
        {"Focus", "* C = 4", &one, false},
        {"Level.", "* An = 6", &six, true},
        {"Level.", "* An = 9", &six, false},
        {"Level.", "* On = 6", &six, true},
        {"Level.", "* On = 7", &six, false},
        {"Level.", "", nullptr, true},
        {"Platform", "* C = 1", &one, true},
        {"Platform", "* C = 2", &one, false},
        {"MemU", "", &saved, false},       // C 1 and S 1: a result word above 4
        {"MemU", "", &failed, true},
        {"MemU", "* S = 2", &saved, true},
        {"MemU", "* S = 4", &saved, true},
        {"MemU", "* S = 8", &saved, false},
        {"MemU", "* C = 2 * S = 16", &loaded, true},
        {"MemU", "* C = 2", &saved, false},
        {"Sound", "* SC = 2 * LG = 1", &sound, true},
        {"Sound", "* SC = 3 * LG = 1", &sound, false},
        {"Sound", "* SC = 2", &sound, false},
        {"Sound", "* SC = 2 * LG = 1", nullptr, false},
        {"Name", "* Name = \"Open\"", "OPEN", true},
        {"Name", "* Name = \"Open\"", "Close", false},
        {"Name", "", nullptr, true},
        {"TestPath", "", "anything", true},
        {"TestPath", "* P = \"a\"", "A", true},
        {"TestPath", "* P = \"a\"", nullptr, false},
        {"Status", "* C = 1", nullptr, false},
        {"KeySeq", "* C = 0", nullptr, true},
        {"History", "* Itm = 5 * Val = 7", &changed, true},
        {"History", "* Itm = 5", &changed, false},  // "Comp" 0 against "Val" 0
        {"History", "* Itm = 5 * Val = 7", &initial, false},  // "IoS" 1: not the publication after loading
        {"History", "* Itm = 5 * IoS = 0 * Val = 7", &initial, true},
        {"History", "* Itm = 5 * Comp = 4 * Val = 7", &changed, false},
        {"History", "* Itm = 6", &changed, false},
    };
    for (const Case& c : cases) {
        auto cause = Make(c.name, c.keys);
        // Make has already reported a missing kind; the guard lets the remaining rows run.
        if (cause) {
            EXPECT_EQ(cause->Test(nullptr, nullptr, c.argument), c.holds) << c.name << " " << c.keys;
        }
    }
}

TEST(Cause, StoredForms)
{
    auto sound = Make("Sound", "");
    // The casts are unchecked, so the name and the class must belong together.
    EXPECT_EQ(static_cast<SoundCause*>(sound.get())->GetKindData().key, 1);
    EXPECT_EQ(static_cast<SoundCause*>(Make("Sound", "* SC = 0").get())->GetKindData().key, 1);
    EXPECT_EQ(static_cast<KeySeqCause*>(Make("KeySeq", "* C = 0").get())->GetKindData().code, 1);
    EXPECT_EQ(static_cast<KeySeqCause*>(Make("KeySeq", "* C = 3").get())->GetKindData().code, 3);
}

TEST(CauseRetriggerList, TimesRunOutAndNegativeOnesStay)
{
    // The list is given plain pointers while the test owns the causes. Declared before the list,
    // they are destroyed after it.
    std::unique_ptr<Cause> a(CreateEngineCause("Died"));
    std::unique_ptr<Cause> b(CreateEngineCause("Taken"));
    std::unique_ptr<Cause> c(CreateEngineCause("Setup"));
    CauseRetriggerList list;
    list.Add(2.0f, a.get());
    list.Add(-1.0f, b.get());
    list.Add(0.5f, c.get());
    // Leaves a with 1.75 and c with 0.25, so nothing has run out yet.
    list.Update(0.25f);
    EXPECT_EQ(list.Count(), 3u);
    list.Update(0.25f);  // the frame time reaches what c had left
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_FALSE(list.Contains(c.get()));
    // Takes a from 1.5 to 0.5. It is still entry 0, having been added first.
    list.Update(1.0f);
    EXPECT_TRUE(list.Contains(a.get()));
    EXPECT_FLOAT_EQ(list.Get(0).secondsLeft, 0.5f);
    list.Update(0.5f);
    EXPECT_FALSE(list.Contains(a.get()));
    list.Update(1000.0f);
    EXPECT_TRUE(list.Contains(b.get()));
    EXPECT_EQ(list.Count(), 1u);
    // Clear also drops b, which no Update has removed.
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
}

} // namespace
