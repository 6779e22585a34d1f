/*
 * Implements the base of the screen widgets: properties, text, layout, focus and drawing. A root
 * widget's Update handles input, runs the actor update and then lays out its whole tree; Draw uses
 * the rectangles and computed values that layout left behind. A layout pass first prepares the
 * tree from parent to child, passing down font, scale, colour and alpha, then places each widget,
 * measuring children where a size depends on them. Input enters at the root and travels down the
 * focusedChild chain, where the deepest widget gets the first chance to move the focus.
 */
#include "Game/Shell/Screen/Widget.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "App/Input/PadState.h"
#include "Engine/Core/Data/FontTable.h"
#include "Engine/Core/Data/HistoryTable.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/TableHost.h"
#include "Engine/Core/Data/TextDatabase.h"
#include "Engine/Core/Data/TextEscapes.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Shell/Screen/Font.h"
#include "Game/Shell/Screen/ScreenDraw.h"
#include "Game/Shell/Screen/TextQueue.h"
#include "Shared/World/Core/Actor/ControllerBinding.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"

const ClassInfo Widget::s_classInfo = {&Actor::s_classInfo};

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define FIELD(member) int32_t(offsetof(Widget, member))
// Keys whose value goes straight into a field. ReadProperty handles the keys that need a
// conversion, a lookup or a new object.
const PropertyTableRow kTable[] = {
    {"w_t", PropertyReader::kString, FIELD(text), nullptr},
    {"w_bm", PropertyReader::kString, FIELD(picturePath), nullptr},
    {"w_xlay", PropertyReader::kEnum, FIELD(horizontalAlignment), nullptr},
    {"w_ylay", PropertyReader::kEnum, FIELD(verticalAlignment), nullptr},
    {"w_fsx", PropertyReader::kFloat, FIELD(fontScaleX), nullptr},
    {"w_fsy", PropertyReader::kFloat, FIELD(fontScaleY), nullptr},
    {"w_sp", PropertyReader::kInt4, FIELD(focusSwitch), nullptr},
    {"w_wc", PropertyReader::kInt4, FIELD(navigationGroups), nullptr},
    {"w_dsx", PropertyReader::kFloat, FIELD(shadowOffsetX), nullptr},
    {"w_dsy", PropertyReader::kFloat, FIELD(shadowOffsetY), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD
#pragma GCC diagnostic pop

// Layout passes: a widget's caches belong to one pass.
uint32_t g_layoutPass = 0;
// The last screen proxy reported as too small to place widgets, and the
// serial of its level (a later level's proxy may stand at the same address).
const Actor* g_reportedProxy = nullptr;
uint32_t g_reportedProxyLevel = 0;

// Ignores the alpha byte. InheritFrom reads black as "no colour of its own", so a text colour of
// pure black is replaced by the parent's, or by white at a root.
bool IsBlack(uint32_t colour)
{
    return (colour & 0x00FFFFFFu) == 0;
}

// `alpha` must be 0 to 255, as higher bits are shifted out: 256 would become 0.
// WithAlpha(0xFF102030, 0x80) gives 0x80102030.
uint32_t WithAlpha(uint32_t colour, uint32_t alpha)
{
    return (colour & 0x00FFFFFFu) | (alpha << 24);
}

float Max(float a, float b)
{
    return a > b ? a : b;
}

} // namespace

// ---- Construction ----

Widget::Widget(const char* newName, const char* newTypeKey, const char* newMeshFile)
    : Actor(newName, newTypeKey, newMeshFile)
{
    Construct(0);
}

// Both presets centre their box through the margins: 0.08 + 0.84 + 0.08 and 0.05 + 0.9 + 0.05 each
// make 1. With both flags the second block replaces the panel's width and x but keeps its height
// and y.
Widget::Widget(uint32_t newFlags, const char* newText) : Actor()
{
    Construct(newFlags);
    text = newText ? newText : "";
    if (flags & kPresetPanel) {
        relativeWidth = 0.84f;
        relativeHeight = 0.8f;
        positionX = 0.08f;
        positionY = 0.1f;
        anchorX = anchorY = 0.0f;
    }
    if (flags & kAfterPreviousY) {
        relativeWidth = 0.9f;
        positionX = 0.05f;
        anchorX = 0.0f;
    }
}

void Widget::Construct(uint32_t newFlags)
{
    flags = newFlags;
}

// The widget owns its picture and its substitutions, so both are deleted here.
Widget::~Widget()
{
    ClearTextItems();
    picturePath.FreeBuffer();
    delete picture;
    picture = nullptr;
    text.FreeBuffer();
}

const ClassInfo* Widget::GetClassInfo() const
{
    return &s_classInfo;
}

// Null means that the widget is the root of its widget tree.
Widget* Widget::GetParentWidget() const
{
    return AsWidget(parent);
}

// ---- Properties ----

void Widget::ReadColour(uint32_t* colour, int32_t value, bool keepAlpha)
{
    const uint32_t bytes = uint32_t(value);
    *colour = keepAlpha ? (*colour & 0xFF000000u) | (bytes & 0x00FFFFFFu) : (bytes & 0x00FFFFFFu) | 0xFF000000u;
}

// Offers the key to the field table, the actor, the text reference, the special keys and finally
// the history reference; the first that takes it ends the search. True means consumed, even where
// the value could not be used.
bool Widget::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(this, kTable)) {
        // The table has only stored the raw value; escapes and the focusable state are derived
        // from it here.
        if (reader.IsKey("w_t"))
            DecodeTextEscapes(text);
        else if (reader.IsKey("w_sp"))
            SetFocusable((focusSwitch & 1) != 0);
        return true;
    }
    if (Actor::ReadProperty(reader))
        return true;
    if (textReference.ReadTextProperty(reader, "w_tmf", "w_tmn"))
        return true;
    // A value other than 0 starts a new substitution, and the marker, file and item keys that
    // follow fill the last one started. "w_sub" must therefore come before the others of its
    // group.
    if (reader.IsKey("w_sub")) {
        const char* value = reader.GetValueText();
        int32_t number = 0;
        const bool other = value && *value ? std::strcmp(value, "0") != 0 : reader.GetInt(&number) && number != 0;
        if (other) {
            TextSubstitution* added = new (std::nothrow) TextSubstitution;
            if (added) {
                substitutions.PushBack(added);
                TextSubstitution::ReadKey(reader, *added);
            }
            return true;
        }
    }
    // Reached by a zero "w_sub" as well, which sets the kind of the last substitution to none.
    // With an empty list the key is consumed without effect.
    if (reader.IsKey("w_sub") || reader.IsKey("w_subm") || reader.IsKey("w_suhf") || reader.IsKey("w_suhi")) {
        if (substitutions.Count() > 0)
            TextSubstitution::ReadKey(reader, *substitutions[substitutions.Count() - 1]);
        return true;
    }
    if (reader.IsKey("w_fon")) {
        FontTable* fonts = g_game ? g_game->GetFontTable() : nullptr;
        // Font 0 means "take the parent's", so a missing font table falls back to inheritance.
        font = fonts ? fonts->Load(reader.GetValueText()) : 0;
        return true;
    }
    int32_t value = 0;
    if (reader.ReadKeyedInt("w_fc", &value)) {
        ReadColour(&textColour, value, false);
        return true;
    }
    if (reader.ReadKeyedInt("w_dsc", &value)) {
        ReadColour(&shadowColour, value, false);
        return true;
    }
    // Keeps the alpha byte, which "w_ba" sets separately; since "w_ba" keeps the colour bytes in
    // turn, the two keys may come in either order.
    if (reader.ReadKeyedInt("w_bc", &value)) {
        ReadColour(&backgroundColour, value, true);
        return true;
    }
    float alpha = 0.0f;
    if (reader.ReadKeyedFloat("w_ba", &alpha)) {
        // A fraction: outside 0 to 1 the byte would wrap.
        alpha = alpha > 0.0f ? (alpha < 1.0f ? alpha : 1.0f) : 0.0f;
        // The factor 255.99 lets 1.0 reach 255 while never exceeding a byte: 0.5 gives 127.
        backgroundColour = WithAlpha(backgroundColour, uint32_t(alpha * 255.99f));
        return true;
    }
    return historyReference.ReadHistoryProperty(reader, "w_thf", "w_thi") != 0;
}

