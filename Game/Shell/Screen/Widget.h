#pragma once
// The actor of every menu, front-end screen, message box and on-screen text:
// a rectangle laid out in screen pixels with an optional background colour,
// picture and text, arranged in a tree (an actor's children are its child
// widgets) with automatic sizing, alignment and pad focus navigation. Placed
// in levels by the actor key "Widget" or made by code (popups, messages,
// grids, scoreboards). Its text is its own, or a text of the text database
// offset by a history value, with history values substituted into it.
//
// The root of a tree reads the pad for the tree (when bound to a controller)
// and lays the whole tree out every frame. Each widget is laid out once a
// pass: a child's size as its parent's automatic size measures it is kept
// for the pass (it is the same wherever the parent stands, unless an
// explicitly placed widget lies below).
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Data/TableRef.h"
#include "Engine/Core/Text/String.h"
#include "Game/Shell/Screen/TextSubstitution.h"
#include "Shared/World/Core/Actor/Actor.h"

class CScreenSprite;
class Font;

class Widget : public Actor {
public:
    static const ClassInfo s_classInfo;

    // Flags.
    enum Flag : uint32_t {
        kFocusable = 0x1,
        kPresetPanel = 0x2,       // code-made: relative size 0.84 x 0.8 at (0.08, 0.1)
        kAfterPreviousX = 0x4,    // x starts at the previous sibling's right edge
        kAfterPreviousY = 0x8,    // y at its bottom; code-made: relative width 0.9 at x 0.05
        kPreviousRefX = 0x10,     // the x reference is the previous sibling
        kPreviousRefY = 0x20,
        kExplicitX = 0x40,        // position x in pixels
        kExplicitY = 0x80,
        kPreviousSizeX = 0x100,   // the width reference is the previous sibling
        kPreviousSizeY = 0x200,
        kChildrenFromOwnX = 0x400,
        kSkipped = 0x1000,        // not a previous sibling, not measured
        kVerticalNav = 0x2000,
        kHorizontalNav = 0x4000,
        kVerticalWrap = 0x8000,
        kHorizontalWrap = 0x10000,
        kBackCloses = 0x20000,
        kSelectCloses = 0x40000,
        kCloseDestroys = 0x80000,
        kMultiLine = 0x100000,
        kUnscaledAutoWidth = 0x200000,
    };
    // Alignments ("w_xlay", "w_ylay"): 0 and 2 left or top.
    static constexpr int32_t kAlignCentre = 1;
    static constexpr int32_t kAlignEnd = 3;
    // Pad bits (Button3, Select, Button4, Back) and the navigation groups.
    static constexpr uint32_t kPadButton3 = 0x2000000;
    static constexpr uint32_t kPadSelect = 0x40;
    static constexpr uint32_t kPadButton4 = 0x800000;
    static constexpr uint32_t kPadBack = 0x10;
    static constexpr uint32_t kPadPrevVertical = 0x108004;
    static constexpr uint32_t kPadNextVertical = 0x210008;
    static constexpr uint32_t kPadPrevHorizontal = 0x42301;
    static constexpr uint32_t kPadNextHorizontal = 0x84c02;
    static constexpr int8_t kDrawLayer = 114;
    // Draw modes: an opaque and a blended background.
    static constexpr uint32_t kOpaqueMode = 0x5555533;
    static constexpr uint32_t kBlendedMode = 0x5553533;
    // The focus marker's distance left of the widget, in scaled pixels.
    static constexpr float kMarkerOffset = 10.0f;
    // The screen the widgets' pixel sizes (glyphs, pictures, the marker) are
    // made for, as the HUDs' are: a larger screen scales them up, the shape
    // kept, with the rectangles that grow as fractions of the screen.
    static constexpr float kDesignWidth = 640.0f;
    static constexpr float kDesignHeight = 480.0f;
    // A screen proxy scaled below this cannot size or place widgets.
    static constexpr float kMinProxyScale = 1e-6f;

    using SelectCallback = void (*)(Widget* widget);

    // Made by the level (actor key "Widget"), from the defaults.
    Widget(const char* name, const char* typeKey, const char* meshFile);
    // Made by code: no name, the flags and text, then the presets of flags
    // 0x2 and 0x8.
    explicit Widget(uint32_t flags = 0, const char* text = "");
    ~Widget() override;

