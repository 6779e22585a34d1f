/*
 * Turns a text script of frames and buttons into pad records, as if somebody were playing. Parse
 * splits the text into sections, one from the start and one for each 'after' line, and holds the
 * spans of each pad in rising order. Apply, given the frame and the top level's name, moves on
 * when the next section's level appears, finds the span for the frame and passes what Record makes
 * of it to SetPadRecord. Pressed and released bits compare with the previous call, so a second
 * call for the same frame reports none.
 */
#include "App/Input/PadScript.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <strings.h>

#include "App/Input/PadState.h"

namespace {

struct NamedBit {
    const char* name;
    uint32_t bit;
};

// The game's actions, then the window keys of the front end (some share bits
// with actions: the pad has one mask).
const NamedBit kButtons[] = {
    {"kPadDuck", kPadDuck},
    {"kPadJump", kPadJump},
    {"kPadUse", kPadUse},
    {"kPadCycleWeaponsForward", kPadCycleWeaponsForward},
    {"kPadCycleWeaponsBackward", kPadCycleWeaponsBackward},
    {"kPadPrimaryFire", kPadPrimaryFire},
    {"kPadSecondaryFire", kPadSecondaryFire},
    {"kPadWeaponZoom", kPadWeaponZoom},
    {"kPadSelectMelee", kPadSelectMelee},
    {"kPadSelectBow", kPadSelectBow},
    {"kPadSelectBasic", kPadSelectBasic},
    {"kPadSelectThrown", kPadSelectThrown},
    {"kPadSelectHeavy", kPadSelectHeavy},
    {"kPadSelectSpecial", kPadSelectSpecial},
    {"kPadPause", kPadPause},
    {"kPadMoveForward", kPadMoveForward},
    {"kPadMoveBackward", kPadMoveBackward},
    {"kPadMoveLeft", kPadMoveLeft},
    {"kPadMoveRight", kPadMoveRight},
    {"kPadFlyMode", kPadFlyMode},
    {"kPadDebugScreen", kPadDebugScreen},
    {"kPadKeyEscape", kPadKeyEscape},
    {"kPadKeyLeft", kPadKeyLeft},
    {"kPadKeyRight", kPadKeyRight},
    {"kPadKeyUp", kPadKeyUp},
    {"kPadKeyDown", kPadKeyDown},
    {"kPadKeyScrollLock", kPadKeyScrollLock},
    {"kPadKeyConfirm", kPadKeyConfirm},
};

PadScript* g_installed = nullptr;

std::string Trimmed(const std::string& text)
{
    // The stream's own white space: a line of it alone holds no words.
    const char* space = " \t\r\n\v\f";
    size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Ten digits are enough for 4294967295 and cannot overflow the 64-bit value, so the range test
// after the loop sees the true number; 4294967296 fails there. Signs and spaces fail too, and out
// is written only on success.
bool ParseFrame(const std::string& text, uint32_t* out)
{
    if (text.empty() || text.size() > 10)
        return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + uint64_t(c - '0');
    }
    if (value > UINT32_MAX)
        return false;
    *out = uint32_t(value);
    return true;
}

// strtof has to use up the whole text, so "0.5x" fails, as do "nan", "inf" and numbers too large
// for a float. Finite values are clamped: 2.5 becomes 1.
bool ParseLook(const std::string& text, float* out)
{
    const char* start = text.c_str();
    char* end = nullptr;
    float value = std::strtof(start, &end);
    if (end == start || *end != '\0' || !std::isfinite(value))
        return false;
    *out = value < -1.0f ? -1.0f : (value > 1.0f ? 1.0f : value);
    return true;
}

// A piece of a line as an error quotes it: at most 24 bytes, each byte that
// is not printable text written as \xNN, so that a binary file's bytes
// never reach the terminal.
std::string Excerpt(const std::string& text)
{
    constexpr size_t kLongest = 24;
    std::string out;
    for (size_t i = 0; i < text.size() && i < kLongest; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A backslash is escaped too, so that text which happens to read \x41 cannot be taken for
        // an escaped byte.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += char(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(c));
            out += escaped;
        }
    }
    if (text.size() > kLongest)
        out += "...";
    return out;
}

// The directory is cut off first, so a dot in a folder name does not count, and only the last
// extension goes: "maps/Arena.v2.lvl" gives "Arena.v2".
std::string Stem(const char* name)
{
    std::string all = name;
    size_t slash = all.find_last_of("/\\");
    std::string file = slash == std::string::npos ? all : all.substr(slash + 1);
    size_t dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

} // namespace

uint32_t PadScript::ButtonBit(const std::string& name)
{
    for (const NamedBit& b : kButtons)
        if (name == b.name)
            return b.bit;
    return 0;
}

int PadScript::ButtonNameCount()
{
    return int(sizeof kButtons / sizeof kButtons[0]);
}