// ---- Life ----

void Widget::Initialise()
{
    Actor::Initialise();
    stateFlags |= kStateAlwaysUpdate;
    drawLayer = kDrawLayer;
    behaviourFlags |= kBehaviourNoFade;
    flags |= kMultiLine;
    // Reading "w_bm" only stores the path; the sprite itself is made here.
    RebuildPicture();
}

// Returns the level's screen proxy only if its scale can serve as a divisor, as Setup and
// ApplyScreenProxy divide by it. Null leaves the widget's own placement values in force.
Actor* Widget::UsableScreenProxy()
{
    Actor* proxy = level ? level->screenProxy : nullptr;
    if (!proxy)
        return nullptr;
    // Written as a negated comparison so that a NaN scale is refused too.
    if (!(proxy->scale.x >= kMinProxyScale) || !(proxy->scale.y >= kMinProxyScale)) {
        // This runs in every layout, so the message is printed only when the proxy or its level
        // differs from the last one reported.
        if (g_reportedProxy != proxy || g_reportedProxyLevel != level->GetSerial()) {
            g_reportedProxy = proxy;
            g_reportedProxyLevel = level->GetSerial();
            LogPrintf("Widget: the screen proxy '%s' of '%s' is scaled %g x %g: it places no widget\n",
                      proxy->GetName(), level->GetName(), double(proxy->scale.x), double(proxy->scale.y));
        }
        return nullptr;
    }
    return proxy;
}

// Turns a size given as actor scale into a fraction of the proxy: scale 160 on a proxy 640 wide
// becomes a relative width of 0.25.
void Widget::Setup()
{
    if (Actor* proxy = UsableScreenProxy()) {
        relativeWidth = scale.x / proxy->scale.x;
        relativeHeight = scale.y / proxy->scale.y;
        // The scale is now contained in the relative size. Update copies `scale` into scaleX and
        // scaleY, which LayoutAxis multiplies in again, so leaving it would count it twice.
        SetScale(1.0f, 1.0f, 1.0f);
    }
    Actor::Setup();
}

// Clears the parent's focus pointer first, so that input and the focus marker cannot reach this
// widget through it afterwards.
void Widget::Destroy()
{
    if (Widget* owner = GetParentWidget())
        if (owner->focusedChild == this)
            owner->focusedChild = nullptr;
    Actor::Destroy();
}

void Widget::Update(float dt)
{
    if (!IsAlive())
        return;
    age += dt;
    scaleX = scale.x;
    scaleY = scale.y;
    // Only a root reads the pad; its descendants get input through the focus chain. A suspended
    // controller is served from port 0 instead of its own.
    if (controller && !parent) {
        if (IsControllerActive())
            HandleInput(dt, controller->port);
        else if (IsControllerSuspended())
            HandleInput(dt, 0);
    }
    Actor::Update(dt);
    // Input or the actor update may have destroyed the widget, hence the second test. Children are
    // skipped because the root's pass covers them.
    if (!parent && IsAlive())
        UpdateLayout();
}

// ---- Text ----

const char* Widget::GetText()
{
    const char* shown = nullptr;
    if (!text.IsEmpty()) {
        shown = text.CStr();
    } else if (textReference.id != 0) {
        TableHost* host = GetTableHost();
        uint32_t id = textReference.id;
        if (historyReference.id != 0) {
            HistoryTable* history = host ? host->GetHistoryTable() : nullptr;
            const int32_t value = history ? history->GetValue(historyReference.id) : 0;
            // The history value selects a neighbouring text, and only the low 16 bits take part:
            // id 0x00050003 with value 2 gives 0x00050005. A carry never reaches the upper half.
            id = (id & 0xFFFF0000u) | ((id + uint32_t(value)) & 0xFFFFu);
        }
        TextDatabase* texts = host ? host->GetTextDatabase() : nullptr;
        shown = texts ? texts->GetText(id) : "";
    }
    if (!shown)
        return nullptr;
    if (substitutions.Count() == 0)
        return shown;
    String copy(shown);
    ApplyTextSubstitutions(substitutions, copy.CStr(), m_shown);
    return m_shown.CStr();
}

