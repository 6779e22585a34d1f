// Action maps evaluated against the pad: activation by a fresh press, hold
// times, values, trigger axes, fields and handlers, and a new table
// installed from a handler.
#include <string>
#include <vector>

#include "App/Input/ActionMap.h"
#include "InputFixture.h"

namespace {

// Runs ActionMap tables against pad states and checks which handlers ran, with what times and
// values, and what was written into the target's fields. Target's handlers append one line per
// call to a log, and Part writes into the same log from inside Target. The first tests send key
// and mouse events, and Frame() turns them into a pad state before the map evaluates it. The last
// two tests write pad records directly and run two maps side by side, requiring equal logs, fields
// and row states after each frame.
struct Part : ActionTarget {
    std::vector<std::string>* log = nullptr;
    void Poke(float t, float) { log->push_back("part " + std::to_string(t)); }
};

// active and value start at -1, which no test expects the map to write, so a field left unwritten
// shows up in the checks.
struct Target : ActionTarget {
    std::vector<std::string> log;
    int32_t active = -1;
    float value = -1.0f;
    Part part;
    ActionMap* map = nullptr;
    const ActionRow* other = nullptr;

    // part.log points into this same object, so a copied Target would have its part still writing
    // to the original's log.
    Target() { part.log = &log; }
    void Press(float t, float v) { log.push_back("press " + Format(t) + " " + Format(v)); }
    void Hold(float t, float v) { log.push_back("hold " + Format(t) + " " + Format(v)); }
    void Release(float t) { log.push_back("release " + Format(t)); }
    void Idle(float t) { log.push_back("idle " + Format(t)); }
    void Swap(float, float)
    {
        log.push_back("swap");
        // The count is fixed at 1, so other must point to at least one row. The map keeps the
        // pointer itself, as Table() shows, so that row has to outlive its use.
        map->SetActionTable(other, 1);
    }
    static std::string Format(float v)
    {
        char text[32];
        // One decimal hides the rounding error of adding 0.1f repeatedly, so three steps read as
        // 0.3. Part::Poke uses std::to_string instead and logs six decimals.
        std::snprintf(text, sizeof text, "%.1f", double(v));
        return text;
    }
};

template <class F>
ActionPressHandler OnPress(F f, int32_t adjustment = 0)
{
    // The cast turns a member function of a derived target into the common handler type, so the
    // object reached at the call must really be of that class. The adjustment is the offset from
    // the target to the part the handler acts on.
    return {static_cast<ActionPressFunction>(f), adjustment};
}
template <class F>
ActionReleaseHandler OnRelease(F f)
{
    return {static_cast<ActionReleaseFunction>(f), 0};
}

class ActionMapTest : public InputFixture {
protected:
    // Start() and the pad mode have to be in place before the first Frame(), because that is when
    // key and mouse events are turned into pad buttons.
    void SetUp() override
    {
        InputFixture::SetUp();
        Start();
        SetPadInputMode(kPadDevices);
    }
    // One frame: the pad from the devices, then the map.
    void Frame(float dt = 0.1f)
    {
        // The pad must be refreshed first. The other way round, the map would see each press one
        // frame late.
        UpdatePadState();
        map.Evaluate(dt, &target);
    }
    // With all four handlers set, a frame logs one line for the row whatever its state, so the log
    // reads as a frame by frame history.
    ActionRow Row(uint32_t required) const
    {
        ActionRow r;
        r.requiredMask = required;
        r.press = OnPress(&Target::Press);
        r.hold = OnPress(&Target::Hold);
        r.release = OnRelease(&Target::Release);
        r.idle = OnRelease(&Target::Idle);
        return r;
    }
    std::vector<std::string> Log()
    {
        std::vector<std::string> out;
        // Swapping empties the log, so the next expectation sees only later calls. The vector
        // object stays where it is, which keeps part.log valid.
        out.swap(target.log);
        return out;
    }