const char* PadScript::ButtonName(int index)
{
    return index >= 0 && index < ButtonNameCount() ? kButtons[index].name : "";
}

// Reads into local sections and replaces the member only when every line has passed. An error
// instead leaves one empty section, so a script that was loaded before is gone too.
bool PadScript::Parse(const std::string& text, std::string* error)
{
    std::vector<Section> sections(1);
    sections[0].line = 0;
    // Pad 0 is driven even when no line names it, the others only when a 'pad' line does.
    bool named[kPads] = {true, false, false, false};
    int pad = 0;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    auto fail = [&](const std::string& why) {
        if (error)
            *error = "line " + std::to_string(line) + ": " + why;
        m_sections.clear();
        m_sections.resize(1);
        m_section = -1;
        for (int i = 1; i < kPads; ++i)
            m_padNamed[i] = false;
        return false;
    };
    while (std::getline(in, raw)) {
        ++line;
        size_t hash = raw.find('#');
        std::string content = Trimmed(hash == std::string::npos ? raw : raw.substr(0, hash));
        if (content.empty())
            continue;
        std::istringstream words(content);
        std::vector<std::string> tokens;
        for (std::string token; words >> token;)
            tokens.push_back(token);
        if (tokens[0] == "after") {
            // Cutting after the five letters of 'after', rather than taking tokens[1], keeps level
            // names with spaces whole.
            std::string level = Trimmed(content.substr(5));
            if (level.empty())
                return fail("'after' needs the name of a level");
            sections.push_back(Section {level, line, {}, {}});
            pad = 0;
            continue;
        }
        if (tokens[0] == "pad") {
            if (tokens.size() != 2 || tokens[1].size() != 1 || tokens[1][0] < '0' || tokens[1][0] > '3')
                return fail("'pad' needs one pad number from 0 to 3");
            pad = tokens[1][0] - '0';
            named[pad] = true;
            continue;
        }
        Span span {};
        span.line = line;
        const std::string& frames = tokens[0];
        size_t dash = frames.find('-');
        // A single frame is a span of one: "12" gives 12 to 12, the comma expression copying first
        // to last. In "10-20-30" the second part is "20-30", which ParseFrame rejects for its
        // dash.
        bool framesRead = dash == std::string::npos
            ? ParseFrame(frames, &span.first) && (span.last = span.first, true)
            : ParseFrame(frames.substr(0, dash), &span.first)
                && ParseFrame(frames.substr(dash + 1), &span.last);
        if (!framesRead)
            return fail("'" + Excerpt(frames) + "' is not a frame or a span of frames");
        if (span.last < span.first)
            return fail("the span " + frames + " ends before it starts");
        if (tokens.size() < 2)
            return fail("no buttons after the frames (write '-' for none)");
        if (tokens[1] != "-") {
            std::string names = tokens[1];
            size_t at = 0;
            // Names are cut at each plus sign; an empty one, as after the last plus in
            // "kPadJump+", has no bit and fails.
            while (true) {
                size_t plus = names.find('+', at);
                std::string name
                    = names.substr(at, plus == std::string::npos ? std::string::npos : plus - at);
                uint32_t bit = ButtonBit(name);
                if (!bit)
                    return fail("'" + Excerpt(name) + "' is not a pad button");
                span.buttons |= bit;
                if (plus == std::string::npos)
                    break;
                at = plus + 1;
            }
        }
        if (tokens.size() > 2 && !ParseLook(tokens[2], &span.lookHorizontal))
            return fail("'" + Excerpt(tokens[2]) + "' is not a look value");
        if (tokens.size() > 3 && !ParseLook(tokens[3], &span.lookVertical))
            return fail("'" + Excerpt(tokens[3]) + "' is not a look value");
        if (tokens.size() > 4)
            return fail("more than two look values");
        std::vector<Span>& spans = pad == 0 ? sections.back().spans : sections.back().otherPads[pad - 1];
        // The spans of one pad must rise without overlap: after 10-20 the next may start at 21 but
        // not at 20. The cursor in Apply depends on this order.
        if (!spans.empty() && span.first <= spans.back().last)
            return fail("frames " + Excerpt(frames) + " do not follow the span of line "
                        + std::to_string(spans.back().line));
        spans.push_back(span);
    }
    m_sections = std::move(sections);
    // -1 makes the next Apply start again from section 0.
    m_section = -1;
    m_sectionStart = 0;
    m_cursor = 0;
    // It may have pointed into the sections just replaced.
    m_current = nullptr;
    m_previousHeld = 0;
    for (int i = 0; i < kPads; ++i)
        m_padNamed[i] = named[i];
    for (uint32_t& held : m_otherPreviousHeld)
        held = 0;
    return true;
}