// Stores a copy that the widget owns, so the caller keeps its own object. When memory runs out
// nothing is added.
void Widget::AddTextItem(const TextSubstitution& substitution)
{
    TextSubstitution* copy = new (std::nothrow) TextSubstitution(substitution);
    if (copy)
        substitutions.PushBack(copy);
}

void Widget::ClearTextItems()
{
    for (size_t i = 0; i < substitutions.Count(); ++i)
        delete substitutions[i];
    substitutions.Erase(0, substitutions.Count());
}

const TextSubstitution* Widget::GetTextItem(int32_t index) const
{
    if (index < 0 || size_t(index) >= substitutions.Count())
        return nullptr;
    return substitutions[size_t(index)];
}

// Uses the font the last layout computed, or font 1 before there is one. Null without a game or
// font table, and callers then show no text.
const Font* Widget::ComputedFontOf() const
{
    FontTable* fonts = g_game ? g_game->GetFontTable() : nullptr;
    if (!fonts)
        return nullptr;
    return static_cast<const Font*>(fonts->GetFont(computedFont > 0 ? computedFont : 1));
}

// Gives the extent with the font scale but without computedScale, which LayoutAxis applies later.
// The width is that of the widest line and the height counts line breaks: "AB\nC" has two lines,
// and a trailing break adds an empty one. Without a font or a text both are 0.
void Widget::MeasureText(float* w, float* h)
{
    *w = *h = 0.0f;
    const Font* shownFont = ComputedFontOf();
    const char* shown = shownFont ? GetText() : nullptr;
    if (!shown)
        return;
    if (flags & kMultiLine) {
        int32_t lines = 1;
        for (const char* start = shown;;) {
            const char* end = std::strchr(start, '\n');
            const int32_t n = end ? int32_t(end - start) : int32_t(std::strlen(start));
            *w = Max(*w, shownFont->GetTextWidthN(start, n));
            if (!end)
                break;
            ++lines;
            start = end + 1;
        }
        *h = float(lines) * shownFont->GetLineHeight();
    } else {
        *w = shownFont->GetTextWidth(shown);
        *h = shownFont->GetLineHeight();
    }
    *w *= fontScaleX;
    *h *= fontScaleY;
}

// Measures at most once a pass, although both axes and children placed past this widget's text ask
// for it. A new pass number makes the stored extent stale.
void Widget::TextExtent(float* w, float* h)
{
    if (!m_textMeasured || m_textPass != g_layoutPass) {
        MeasureText(&m_textWidth, &m_textHeight);
        m_textMeasured = true;
        m_textPass = g_layoutPass;
    }
    *w = m_textWidth;
    *h = m_textHeight;
}

// ---- Picture and placement ----

void Widget::SetPicture(const char* path)
{
    picturePath = path ? path : "";
    RebuildPicture();
}

void Widget::RebuildPicture()
{
    delete picture;
    picture = nullptr;
    if (picturePath.IsEmpty())
        return;
    picture = new (std::nothrow) CScreenSprite(1);
    if (!picture)
        return;
    // The top left hot point matches DrawPicture, which hands over the corner of the picture's
    // rectangle.
    picture->SetTexture(0, picturePath.CStr());
    picture->currentFrame = 0;
    picture->hotPoint = CScreenSprite::kTopLeft;
    picture->viewRelative = 0;
}

// With the explicit flag LayoutAxis takes positionX as the pixel itself and applies neither the
// reference size nor the anchor.
void Widget::SetScreenX(float pixels)
{
    positionX = pixels;
    anchorX = 0.0f;
    flags = (flags | kExplicitX) & ~uint32_t(kPreviousRefX);
}

void Widget::SetScreenY(float pixels)
{
    positionY = pixels;
    anchorY = 0.0f;
    flags = (flags | kExplicitY) & ~uint32_t(kPreviousRefY);
}

// Puts the reference's middle under the widget's middle: on a screen 640 wide, a widget of 200
// starts at 320 - 100 = 220. For a child, the parent's box takes the screen's part.
void Widget::CenterOnScreen()
{
    positionX = positionY = 0.5f;
    anchorX = anchorY = -0.5f;
    flags &= ~uint32_t(kAfterPreviousY | kPreviousRefX | kPreviousRefY);
}

// ---- Layout ----

Widget* Widget::FindPrevSiblingForLayout() const
{
    for (Actor* sibling = siblingPrevious; sibling; sibling = sibling->siblingPrevious) {
        Widget* widget = AsWidget(sibling);
        if (widget && widget->IsAlive() && !(widget->flags & kSkipped))
            return widget;
    }
    return nullptr;
}

void Widget::InheritFromParent()
{
    InheritFrom(GetParentWidget());
}

// Needs the owner's computed values from this pass or an earlier one. Alpha and scale multiply
// down the tree, so 0.5 inside 0.5 gives 0.25, while font and colour are taken over only where
// this widget has none.
void Widget::InheritFrom(const Widget* owner)
{
    computedScaleX = scaleX;
    computedScaleY = scaleY;
    computedFont = font;
    computedAlpha = GetAlpha();
    computedColour = textColour;
    if (owner) {
        if (computedFont == 0)
            computedFont = owner->computedFont;
        computedAlpha *= owner->computedAlpha;
        computedScaleX *= owner->computedScaleX;
        computedScaleY *= owner->computedScaleY;
        if (IsBlack(computedColour))
            computedColour = owner->computedColour;
    } else {
        // A root with children fills the screen unless given a size. The value is written into the
        // setting itself and so remains for later passes.
        if (firstChild) {
            if (relativeWidth == 0.0f && !(flags & kChildrenFromOwnX))
                relativeWidth = 1.0f;
            if (relativeHeight == 0.0f)
                relativeHeight = 1.0f;
        }
        if (IsBlack(computedColour))
            computedColour = 0xFFFFFFFFu;
        // A tree's pixel sizes grow with the screen as its rectangles do.
        const float design = DesignScale();
        computedScaleX *= design;
        computedScaleY *= design;
    }
    // Reached with 0 only when no ancestor has a font either.
    if (computedFont == 0)
        computedFont = 1;
}