    ActionMap map;
    Target target;
};

TEST_F(ActionMapTest, PressHoldReleaseAndIdleWithTheirHoldTimes)
{
    ActionRow row = Row(kPadJump);
    EXPECT_EQ(map.SetActionTable(&row, 1), 1);
    Frame();
    Key(DIK_SPACE, true);
    Frame();
    Frame();
    Frame();
    Key(DIK_SPACE, false);
    Frame();
    Frame();
    Frame();
    // Seven frames give seven lines. The release reports 0.3, one step more than the last hold,
    // and the idle after it starts at 0.0, while the first idle of a newly installed row is
    // already 0.1. The second figure is the value, which stays 0.0 because the row sets no counted
    // buttons and no value axis.
    EXPECT_EQ(Log(), (std::vector<std::string>{"idle 0.1", "press 0.0 0.0", "hold 0.1 0.0", "hold 0.2 0.0",
                                               "release 0.3", "idle 0.0", "idle 0.1"}));
    // A press of one frame is released with 0.
    Key(DIK_SPACE, true);
    Frame();
    Key(DIK_SPACE, false);
    Frame();
    EXPECT_EQ(Log(), (std::vector<std::string>{"press 0.0 0.0", "release 0.0"}));
}

TEST_F(ActionMapTest, AButtonHeldWhenTheTableIsInstalledWaitsForTheNextPress)
{
    Mouse(InputEvent::Button(0, true));
    // This frame uses up the fresh press before any table exists. Afterwards the button is only
    // held, which does not activate the row.
    Frame();
    ActionRow row = Row(kPadPrimaryFire);
    map.SetActionTable(&row, 1);
    Frame();
    Frame();
    EXPECT_EQ(Log(), (std::vector<std::string>{"idle 0.1", "idle 0.2"}));
    Mouse(InputEvent::Button(0, false));
    // The release needs a frame of its own. Without it the pad would not see the button up, and
    // the next press would not count as fresh.
    Frame();
    Mouse(InputEvent::Button(0, true));
    Frame();
    EXPECT_EQ(Log(), (std::vector<std::string>{"idle 0.3", "press 0.0 0.0"}));
}

TEST_F(ActionMapTest, ExcludedButtonsTriggerAxesAndValues)
{
    ActionRow rows[3] = {Row(kPadJump), Row(kPadPrimaryFire), Row(0)};
    rows[0].excludedMask = kPadDuck;
    rows[1].triggerAxis = kActionAxisVertical;
    // Without handlers, this row shows its state only through the two fields, which are given as
    // offsets from the target passed to Evaluate.
    rows[1].press = rows[1].hold = {};
    rows[1].release = rows[1].idle = {};
    rows[1].activeField = ActionFieldOffset(target, target.active);
    rows[1].valueField = ActionFieldOffset(target, target.value);
    rows[1].countedMask = kPadPrimaryFire | kPadJump | 0x20000000u; // bit 29 never counts
    rows[1].valueAxis = kActionAxisVertical;
    rows[2].press = rows[2].hold = {};
    rows[2].release = rows[2].idle = {};
    map.SetActionTable(rows, 3);

    Key(DIK_LCONTROL, true);
    Key(DIK_SPACE, true);
    Mouse(InputEvent::Button(0, true));
    Frame();
    EXPECT_FALSE(map.State(0).active) << "Duck held";
    EXPECT_FALSE(map.State(1).active) << "no vertical look";
    // The field goes from -1 to 0, so an inactive row writes its state too.
    EXPECT_EQ(target.active, 0);
    EXPECT_TRUE(map.State(2).active) << "nothing required: always active";
    Mouse(InputEvent::Move(1, 3));
    Frame();
    EXPECT_FALSE(map.State(1).active) << "Primary Fire was held before: no fresh press";
    Mouse(InputEvent::Button(0, false));
    Frame();
    // Press and movement arrive in the same frame, since the row needs the fresh press and a
    // vertical look together.
    Mouse(InputEvent::Button(0, true));
    Mouse(InputEvent::Move(1, 3));
    Frame();
    ASSERT_TRUE(map.State(1).active);
    EXPECT_EQ(target.active, 1);
    EXPECT_FLOAT_EQ(target.value, 2.0f + 0.85f) << "two counted buttons held and the vertical look";
    // Movement lasts one frame, so the look drops to 0 and the row ends although Primary Fire is
    // still down. Its value becomes 0 as well, despite two counted buttons being held.
    Frame();
    EXPECT_FALSE(map.State(1).active) << "the look is 0 again";
    EXPECT_EQ(target.active, 0);
    EXPECT_FLOAT_EQ(target.value, 0.0f);
}

TEST_F(ActionMapTest, HandlersCanActOnAPartOfTheTarget)
{
    ActionRow row = Row(kPadJump);
    // The offset makes the handler run on target.part. Poke reads its log pointer from that
    // object, so a wrong offset would read some other memory as the pointer.
    row.press = OnPress(&Part::Poke, ActionFieldOffset(target, target.part));
    map.SetActionTable(&row, 1);
    Key(DIK_SPACE, true);
    Frame();
    EXPECT_EQ(Log(), (std::vector<std::string>{"part 0.000000"}));
}

TEST_F(ActionMapTest, ANewTableFromAHandlerEndsThePass)
{
    ActionRow second = Row(kPadJump);
    ActionRow rows[2] = {Row(kPadJump), Row(kPadJump)};
    // Row 0 replaces the table while the map is still walking it. Both rows want Jump, so a pass
    // that went on would also log row 1's press.
    rows[0].press = OnPress(&Target::Swap);
    target.map = &map;
    target.other = &second;
    map.SetActionTable(rows, 2);
    Key(DIK_SPACE, true);
    Frame();
    EXPECT_EQ(Log(), std::vector<std::string>{"swap"}) << "the second row's press never runs";
    EXPECT_EQ(map.Table(), &second);
    EXPECT_EQ(map.PreviousTable(), rows);
    EXPECT_EQ(map.PreviousCount(), 2);
    // Jump is still down, but the new row has not seen a fresh press and therefore idles.
    Frame();
    EXPECT_EQ(Log(), std::vector<std::string>{"idle 0.1"}) << "the new row starts inactive";
    // A null table counts as empty whatever count comes with it. The frame after it evaluates a
    // map with no rows.
    EXPECT_EQ(map.SetActionTable(nullptr, 5), 0);
    Frame();
}

// Rows with every mix of handlers, with a trigger axis, with fields.
std::vector<ActionRow> MixedRows(Target& target)
{
    // The result has 50 rows: 3 required masks times 16 handler mixes, then 2 rows with a field
    // each.
    std::vector<ActionRow> rows;
    for (uint32_t required : {kPadJump, kPadDuck, 0u}) {
        // Each bit of handlers switches one handler on: 1 press, 2 hold, 4 release, 8 idle. Mix 5
        // is thus press and release, and it alone gets a trigger axis.
        for (int handlers = 0; handlers < 16; ++handlers) {
            ActionRow r;
            r.requiredMask = required;
            r.triggerAxis = handlers == 5 ? kActionAxisHorizontal : kActionAxisNone;
            r.countedMask = kPadJump | kPadDuck;
            r.valueAxis = kActionAxisVertical;
            if (handlers & 1)
                r.press = OnPress(&Target::Press);
            if (handlers & 2)
                r.hold = OnPress(&Target::Hold);
            if (handlers & 4)
                r.release = OnRelease(&Target::Release);
            if (handlers & 8)
                r.idle = OnRelease(&Target::Idle);
            rows.push_back(r);
        }
    }
    for (int field = 0; field < 2; ++field) {
        ActionRow r;
        r.requiredMask = kPadDuck;
        r.valueAxis = kActionAxisVertical;
        if (field == 0)
            r.activeField = ActionFieldOffset(target, target.active);
        else
            r.valueField = ActionFieldOffset(target, target.value);
        rows.push_back(r);
    }
    return rows;
}

// Rows with every mix of handlers and fields, each alone in its table (a
// row with work would hide a row without) and all in one, evaluated with the target beside
// a map evaluated without one and applied after: both must call the same
// handlers and leave the same fields, idle pad frames included.
TEST_F(ActionMapTest, EvaluatingWithTheTargetMatchesEvaluatingThenApplying)
{
    std::vector<ActionRow> rows = MixedRows(target);
    // Idle stretches between presses, holds and looks.
    const uint32_t helds[] = {0, 0, 0, kPadJump, kPadJump, 0, 0, kPadDuck, kPadDuck | kPadJump, kPadJump, 0, 0, 0};
    const float looks[] = {0.0f, 0.0f, 0.5f, 0.0f, 0.25f, 0.0f, 0.0f, 0.0f, 0.75f, 0.0f, 0.0f, -0.5f, 0.0f};
    size_t calls = 0;
    for (size_t r = 0; r <= rows.size(); ++r) {
        // Table r: row r alone; the last: every row.
        const ActionRow* table = r < rows.size() ? &rows[r] : rows.data();
        const int count = r < rows.size() ? 1 : int(rows.size());
        ActionMap evaluated;
        ActionMap other;
        Target with;
        Target applied;
        evaluated.SetActionTable(table, count);
        other.SetActionTable(table, count);
        evaluated.SetPadIndex(1);
        other.SetPadIndex(1);
        uint32_t previous = 0;
        // The 13 step script runs twice, so its second round starts from the row states the first
        // one left.
        for (int frame = 0; frame < 2 * 13; ++frame) {
            PadState pad {};
            pad.connected = 1;
            pad.held = helds[frame % 13];
            pad.notHeld = pad.held ^ kPadAllButtons;
            // The edges come from comparing with the last frame. In step 8 Jump joins a held Duck,
            // so only Jump is pressed; in step 9 Duck goes up and only Duck is released.
            pad.pressed = pad.held & ~previous;
            pad.released = pad.notHeld & previous;
            pad.lookHorizontal = looks[frame % 13];
            // Reading the looks five steps ahead makes the two axes differ: in step 3 the vertical
            // look is 0.75 while the horizontal one is 0.
            pad.lookVertical = looks[(frame + 5) % 13];
            previous = pad.held;
            SetPadRecord(1, pad);
            // Fields changed by someone else between frames are written again.
            with.active = applied.active = -7;
            with.value = applied.value = -7.0f;
            evaluated.Evaluate(0.1f, &with);
            // Without a target, Evaluate only advances the row states; Apply then makes the
            // handler calls and field writes from them.
            other.Evaluate(0.1f, nullptr);
            other.Apply(&applied);
            ASSERT_EQ(with.log, applied.log) << "row " << r << " frame " << frame;
            ASSERT_EQ(with.active, applied.active) << "row " << r << " frame " << frame;
            ASSERT_EQ(with.value, applied.value) << "row " << r << " frame " << frame;
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(evaluated.State(i).holdTime, other.State(i).holdTime) << "row " << r << " frame " << frame;
        }
        calls += with.log.size();
    }
    // Guards against both maps agreeing merely because neither called anything.
    EXPECT_GT(calls, 0u);
}

// A pad that reads as it did, after a frame that changed no row, runs the
// hold times on and calls the handlers as a full evaluation would: beside a
// map whose pad holds a button no row reads, toggled every frame (never
// the same pad twice), over held, idle and moving stretches, and a table
// installed again midway.
TEST_F(ActionMapTest, ARepeatedPadGivesWhatAFullEvaluationGives)
{
    const std::vector<ActionRow> rows = MixedRows(target);
    // This local type hides the fixture's Frame(), so the test sets the pad records and evaluates
    // the maps itself.
    struct Frame {
        uint32_t held;
        float look;
        bool reinstall;
    };
    const Frame script[] = {
        {0, 0.0f, false},        {0, 0.0f, false},        {0, 0.0f, false},        {kPadJump, 0.0f, false},
        {kPadJump, 0.0f, false}, {kPadJump, 0.0f, false}, {kPadJump, 0.0f, true},  {kPadJump, 0.0f, false},
        {kPadJump, 0.0f, false}, {0, 0.0f, false},        {0, 0.0f, false},        {0, 0.25f, false},
        {0, 0.25f, false},       {0, 0.25f, false},       {kPadDuck, 0.25f, false}, {kPadDuck, 0.25f, false},
        {kPadDuck, 0.0f, false}, {0, 0.0f, true},         {0, 0.0f, false},        {0, 0.0f, false},
    };
    ActionMap repeated;
    ActionMap full;
    Target a;
    Target b;
    repeated.SetActionTable(rows.data(), int(rows.size()));
    full.SetActionTable(rows.data(), int(rows.size()));
    repeated.SetPadIndex(1);
    full.SetPadIndex(2);
    uint32_t previous[2] = {0, 0};
    int frame = 0;
    for (const Frame& f : script) {
        // Happens in frame 6, with Jump held, and in frame 17, with nothing held. Both maps are
        // reset together so they stay comparable.
        if (f.reinstall) {
            repeated.SetActionTable(rows.data(), int(rows.size()));
            full.SetActionTable(rows.data(), int(rows.size()));
        }
        for (int p = 0; p < 2; ++p) {
            PadState pad{};
            pad.connected = 1;
            // Only the second pad gets the extra button, on odd frames. No row requires or counts
            // it, so the results must not differ.
            pad.held = f.held | (p == 1 && frame % 2 ? kPadKeyLeft : 0u);
            pad.notHeld = pad.held ^ kPadAllButtons;
            pad.pressed = pad.held & ~previous[p];
            pad.released = pad.notHeld & previous[p];
            pad.lookHorizontal = f.look;
            pad.lookVertical = f.look * 0.5f;
            previous[p] = pad.held;
            SetPadRecord(1 + p, pad);
        }
        a.active = b.active = -7;
        a.value = b.value = -7.0f;
        repeated.Evaluate(0.1f, &a);
        full.Evaluate(0.1f, &b);
        ASSERT_EQ(a.log, b.log) << "frame " << frame;
        ASSERT_EQ(a.active, b.active) << "frame " << frame;
        ASSERT_EQ(a.value, b.value) << "frame " << frame;
        bool input = false;
        for (size_t i = 0; i < rows.size(); ++i) {
            const ActionRowState& x = repeated.State(int(i));
            const ActionRowState& y = full.State(int(i));
            ASSERT_TRUE(x.active == y.active && x.changed == y.changed && x.holdTime == y.holdTime && x.value == y.value)
                << "frame " << frame << ", row " << i;
            // A row counts as input when it has just changed, or when it is active and either
            // requires a button or has a value. An always active row with value 0 does not count.
            input = input || x.changed || (x.active && (rows[i].requiredMask != 0 || x.value != 0.0f));
        }
        ASSERT_EQ(repeated.HasInput(), input) << "frame " << frame;
        ASSERT_EQ(full.HasInput(), input) << "frame " << frame;
        ++frame;
    }
    EXPECT_GT(a.log.size(), 100u);
}

} // namespace
