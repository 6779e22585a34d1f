#pragma once
// A text widget actor, as the engine's kind table makes it: its screen
// rectangle, whether it can be selected, and the text it shows. The game
// shell gives it its behaviour.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Core/Actor.h"

class Widget : public Actor {
public:
    static const ClassInfo s_classInfo;

    Widget(const char* name, const char* typeKey, const char* meshFile);
    ~Widget() override;

    const ClassInfo* GetClassInfo() const override;
    // The explicit text (empty when none).
    virtual const char* GetText();

    bool IsSelectable() const { return (widgetFlags & 1) != 0; }

    float screenRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // x, y, width, height in client pixels
    uint8_t widgetFlags = 0;                          // bit 0: selectable
    String text;
};

inline Widget* AsWidget(Actor* actor)
{
    return KindCast<Widget>(actor);
}