// The smaller of the two ratios, so scaled content fits both ways: ratios of 2 and 1.5 give 1.5.
// Without a screen size it stays 1 rather than collapsing everything to 0.
float Widget::DesignScale()
{
    const float width = float(ScreenDraw::ScreenWidth()), height = float(ScreenDraw::ScreenHeight());
    if (width <= 0.0f || height <= 0.0f)
        return 1.0f;
    return std::fmin(width / kDesignWidth, height / kDesignHeight);
}

// Replaces the placement settings of both axes by ones taken from the actor's position.
// Horizontally, a proxy centred at 0 and 640 wide puts position -160 at (-160 + 320) / 640 = 0.25.
// The anchor of -0.5 is needed because an actor's position is its centre.
void Widget::ApplyScreenProxy()
{
    Actor* proxy = UsableScreenProxy();
    if (!proxy)
        return;
    positionX = (position.x - proxy->position.x + proxy->scale.x / 2.0f) / proxy->scale.x;
    anchorX = -0.5f;
    positionY = (proxy->scale.y / 2.0f - (proxy->position.y + position.y)) / proxy->scale.y;
    anchorY = -0.5f;
}

namespace {

// The screen of the pass.
float g_screenWidth = 0.0f, g_screenHeight = 0.0f;

} // namespace

// The axis's place and size, its relative size, position, anchor and scales,
// and the flags that mean the same on it.
struct Widget::Axis {
    // The resulting pixel, x or y. LayoutAxis calls its reference to this `place`.
    float Widget::*position;
    float Widget::*size;
    float Widget::*relative;
    // The setting positionX or positionY, not the result, despite the name.
    float Widget::*place;
    float Widget::*anchor;
    float Widget::*scale;
    float Widget::*computedScale;
    uint32_t sizeFromPrevious, placeFromPrevious, explicitPlace, afterPrevious;
    // A pointer, since the axes are constants while UpdateLayout refreshes the screen size for
    // each pass.
    const float* screen;
};

// The initialisers follow the field order of Axis. Several fields share a type, so a swapped pair
// would still compile.
const Widget::Axis Widget::kAxisX{&Widget::x, &Widget::width, &Widget::relativeWidth, &Widget::positionX, &Widget::anchorX,
                  &Widget::scaleX, &Widget::computedScaleX, Widget::kPreviousSizeX, Widget::kPreviousRefX,
                  Widget::kExplicitX, Widget::kAfterPreviousX, &g_screenWidth};
const Widget::Axis Widget::kAxisY{&Widget::y, &Widget::height, &Widget::relativeHeight, &Widget::positionY, &Widget::anchorY,
                  &Widget::scaleY, &Widget::computedScaleY, Widget::kPreviousSizeY, Widget::kPreviousRefY,
                  Widget::kExplicitY, Widget::kAfterPreviousY, &g_screenHeight};

void Widget::LayoutX()
{
    // Sets the settings of both axes, which is why LayoutY does without it and has to follow
    // LayoutX.
    ApplyScreenProxy();
    LayoutAxis(kAxisX, true);
}

void Widget::LayoutY()
{
    LayoutAxis(kAxisY, false);
}

// Both axes alike: the position reference's place (its right or bottom edge
// after 0x4 or 0x8, past the parent's text with 0x10 or 0x20 and no previous
// sibling, the pixels themselves when explicit), plus the reference's size
// times the position, plus the anchor times the own size; the size from the
// reference (relative) or from the text and the children's extents.
void Widget::LayoutAxis(const Axis& axis, bool horizontal)
{
    float& place = this->*axis.position;
    float& size = this->*axis.size;
    // Stays 0 while the children are measured below, so a child sized relative to this widget adds
    // no size of its own then. LayoutTree places it again once the size is known.
    size = 0.0f;
    Widget* owner = m_parentWidget;
    Widget* previous = m_previousLayout;
    Widget* sizeReference = (flags & axis.sizeFromPrevious) ? previous : owner;
    Widget* positionReference = (flags & axis.placeFromPrevious) ? previous : owner;
    const bool explicitPlace = (flags & axis.explicitPlace) != 0;
    const float position = this->*axis.place;
    float base = positionReference ? positionReference->*axis.position : 0.0f;
    if (explicitPlace) {
        place = position;
    } else if ((flags & axis.placeFromPrevious) && !previous && owner) {
        float ownerWidth = 0.0f, ownerHeight = 0.0f;
        owner->TextExtent(&ownerWidth, &ownerHeight);
        base = owner->*axis.position + owner->*axis.computedScale * (horizontal ? ownerWidth : ownerHeight);
    } else if ((flags & axis.afterPrevious) && previous) {
        // Starts at the previous widget's far edge: with y 100 and height 20 the base is 120, and
        // a position of 0.1 in a parent 480 high adds 48.
        base = previous->*axis.position + previous->*axis.size;
    }
    // Only a true root measures against the screen. A child that refers to a missing previous
    // sibling gets 0, so its position fraction adds nothing.
    const float referenceSize = positionReference ? positionReference->*axis.size : (owner ? 0.0f : *axis.screen);
    // Provisional, without the anchor, because the size is still unknown; the children measured
    // below need some place to start from.
    if (!explicitPlace)
        place = base + referenceSize * position;
    const float relative = this->*axis.relative;
    if (relative != 0.0f) {
        const float sizeOfReference = sizeReference ? sizeReference->*axis.size : *axis.screen;
        // Takes the widget's own scale, not the computed one, as the parent's scale is already
        // part of the parent's size.
        size = sizeOfReference * (this->*axis.scale) * relative;
    } else {
        float textWidth = 0.0f, textHeight = 0.0f;
        TextExtent(&textWidth, &textHeight);
        // The far edge of the content, starting with the text and pushed out by each child that
        // reaches further.
        float far = place + (horizontal ? textWidth : textHeight);
        const bool fromOwn = (flags & kChildrenFromOwnX) != 0;
        for (Widget* child = m_firstChildWidget; child; child = child->m_nextWidget) {
            if (!child->IsAlive() || (child->flags & kSkipped))
                continue;
            child->Measure(axis, horizontal);
            // With the flag, children count from this widget's own place, so the largest child
            // decides the size wherever it stands.
            far = Max(far, child->*axis.size + (fromOwn ? place : child->*axis.position));
        }
        size = far - place;
        // A text 100 wide at computed scale 2 makes the widget 200 wide.
        if (!(flags & kUnscaledAutoWidth))
            size *= this->*axis.computedScale;
    }
    // Now that the size is known, the anchor can shift the widget; -0.5 moves it back by half its
    // size.
    if (!explicitPlace)
        place = base + referenceSize * position + (this->*axis.anchor) * size;
}