bool PadScript::LoadFile(const std::string& path, std::string* error)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    // Copying nothing fails the stream too: an empty file is told apart.
    const bool opened = file.is_open();
    // A failed read also makes peek return eof, and bad() keeps that from being reported as an
    // empty file.
    const bool empty = opened && file.peek() == std::ifstream::traits_type::eof() && !file.bad();
    if (!opened || empty || !(text << file.rdbuf())) {
        if (error)
            *error = empty ? "'" + path + "' is empty: it drives nothing" : "cannot read '" + path + "'";
        m_sections.clear();
        m_sections.resize(1);
        m_section = -1;
        return false;
    }
    return Parse(text.str(), error);
}

// Checks that the sections began, not that their spans were played out. With m_section = 1 of
// three sections, started is 2 and section 2 is the one reported; before the first Apply even
// section 0 counts as unplayed.
bool PadScript::AllSectionsStarted(std::string* error) const
{
    const size_t started = m_section < 0 ? 0 : size_t(m_section) + 1;
    if (started >= m_sections.size())
        return true;
    const Section& first = m_sections[started];
    if (error) {
        const size_t unplayed = m_sections.size() - started;
        *error = "line " + std::to_string(first.line) + ": the run ended before a level '" + Excerpt(first.level)
            + "' ran on top after the section before it"
            + (unplayed > 1 ? "; " + std::to_string(unplayed) + " sections never played" : "; it never played");
    }
    return false;
}

// The name may be given in full or as its stem, in upper or lower case: "arena" fits
// "maps/Arena.lvl".
bool PadScript::NamesLevel(const std::string& wanted, const char* levelName)
{
    if (!levelName || !*levelName || wanted.empty())
        return false;
    return strcasecmp(wanted.c_str(), levelName) == 0
        || strcasecmp(wanted.c_str(), Stem(levelName).c_str()) == 0;
}

void PadScript::Apply(uint32_t frame, const char* topLevel)
{
    if (m_sections.empty())
        m_sections.resize(1);
    if (m_section < 0) {
        m_section = 0;
        m_sectionStart = 0;
        m_cursor = 0;
        m_lastAt = 0;
    }
    // A section starts when its level is on top, and its frames count from that moment: if the
    // level appears at frame 500, a span 10-20 plays at frames 510 to 520.
    while (size_t(m_section) + 1 < m_sections.size()
        && NamesLevel(m_sections[size_t(m_section) + 1].level, topLevel)) {
        ++m_section;
        m_sectionStart = frame;
        m_cursor = 0;
        m_lastAt = 0;
    }
    const std::vector<Span>& spans = m_sections[size_t(m_section)].spans;
    m_current = nullptr;
    // Frames are unsigned, so a frame before the section's start would wrap to a huge offset; it
    // gets no span instead.
    if (frame >= m_sectionStart) {
        const uint32_t at = frame - m_sectionStart;
        if (at < m_lastAt)
            m_cursor = 0; // a frame earlier than the last one asked
        m_lastAt = at;
        // The cursor moves past spans that have ended and keeps its place for the next call. The
        // span it stops at may still lie ahead, in which case nothing is held.
        while (m_cursor < spans.size() && spans[m_cursor].last < at)
            ++m_cursor;
        if (m_cursor < spans.size() && spans[m_cursor].first <= at)
            m_current = &spans[m_cursor];
    }
    SetPadRecord(0, Record(0, m_current, m_previousHeld));
    // These pads have no cursor, so all their spans in the section are searched each time; as
    // spans do not overlap, at most one fits.
    for (int other = 1; other < kPads; ++other) {
        if (!m_padNamed[other])
            continue;
        const Span* current = nullptr;
        if (frame >= m_sectionStart) {
            const uint32_t at = frame - m_sectionStart;
            for (const Span& span : m_sections[size_t(m_section)].otherPads[other - 1])
                if (span.first <= at && at <= span.last)
                    current = &span;
        }
        SetPadRecord(other, Record(other, current, m_otherPreviousHeld[other - 1]));
    }
}

PadState PadScript::Record(int pad, const Span* current, uint32_t& previousHeld)
{
    PadState record {};
    record.connected = 1;
    record.padId = int16_t(pad);
    record.held = current ? current->buttons & kPadAllButtons : 0;
    record.lookHorizontal = current ? current->lookHorizontal : 0.0f;
    record.lookVertical = current ? current->lookVertical : 0.0f;
    record.notHeld = record.held ^ kPadAllButtons;
    // With 0011 held before and 0110 now, pressed is 0100 and released is 0001.
    record.pressed = record.held & ~previousHeld;
    record.released = previousHeld & ~record.held;
    previousHeld = record.held;
    return record;
}

// The pointer is only stored, so the script must stay alive while it is installed; null takes it
// out.
void InstallPadScript(PadScript* script)
{
    g_installed = script;
}

PadScript* GetPadScript()
{
    return g_installed;
}
