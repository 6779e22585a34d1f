#pragma once
// A text widget actor, as the engine's kind table makes it: its screen
// rectangle for mouse hover, its selectable bit, and the text it shows (its
// own text, else a text of the text database). Layout, drawing, focus
// navigation and the widget's data keys come with the game's screen layer.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Core/Actor/Actor.h"

class Widget : public Actor {
public:
    // Bit 0 of the flag byte: the widget can take the focus (mouse hover selects it).
    static constexpr uint8_t kSelectable = 0x1;

    static const ClassInfo s_classInfo;

    Widget(const char* name, const char* typeKey, const char* meshFile, uint8_t flags = 0);
    ~Widget() override;

    const ClassInfo* GetClassInfo() const override;

    // Its own text when it has one, else the text database's text of its
    // text id ("" when neither).
    const char* GetText() const;
    void SetText(const char* newText) { text = newText ? newText : ""; }
    void SetTextId(uint32_t id) { textId = id; }

    bool IsSelectable() const { return (widgetFlags & kSelectable) != 0; }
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

    float screenRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // x, y, width, height in client pixels
    uint8_t widgetFlags = 0;                          // bit 0: selectable
    String text;
    uint32_t textId = 0;
};

// The actor as a widget, or null.
inline Widget* AsWidget(Actor* actor)
{
    return KindCast<Widget>(actor);
}