    // ---- Actor ----
    const ClassInfo* GetClassInfo() const override;
    void Update(float dt) override;
    void Draw() override;
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;
    void Setup() override;
    void Destroy() override;

    // ---- Widget's own operations ----
    virtual int32_t NavigatePrevVertical();
    virtual int32_t NavigateNextVertical();
    virtual int32_t NavigatePrevHorizontal();
    virtual int32_t NavigateNextHorizontal();
    virtual int32_t Select();
    virtual int32_t Button3();
    virtual int32_t Button4();
    virtual int32_t Back();
    virtual int32_t Close();
    virtual int32_t HandleButtons(uint32_t pressed, uint32_t held);
    virtual int32_t HandleReleased(uint32_t released, uint32_t held);
    virtual void OnFocused();
    virtual void OnFocusLost();
    // Lays this widget and its tree out (a new pass).
    virtual void UpdateLayout();

    // ---- Text ----
    // The explicit text, else the referenced text offset by the history
    // value, with the substitutions applied; null without either. The
    // pointer holds until the widget's text is asked again.
    const char* GetText();
    void SetText(const char* newText) { text = newText ? newText : ""; }
    void SetTextReference(uint32_t id) { textReference.Set(id); }
    void SetHistoryReference(uint32_t id) { historyReference.Set(id); }
    void AddTextItem(const TextSubstitution& substitution);
    void ClearTextItems();
    int32_t GetTextItemCount() const { return int32_t(substitutions.Count()); }
    const TextSubstitution* GetTextItem(int32_t index) const;
    // The text's size at the font scale (0 x 0 without font or text).
    void MeasureText(float* width, float* height);

    // ---- Picture and placement ----
    // "" removes the picture.
    void SetPicture(const char* path);
    void SetBitmap(const char* name) { SetPicture(name); }
    void RebuildPicture();
    CScreenSprite* GetPicture() const { return picture; }
    void SetScreenX(float pixels);
    void SetScreenY(float pixels);
    void CenterOnScreen();
    void SetFont(int32_t number) { font = number; }

    // ---- Focus ----
    // Moves w's focus path down to t (null clears w's focus). A target that
    // is not below w changes nothing.
    static void SetFocus(Widget* w, Widget* t);
    Widget* GetFocusedChild() const { return focusedChild; }
    // The end of the focus path from this widget.
    Widget* FindDeepestFocus();
    // The alive focusable children before and after `from` (null: from the
    // end or the start), wrapping when asked.
    Widget* FindPrevFocusable(Widget* from, bool wrap);
    Widget* FindNextFocusable(Widget* from, bool wrap);
    bool IsFocusable() const { return (flags & kFocusable) != 0; }
    void SetFocusable(bool on) { flags = on ? flags | kFocusable : flags & ~uint32_t(kFocusable); }
    // The focusable widget of the level nearest in a direction: within the
    // other axis's gap of the size times the factor, in the navigation group
    // (0 any), wrapping round to the far side when asked. Null when none.
    Widget* FindNeighbourLeft(float factor, bool wrap, int32_t group);
    Widget* FindNeighbourRight(float factor, bool wrap, int32_t group);
    Widget* FindNeighbourUp(float factor, bool wrap, int32_t group);
    Widget* FindNeighbourDown(float factor, bool wrap, int32_t group);

    // The pad's pressed and released buttons of the port, as the root of a
    // bound tree reads them every update.
    void HandleInput(float dt, int32_t port);
    // The nearest earlier alive sibling widget without flag 0x1000.
    Widget* FindPrevSiblingForLayout() const;
    Widget* GetParentWidget() const;
    bool IsInside(float px, float py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }

    // ---- Members, in the order of the record ----
    int32_t laidOut = 0;
    float age = 0.0f;
    uint32_t flags = 0;
    int32_t focusSwitch = 0;      // "w_sp": bit 0 sets flag 0x1
    int32_t navigationGroups = 0; // "w_wc": bit g-1 for group g; 0 every group
    int32_t horizontalAlignment = 0;  // "w_xlay"
    int32_t verticalAlignment = 0;    // "w_ylay"
    SelectCallback selectCallback = nullptr;
    float relativeWidth = 0.0f, relativeHeight = 0.0f;
    float positionX = 0.0f, anchorX = 0.0f;
    float positionY = 0.0f, anchorY = 0.0f;
    String text;                  // "w_t"
    TableRef textReference;       // "w_tmf", "w_tmn"
    TableRef historyReference;    // "w_thf", "w_thi"
    PtrVector<TextSubstitution> substitutions;
    CScreenSprite* picture = nullptr;
    float fontScaleX = 1.0f, fontScaleY = 1.0f;      // "w_fsx", "w_fsy"
    float shadowOffsetX = 0.0f, shadowOffsetY = 0.0f;  // "w_dsx", "w_dsy"
    float scaleX = 1.0f, scaleY = 1.0f;  // the actor's scale, copied every update
    int32_t font = 0;                    // "w_fon"; 0 inherits
    uint32_t backgroundColour = 0;       // bytes R, G, B, A in memory
    uint32_t textColour = 0;             // R = G = B = 0 inherits
    uint32_t shadowColour = 0xFF000000u;
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    float computedAlpha = 0.0f, computedScaleX = 0.0f, computedScaleY = 0.0f;
    int32_t computedFont = 0;
    uint32_t computedColour = 0;
    Widget* focusedChild = nullptr;
    String picturePath;           // "w_bm"

    // ---- Layout steps ----
    // The computed values from the widget's own and its parent's.
    void InheritFromParent();

protected:
    // The text drawn in the colour, offset by (dx, dy) scaled glyph units.
    void DrawText(const char* shown, uint32_t colour, float dx, float dy);
    void DrawPicture(bool hasText);
    float AlignLineX(float lineWidth, float sx) const;
    // The top of the text's first line as it is drawn, for `lines` lines at
    // scale `sy` of the font.
    float TextTop(const Font& shownFont, float sy, int32_t lines) const;
    // The screen's scale of the design's pixels: the smaller of its width and
    // height over the design's (1 without a screen).
    static float DesignScale();
    // The computed font's font (the default font for 0), null when none.
    const Font* ComputedFontOf() const;

private:
    void Construct(uint32_t newFlags);
    void ReadColour(uint32_t* colour, int32_t value, bool keepAlpha);
    // The screen proxy of the level when it can place widgets (scales above
    // 1e-6; a smaller one is reported once).
    Actor* UsableScreenProxy();
    void ApplyScreenProxy();
    void InheritFrom(const Widget* owner);
    // One axis of the layout (x with the width, or y with the height).
    struct Axis;
    static const Axis kAxisX;
    static const Axis kAxisY;
    // A pass: the links of the tree, the computed values and the caches are
    // made fresh from the top down, then every widget is laid out.
    void PreparePass(uint32_t pass, Widget* owner, Widget* previous);
    void LayoutTree();
    void LayoutX();
    void LayoutY();
    void LayoutAxis(const Axis& axis, bool horizontal);
    // A child's size and place as its parent's automatic size measures it
    // (parent at its reference position, 0 in size): kept for the pass.
    void MeasureX();
    void MeasureY();
    void Measure(const Axis& axis, bool horizontal);
    void TextExtent(float* w, float* h);
    Widget* FindNeighbour(int32_t axis, bool forward, float factor, bool wrap, int32_t group);

    String m_shown;
    uint32_t m_pass = 0;            // the layout pass the measures below belong to
    uint32_t m_textPass = 0;        // the pass the text's size was measured in
    bool m_textMeasured = false;
    float m_textWidth = 0.0f, m_textHeight = 0.0f;
    bool m_explicitXBelow = false;  // an explicitly placed descendant
    bool m_explicitYBelow = false;
    bool m_measuredX = false, m_measuredY = false;
    float m_measureX = 0.0f, m_measureWidth = 0.0f;  // x relative to the parent's reference position
    float m_measureY = 0.0f, m_measureHeight = 0.0f;
    // The tree's links as the pass found them.
    Widget* m_parentWidget = nullptr;
    Widget* m_previousLayout = nullptr;  // the previous sibling for the layout
    Widget* m_firstChildWidget = nullptr;
    Widget* m_nextWidget = nullptr;
};

// The actor as a widget, or null.
inline Widget* AsWidget(Actor* actor)
{
    return KindCast<Widget>(actor);
}