void Widget::MeasureX()
{
    Measure(kAxisX, true);
}

void Widget::MeasureY()
{
    Measure(kAxisY, false);
}

// Lays out one axis on behalf of a parent that is sizing itself, and remembers the outcome as an
// offset from that parent. Nested automatic sizes ask for the same child repeatedly, and the
// stored result spares walking its subtree each time.
void Widget::Measure(const Axis& axis, bool horizontal)
{
    Widget* owner = m_parentWidget;
    // The stored offset is valid only within the pass that made it. An explicit pixel place below
    // the owner does not move along with the owner, so such trees are measured afresh.
    const bool keep = owner && m_pass == g_layoutPass &&
                      !(horizontal ? owner->m_explicitXBelow : owner->m_explicitYBelow);
    float& measured = horizontal ? m_measureX : m_measureY;
    float& measuredSize = horizontal ? m_measureWidth : m_measureHeight;
    bool& done = horizontal ? m_measuredX : m_measuredY;
    if (keep && done) {
        // An offset of 10 stored while the owner stood at 100 puts the child at 60 once the owner
        // has moved to 50.
        this->*axis.position = owner->*axis.position + measured;
        this->*axis.size = measuredSize;
        return;
    }
    ApplyScreenProxy();
    LayoutAxis(axis, horizontal);
    if (keep) {
        measured = this->*axis.position - owner->*axis.position;
        measuredSize = this->*axis.size;
        done = true;
    }
}

// Drops the caches of the last pass, links the widget children into their own list and computes
// the inherited values, all of which LayoutAxis reads. It must therefore finish for the whole tree
// before anything is placed.
void Widget::PreparePass(uint32_t pass, Widget* owner, Widget* previous)
{
    m_pass = pass;
    m_parentWidget = owner;
    m_previousLayout = previous;
    m_textMeasured = m_measuredX = m_measuredY = false;
    m_explicitXBelow = m_explicitYBelow = false;
    m_firstChildWidget = nullptr;
    // Parents first: the children inherit what this one computes.
    InheritFrom(owner);
    Widget* last = nullptr;
    Widget* previousChild = nullptr;
    for (Actor* child = firstChild; child; child = child->siblingNext) {
        Widget* widget = AsWidget(child);
        if (!widget)
            continue;
        // Cleared for each widget, as the link may be left from a pass in which it had a later
        // sibling.
        widget->m_nextWidget = nullptr;
        if (last)
            last->m_nextWidget = widget;
        else
            m_firstChildWidget = widget;
        last = widget;
        widget->PreparePass(pass, this, previousChild);
        // A dead or skipped widget stays in the list but never serves as the previous one, so the
        // next sibling closes up to the one before it.
        if (widget->IsAlive() && !(widget->flags & kSkipped))
            previousChild = widget;
        // Collected from the whole subtree, since one explicit place at any depth rules out the
        // stored offsets above it.
        m_explicitXBelow |= widget->m_explicitXBelow || (widget->flags & kExplicitX);
        m_explicitYBelow |= widget->m_explicitYBelow || (widget->flags & kExplicitY);
    }
}

void Widget::UpdateLayout()
{
    if (!IsAlive())
        return;
    g_screenWidth = float(ScreenDraw::ScreenWidth());
    g_screenHeight = float(ScreenDraw::ScreenHeight());
    // The increased pass number invalidates the cached extents and offsets. When the pass starts
    // below a root, the parent's values from its own last layout are used.
    PreparePass(++g_layoutPass, GetParentWidget(), FindPrevSiblingForLayout());
    LayoutTree();
}

// Places parents before children and siblings in order, so each reference already has its final
// rectangle. This replaces the provisional values Measure left.
void Widget::LayoutTree()
{
    if (!IsAlive())
        return;
    LayoutX();
    LayoutY();
    // Navigation refuses to move the focus until this is set, and Draw and FindNeighbour start a
    // layout when it is not.
    laidOut = 1;
    for (Widget* child = m_firstChildWidget; child; child = child->m_nextWidget)
        child->LayoutTree();
}

// ---- Input and focus ----

void Widget::HandleInput(float, int32_t port)
{
    const PadState& pad = GetPadState(port);
    if (pad.pressed)
        HandleButtons(pad.pressed, pad.held);
    if (pad.released)
        HandleReleased(pad.released, pad.held);
}

// The four action buttons come first in a fixed order, and one of them ends the handling for this
// frame. Directions do not exclude each other: two pressed together both act, and the result is
// that of the last one handled.
int32_t Widget::HandleButtons(uint32_t pressed, uint32_t)
{
    if (pressed & kPadButton3)
        return Button3();
    if (pressed & kPadSelect)
        return Select();
    if (pressed & kPadButton4)
        return Button4();
    if (pressed & kPadBack)
        return Back();
    int32_t result = 0;
    if (pressed & kPadPrevVertical)
        result = NavigatePrevVertical();
    if (pressed & kPadNextVertical)
        result = NavigateNextVertical();
    if (pressed & kPadPrevHorizontal)
        result = NavigatePrevHorizontal();
    if (pressed & kPadNextHorizontal)
        result = NavigateNextHorizontal();
    return result;
}

int32_t Widget::HandleReleased(uint32_t, uint32_t)
{
    return 0;
}

