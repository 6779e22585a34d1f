#pragma once
// A text widget actor, as the engine's kind table makes it: its screen
// rectangle for mouse hover and focus moves, its focusable bit, the text it
// shows (its own text, else a text of the text database) with its font,
// scales and colours, its sprite, and its list of text items. Each update
// it hands its text to the level's 2D text queue.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Data/TableRef.h"
#include "Engine/Core/Text/String.h"
#include "Shared/World/Core/Actor/Actor.h"

class PropertyReader;

// One text item of a widget (a subtitle line): a number, a text, the text's
// file and an index.
struct WidgetTextItem {
    int32_t number = 0;  // "w_sub"
    String text;         // "w_subm"
    String file;         // "w_suhf"
    int32_t index = 0;   // "w_suhi"
};

// Stores the current key into the item when it is one of the four subtitle
// keys; false for any other key.
bool ReadSubtitleProperties(PropertyReader& reader, WidgetTextItem& item);

class Widget : public Actor {
public:
    // Bit 0 of the flag byte: the widget can take the focus (mouse hover selects it).
    static constexpr uint8_t kSelectable = 0x1;
    static constexpr uint8_t kFocusable = kSelectable;

    static const ClassInfo s_classInfo;

    Widget(const char* name, const char* typeKey, const char* meshFile, uint8_t flags = 0);
    ~Widget() override;

    const ClassInfo* GetClassInfo() const override;
    void Update(float dt) override;

    // Its own text when it has one, else the text database's text of its
    // text id ("" when neither).
    const char* GetText() const;
    void SetText(const char* newText) { text = newText ? newText : ""; }
    void SetTextId(uint32_t id) { textId = id; }
    void SetTextReference(const TableRef& reference) { textId = reference.id; }

    bool IsSelectable() const { return (widgetFlags & kSelectable) != 0; }
    bool IsFocusable() const { return (widgetFlags & kFocusable) != 0; }
    void SetFlags(uint8_t flags) { widgetFlags = flags; }
    uint8_t GetFlags() const { return widgetFlags; }
    // The rectangle in client pixels.
    void SetRect(float x, float y, float width, float height)
    {
        screenRect[0] = x;
        screenRect[1] = y;
        screenRect[2] = width;
        screenRect[3] = height;
    }
    bool Contains(float px, float py) const
    {
        return screenRect[0] <= px && px <= screenRect[0] + screenRect[2] && screenRect[1] <= py &&
               py <= screenRect[1] + screenRect[3];
    }

    // The sprite behind the text, by texture name; null or "" removes it.
    // The sprite is made again from the name when the screen layer draws.
    void SetBitmap(const char* name);
    bool HasSprite() const { return !spriteName.IsEmpty(); }
    int32_t GetSpriteBuilds() const { return spriteBuilds; }

    void ClearTextItems();
    void AddTextItem(const WidgetTextItem& item);
    int32_t GetTextItemCount() const { return int32_t(textItems.Count()); }
    const WidgetTextItem* GetTextItem(int32_t index) const;

    // The nearest focusable widget of the level whose rectangle's centre
    // lies in that direction on screen (y grows down), within the distance
    // between centres when it is above 0. With `aligned` the widget must
    // also share the span across the direction (columns for up and down,
    // rows for left and right). With a port above 0, widgets bound to the
    // controller of another port are passed over. Null when there is none.
    Widget* FindNeighbourDown(float distance, bool aligned, int32_t port);
    Widget* FindNeighbourUp(float distance, bool aligned, int32_t port);
    Widget* FindNeighbourRight(float distance, bool aligned, int32_t port);
    Widget* FindNeighbourLeft(float distance, bool aligned, int32_t port);

    float screenRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // x, y, width, height in client pixels
    uint8_t widgetFlags = 0;                          // bit 0: selectable, focusable
    String text;
    uint32_t textId = 0;
    float widthScale = 1.0f;
    float heightScale = 1.0f;
    int32_t font = 0;                       // number in the game's font table, 0 the default
    uint32_t textColour = 0xFFFFFFFFu;      // red in the low byte, alpha in the top
    uint32_t backgroundColour = 0;          // likewise; alpha 0 draws no background
    String spriteName;
    int32_t spriteBuilds = 0;
    // Where the text sits: x and y in screen fractions, then the horizontal
    // and vertical alignment (1 left or top, 2 right or bottom, else centre).
    float placement[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The text's and the background's alpha factors (a fade-in runs them up to 1).
    float fade[2] = {1.0f, 1.0f};
    PtrVector<WidgetTextItem> textItems;

private:
    Widget* FindNeighbour(int32_t axis, float sign, float distance, bool aligned, int32_t port);
};

// The actor as a widget, or null.
inline Widget* AsWidget(Actor* actor)
{
    return KindCast<Widget>(actor);
}
