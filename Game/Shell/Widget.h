#pragma once
// The widget actor as far as the application reads it: its screen rectangle
// for mouse hover, its selectable bit, and the text it shows (its own text,
// else a text of the text database). Layout, drawing, focus navigation and
// the widget's data keys come with the game's screen layer.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Core/Actor.h"

class Widget : public Actor {
public:
    // Bit 0 of the flags: the widget can take the focus (mouse hover selects it).
    static constexpr uint32_t kSelectable = 0x1;

    static const ClassInfo s_classInfo;

    Widget(const char* name, const char* typeKey, const char* meshFile, uint32_t flags = 0);
    const ClassInfo* GetClassInfo() const override;

    // Its own text when it has one, else the text database's text of its
    // text id ("" when neither).
    const char* GetText() const;
    void SetText(const char* text) { m_text = text ? text : ""; }
    void SetTextId(uint32_t id) { m_textId = id; }

    bool IsSelectable() const { return (m_flags & kSelectable) != 0; }
    void SetFlags(uint32_t flags) { m_flags = flags; }
    uint32_t GetFlags() const { return m_flags; }
    // The rectangle in client pixels.
    void SetRect(float x, float y, float width, float height)
    {
        m_x = x;
        m_y = y;
        m_width = width;
        m_height = height;
    }
    bool Contains(float px, float py) const
    {
        return m_x <= px && px <= m_x + m_width && m_y <= py && py <= m_y + m_height;
    }

private:
    uint32_t m_flags;
    String m_text;
    uint32_t m_textId = 0;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_width = 0.0f;
    float m_height = 0.0f;
};

// The actor as a widget, or null.
Widget* AsWidget(Actor* actor);