// Starts before `from`, or at the last child when `from` is null or not a child of this widget.
// With wrap it goes on from the end back to `from`, which is itself never returned: for children
// A, B, C, going back from A gives C.
Widget* Widget::FindPrevFocusable(Widget* from, bool wrap)
{
    Actor* start = from && from->parent == this ? from->siblingPrevious : lastChild;
    for (Actor* child = start; child; child = child->siblingPrevious)
        if (Widget* widget = AsWidget(child))
            if (widget->IsAlive() && widget->IsFocusable())
                return widget;
    if (!wrap || !from)
        return nullptr;
    for (Actor* child = lastChild; child && child != from; child = child->siblingPrevious)
        if (Widget* widget = AsWidget(child))
            if (widget->IsAlive() && widget->IsFocusable())
                return widget;
    return nullptr;
}

// The mirror of FindPrevFocusable; a null `from` gives the first focusable child, which OnFocused
// relies on.
Widget* Widget::FindNextFocusable(Widget* from, bool wrap)
{
    Actor* start = from && from->parent == this ? from->siblingNext : firstChild;
    for (Actor* child = start; child; child = child->siblingNext)
        if (Widget* widget = AsWidget(child))
            if (widget->IsAlive() && widget->IsFocusable())
                return widget;
    if (!wrap || !from)
        return nullptr;
    for (Actor* child = firstChild; child && child != from; child = child->siblingNext)
        if (Widget* widget = AsWidget(child))
            if (widget->IsAlive() && widget->IsFocusable())
                return widget;
    return nullptr;
}

// The focused child tries first, and only when it returns 0 does this widget move its own focus.
// An inner list therefore uses up its items before the outer one moves. 1 means the focus moved; 0
// lets the parent try.
int32_t Widget::NavigatePrevVertical()
{
    if ((flags & kFocusable) && (flags & (kVerticalNav | kVerticalWrap))) {
        if (focusedChild)
            if (int32_t result = focusedChild->NavigatePrevVertical())
                return result;
        if (!laidOut)
            return 0;
        Widget* target = FindPrevFocusable(focusedChild, (flags & kVerticalWrap) != 0);
        if (!target)
            return 0;
        SetFocus(this, target);
        return 1;
    }
    // A widget without vertical navigation merely passes the request on.
    return focusedChild ? focusedChild->NavigatePrevVertical() : 0;
}

int32_t Widget::NavigateNextVertical()
{
    if ((flags & kFocusable) && (flags & (kVerticalNav | kVerticalWrap))) {
        if (focusedChild)
            if (int32_t result = focusedChild->NavigateNextVertical())
                return result;
        if (!laidOut)
            return 0;
        Widget* target = FindNextFocusable(focusedChild, (flags & kVerticalWrap) != 0);
        if (!target)
            return 0;
        SetFocus(this, target);
        return 1;
    }
    return focusedChild ? focusedChild->NavigateNextVertical() : 0;
}

// Works like the vertical pair, but the widget itself need not be focusable to move its focus.
int32_t Widget::NavigatePrevHorizontal()
{
    if (flags & (kHorizontalNav | kHorizontalWrap)) {
        if (focusedChild)
            if (int32_t result = focusedChild->NavigatePrevHorizontal())
                return result;
        if (!laidOut)
            return 0;
        Widget* target = FindPrevFocusable(focusedChild, (flags & kHorizontalWrap) != 0);
        if (!target)
            return 0;
        SetFocus(this, target);
        return 1;
    }
    return focusedChild ? focusedChild->NavigatePrevHorizontal() : 0;
}

int32_t Widget::NavigateNextHorizontal()
{
    if (flags & (kHorizontalNav | kHorizontalWrap)) {
        if (focusedChild)
            if (int32_t result = focusedChild->NavigateNextHorizontal())
                return result;
        if (!laidOut)
            return 0;
        Widget* target = FindNextFocusable(focusedChild, (flags & kHorizontalWrap) != 0);
        if (!target)
            return 0;
        SetFocus(this, target);
        return 1;
    }
    return focusedChild ? focusedChild->NavigateNextHorizontal() : 0;
}

// A callback takes the press for itself: the focused child is then not asked and the result is 0.
int32_t Widget::Select()
{
    int32_t result = 0;
    if (selectCallback)
        selectCallback(this);
    else if (focusedChild)
        result = focusedChild->Select();
    if (flags & kSelectCloses)
        Close();
    return result;
}

// The focused child goes first, so the deepest widget that closes on back acts before its
// ancestors.
int32_t Widget::Back()
{
    int32_t result = focusedChild ? focusedChild->Back() : 0;
    if (flags & kBackCloses)
        Close();
    return result;
}

int32_t Widget::Button3()
{
    return focusedChild ? focusedChild->Button3() : 0;
}

int32_t Widget::Button4()
{
    return focusedChild ? focusedChild->Button4() : 0;
}

// Closes from the top down: the call climbs to the root before the flag is tested, so closing one
// item destroys every ancestor that has kCloseDestroys, even if the item lacks it.
int32_t Widget::Close()
{
    if (Widget* owner = GetParentWidget())
        owner->Close();
    if (flags & kCloseDestroys)
        Destroy();
    return 1;
}

// Passes the focus on to the first focusable child. SetFocus calls this method on that child in
// turn, so the focus runs down to the innermost level.
void Widget::OnFocused()
{
    if (Widget* first = FindNextFocusable(nullptr, false))
        SetFocus(this, first);
}

void Widget::OnFocusLost() {}

// Makes t the end of the focus chain that starts at w, setting each widget on the way. A null t
// clears the focus of w. If t is w itself or lies outside its tree, nothing changes.
void Widget::SetFocus(Widget* w, Widget* t)
{
    if (!w)
        return;
    if (t) {
        // The walk would never reach w: nothing changes.
        Widget* up = t;
        while (up && up->GetParentWidget() != w)
            up = up->GetParentWidget();
        if (!up)
            return;
    }
    // Each step goes one level down toward t, so the walk ends.
    for (int32_t depth = 0; w && depth <= Level::kMaxActorNesting + 1; ++depth) {
        Widget* q = w->focusedChild;
        if (q == t)
            return;
        if (!t) {
            if (q)
                q->OnFocusLost();
            w->focusedChild = nullptr;
            return;
        }
        // Finds the child of w on the way to t. It is looked up anew at each level, as the focus
        // callbacks of the level above may have altered the tree.
        Widget* r = t;
        while (r && r->GetParentWidget() != w)
            r = r->GetParentWidget();
        if (!r)
            return;
        // The old child is told while it is still the focused one, and only if it lies off the way
        // to t.
        if (q && q != r) {
            q->OnFocusLost();
            w->focusedChild = nullptr;
        }
        w->focusedChild = r;
        // May focus the first child of r, which need not lead to t. The next round then takes that
        // focus back and sets the right child.
        r->OnFocused();
        w = r;
        if (w == t)
            return;
    }
}

