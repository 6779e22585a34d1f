#pragma once
// What the engine asks of the game shell's screen layer: the text widgets
// that the engine's kind table and script events make, read and change.
// Widgets are the game's actors; the engine knows them only as actors and
// asks here whether an actor is one. Without the service there are no
// widgets: the kind row makes nothing and the widget events do nothing.
#include <cstdint>

#include "Engine/Core/Text/String.h"

class Actor;
class PropertyReader;

// One text item of a widget: a history value substituted into its text.
struct WidgetTextItem {
    int32_t number = 0;  // "w_sub": the kind, 1 a history value
    String text;         // "w_subm": the marker
    String file;         // "w_suhf": the history file
    int32_t index = 0;   // "w_suhi": the item, from 1
};

// What "Wdgt." changes; each field says whether it is given.
struct WidgetChange {
    const char* text = nullptr;   // non-empty: replaces the text
    uint32_t textReference = 0;   // non-zero: becomes the text reference
    float fontScaleX = -1.0f;     // negative: unchanged
    float fontScaleY = -1.0f;
    int32_t font = 0;             // 0: unchanged
    uint32_t textColour = 0;      // red, green and blue all 0: unchanged
    float backgroundAlpha = -1.0f;  // negative: unchanged; above 1 counts as 1
    uint32_t backgroundColour = 0;  // red, green and blue all 0: unchanged
    const char* picture = nullptr;  // non-empty: the widget's picture is made from it
    bool removePicture = false;     // the picture goes ("None")
};

class ScreenServices {
public:
    // Directions of the neighbour search.
    enum Direction : int32_t { kDown = 0, kUp = 1, kRight = 2, kLeft = 3 };

    virtual ~ScreenServices() = default;

    // The kind row "Widget"; null when it cannot be made.
    virtual Actor* CreateWidget(const char* name, const char* typeKey, const char* meshFile) = 0;
    // A text shown for its time at (x, y) in screen fractions: horizontal and
    // vertical 1 left or top, 2 right or bottom, else centred; font 0 the default.
    virtual Actor* CreateMessageWidget(const char* text, float seconds, float scale, int32_t font, float x, float y,
                                       int32_t horizontal, int32_t vertical) = 0;
    // The "Hotpoint" notice: fades in and goes after its time.
    virtual Actor* CreateHotpointMessage(const char* text, float seconds) = 0;

    virtual bool IsWidget(Actor* actor) = 0;
    // What the widget shows ("" for none, or for an actor that is no widget).
    virtual const char* GetWidgetText(Actor* widget) = 0;
    virtual void ChangeWidget(Actor* widget, const WidgetChange& change) = 0;
    virtual void ClearWidgetTextItems(Actor* widget) = 0;
    virtual void AddWidgetTextItem(Actor* widget, const WidgetTextItem& item) = 0;
    virtual int32_t GetWidgetTextItemCount(Actor* widget) = 0;
    virtual void SetWidgetFocusable(Actor* widget, bool focusable) = 0;
    virtual bool IsWidgetFocusable(Actor* widget) = 0;
    // The nearest focusable widget of the widget's level in the direction
    // (the size of the other axis times the factor as the gap allowed, the
    // navigation group, 0 any); null when none.
    virtual Actor* FindNeighbourWidget(Actor* widget, int32_t direction, float factor, bool wrap,
                                       int32_t group) = 0;
    // The widget focus path from the widget's root down to the widget, so
    // the focus marker follows the level's focus.
    virtual void FocusWidgetPath(Actor* widget) = 0;
};

// Stores the current key into the item when it is one of the four text item
// keys ("w_sub", "w_subm", "w_suhf", "w_suhi"); false for any other key.
bool ReadSubtitleProperties(PropertyReader& reader, WidgetTextItem& item);