// Returns this widget itself when nothing below it has the focus.
Widget* Widget::FindDeepestFocus()
{
    Widget* end = this;
    for (int32_t depth = 0; end->focusedChild && depth <= Level::kMaxActorNesting + 1; ++depth)
        end = end->focusedChild;
    return end;
}

Widget* Widget::FindNeighbourLeft(float factor, bool wrap, int32_t group)
{
    return FindNeighbour(0, false, factor, wrap, group);
}

Widget* Widget::FindNeighbourRight(float factor, bool wrap, int32_t group)
{
    return FindNeighbour(0, true, factor, wrap, group);
}

Widget* Widget::FindNeighbourUp(float factor, bool wrap, int32_t group)
{
    return FindNeighbour(1, false, factor, wrap, group);
}

Widget* Widget::FindNeighbourDown(float factor, bool wrap, int32_t group)
{
    return FindNeighbour(1, true, factor, wrap, group);
}

// Searches the whole level, not only siblings, for the nearest focusable widget by start position.
// With this one at 100 and others at 60, 150 and 300, forward gives 150 and backward 60; with
// nothing ahead, wrap takes the far end of the other side. On equal positions the first one
// visited wins.
Widget* Widget::FindNeighbour(int32_t axis, bool forward, float factor, bool wrap, int32_t group)
{
    if (!level)
        return nullptr;
    if (!laidOut)
        UpdateLayout();
    // Along the axis: position and size; across it: the range the gap is measured against.
    const float along = axis == 0 ? x : y;
    const float acrossStart = axis == 0 ? y : x;
    const float acrossEnd = acrossStart + (axis == 0 ? height : width);
    // How far to the side a neighbour may lie: a height of 40 with factor 0.5 accepts a vertical
    // gap of up to 20 for left and right.
    const float allowed = (axis == 0 ? height : width) * factor;
    Widget* best = nullptr;
    Widget* wrapped = nullptr;
    float bestValue = 0.0f, wrappedValue = 0.0f;
    level->ForEachActor([&](Actor* actor) {
        Widget* other = AsWidget(actor);
        if (!other || other == this || !other->IsFocusable())
            return;
        const int32_t groups = other->navigationGroups & 0xFF;
        // Group 0, or a widget without groups, matches anything; otherwise group 3 needs bit 0x4.
        // The range test comes before the shift, which an invalid group would make undefined.
        if (group != 0 && groups != 0 && (group < 1 || group > 8 || !(groups & (1 << (group - 1)))))
            return;
        if (!other->laidOut)
            other->UpdateLayout();
        const float otherStart = axis == 0 ? other->y : other->x;
        const float otherEnd = otherStart + (axis == 0 ? other->height : other->width);
        // Stays 0 while the two ranges overlap, so such a widget passes for any factor of 0 or
        // more.
        float gap = 0.0f;
        if (otherStart > acrossEnd)
            gap = otherStart - acrossEnd;
        else if (acrossStart > otherEnd)
            gap = acrossStart - otherEnd;
        if (gap > allowed)
            return;
        const float value = axis == 0 ? other->x : other->y;
        // Forward: the smallest at or past this one, else (wrapping) the smallest
        // before it. Backward: the largest at or before, else the largest past.
        const bool ahead = forward ? value >= along : value <= along;
        if (ahead) {
            if (!best || (forward ? value < bestValue : value > bestValue)) {
                best = other;
                bestValue = value;
            }
        } else if (!wrapped || (forward ? value < wrappedValue : value > wrappedValue)) {
            wrapped = other;
            wrappedValue = value;
        }
    });
    if (best)
        return best;
    return wrap ? wrapped : nullptr;
}

// ---- Drawing ----

void Widget::Draw()
{
    if (!IsAlive())
        return;
    if (!laidOut)
        UpdateLayout();
    const uint32_t backgroundAlpha = backgroundColour >> 24;
    if (backgroundAlpha != 0) {
        // The widget's alpha scales the background's own: 0.5 with a background alpha of 200 gives
        // 100. The clamp keeps the byte from wrapping.
        float alpha = GetAlpha() * float(backgroundAlpha);
        alpha = alpha > 0.0f ? (alpha < 255.0f ? alpha : 255.0f) : 0.0f;
        const uint32_t byte = uint32_t(alpha);
        if (byte != 0) {
            ScreenDraw::SetMode(byte == 255 ? kOpaqueMode : kBlendedMode);
            const uint32_t colour = WithAlpha(backgroundColour, byte);
            if (Win32DX8_Draw* draw = ScreenDraw::Drawing())
                draw->DrawRectangle(x, y, 0.0f, width, height, colour, colour, colour, colour);
        }
    }
    const char* shown = GetText();
    const bool hasText = shown && *shown;
    if (picture)
        DrawPicture(hasText);
    if (hasText) {
        // The text may lie in m_shown, which any further GetText call rewrites.
        String copy(shown);
        if (shadowOffsetX != 0.0f || shadowOffsetY != 0.0f)
            DrawText(copy.CStr(), shadowColour, shadowOffsetX, shadowOffsetY);
        DrawText(copy.CStr(), computedColour, 0.0f, 0.0f);
    }
    Actor::Draw();
    // Only the root of a tree in the game's top level draws a marker, so there is one for each
    // focus chain.
    if (parent || !focusedChild || !g_game || g_game->GetTopLevel() != level)
        return;
    Widget* end = FindDeepestFocus();
    const Font* markerFont = end->ComputedFontOf();
    if (!markerFont)
        return;
    // Beside the item's first line of text (its middle when it has none),
    // not at its top corner: a box taller than its text would leave it above.
    const float markerHeight = markerFont->GetLineHeight() * end->computedScaleY;
    float lineTop = end->y, lineHeight = end->height;
    const char* endText = end->GetText();
    if (endText && *endText) {
        const float sy = end->computedScaleY * end->fontScaleY;
        int32_t lines = 1;
        if (end->flags & kMultiLine)
            for (const char* p = endText; *p; ++p)
                lines += *p == '\n';
        lineTop = end->TextTop(*markerFont, sy, lines);
        lineHeight = markerFont->GetLineHeight() * sy;
    }
    markerFont->QueueText(end->x - kMarkerOffset * end->computedScaleX,
                          std::trunc(lineTop + (lineHeight - markerHeight) / 2.0f), ">", end->computedScaleX,
                          end->computedScaleY, 0, 0, 0, 0);
}

// Stretches the picture over the box when there is text or the axis has no alignment. Otherwise it
// keeps its scaled natural size: 64 pixels at scale 2 are 128, which centred in a box of 200 start
// 36 from the left.
void Widget::DrawPicture(bool hasText)
{
    const CScreenSprite::Frame* frame = picture->GetFrameCount() > 0 ? &picture->GetFrame(0) : nullptr;
    const bool textured = frame && frame->texture != -1 && frame->width > 0 && frame->height > 0;
    // A size of 1 stands in when there is no usable texture, so the divisions by fw and fh below
    // stay valid.
    const float fw = textured ? float(frame->width) : 1.0f;
    const float fh = textured ? float(frame->height) : 1.0f;
    float w = fw * computedScaleX, h = fh * computedScaleY;
    float left = x, top = y;
    if (hasText || horizontalAlignment == 0)
        w = width;
    else if (horizontalAlignment == kAlignCentre)
        left = x + (width - w) / 2.0f;
    else if (horizontalAlignment == kAlignEnd)
        left = x + width - w;
    if (hasText || verticalAlignment == 0)
        h = height;
    else if (verticalAlignment == kAlignCentre)
        top = y + (height - h) / 2.0f;
    else if (verticalAlignment == kAlignEnd)
        top = y + height - h;
    const float screenWidth = float(ScreenDraw::ScreenWidth()), screenHeight = float(ScreenDraw::ScreenHeight());
    if (screenWidth <= 0.0f || screenHeight <= 0.0f)
        return;
    // The sprite takes its position as screen fractions, hence the division and the test for an
    // empty screen before it.
    picture->SetPosition(left / screenWidth, top / screenHeight);
    picture->SetScale(w / fw, h / fh);
    picture->DrawWithAlpha(computedAlpha);
}

// Returns an offset from the widget's left edge, cut to whole pixels: a line of 51 in a width of
// 200 leaves 149, so centring gives 74.
float Widget::AlignLineX(float lineWidth, float sx) const
{
    if (horizontalAlignment == kAlignCentre)
        return std::trunc((width - lineWidth * sx) / 2.0f);
    if (horizontalAlignment == kAlignEnd)
        return std::trunc(width - lineWidth * sx);
    return 0.0f;
}

// Returns a screen position, not an offset. Two lines of 20 in a height of 100 leave 60, so
// centred text starts at y + 30 and end-aligned text at y + 60. Text taller than its box starts
// above it.
float Widget::TextTop(const Font& shownFont, float sy, int32_t lines) const
{
    if (verticalAlignment != kAlignCentre && verticalAlignment != kAlignEnd)
        return y;
    const float space = height - float(lines) * shownFont.GetLineHeight() * sy;
    return y + std::trunc(verticalAlignment == kAlignCentre ? space / 2.0f : space);
}

// Queues the text rather than drawing it, one entry for each line, so that every line can be
// aligned by its own width. The offset dx, dy is in unscaled units and grows with the text.
void Widget::DrawText(const char* shown, uint32_t colour, float dx, float dy)
{
    const Font* shownFont = ComputedFontOf();
    if (!shown || !*shown || !shownFont)
        return;
    const float sx = computedScaleX * fontScaleX, sy = computedScaleY * fontScaleY;
    const float left = x + dx * sx;
    float top = y + dy * sy;
    float alpha = GetAlpha() * 255.99f;
    alpha = alpha > 0.0f ? (alpha < 255.0f ? alpha : 255.0f) : 0.0f;
    // The alpha byte of the given colour is replaced; only the widget's alpha counts here.
    colour = WithAlpha(colour, uint32_t(alpha));
    const bool multiLine = (flags & kMultiLine) != 0;
    const float lineHeight = shownFont->GetLineHeight() * sy;
    int32_t lines = 1;
    if (multiLine)
        for (const char* p = shown; *p; ++p)
            lines += *p == '\n';
    // TextTop already contains y, so y is taken off again to keep the shadow offset in `top`.
    top += TextTop(*shownFont, sy, lines) - y;
    TextDrawParams params;
    params.flags = kTextColour | kTextLength | kTextScale | kTextLayer;
    params.colour = colour;
    params.scaleX = sx;
    params.scaleY = sy;
    // Ties the text to its level, so that it is drawn by the flush for that level's key.
    params.layerKey = reinterpret_cast<uintptr_t>(level);
    if (!multiLine) {
        params.x = left + AlignLineX(shownFont->GetTextWidth(shown), sx);
        params.y = top;
        params.length = int32_t(std::strlen(shown));
        shownFont->QueueTextEx(shown, params);
        return;
    }
    for (const char* start = shown;;) {
        const char* end = std::strchr(start, '\n');
        const int32_t n = end ? int32_t(end - start) : int32_t(std::strlen(start));
        // An empty line queues nothing but still moves down: "A\n\nB" makes two entries, with B
        // two line heights below A.
        if (n > 0) {
            params.x = left + AlignLineX(shownFont->GetTextWidthN(start, n), sx);
            params.y = top;
            params.length = n;
            shownFont->QueueTextEx(start, params);
        }
        if (!end)
            break;
        top += lineHeight;
        start = end + 1;
    }
}
