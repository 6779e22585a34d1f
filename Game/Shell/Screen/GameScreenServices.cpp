/*
 * Lets engine code that knows only actors build, read, change and focus the shell's widgets. The
 * create calls return the new object, or null when memory runs out, and add it to no level
 * themselves. The other calls first convert the actor with AsWidget; when that gives null they do
 * nothing or return an empty answer, so callers need not test the kind beforehand. Nothing is kept
 * here between calls.
 */
#include "Game/Shell/Screen/GameScreenServices.h"

#include <new>

#include "Game/Shell/Screen/HotpointMessage.h"
#include "Game/Shell/Screen/MessageWidget.h"
#include "Game/Shell/Screen/Widget.h"

Actor* GameScreenServices::CreateWidget(const char* name, const char* typeKey, const char* meshFile)
{
    return new (std::nothrow) Widget(name, typeKey, meshFile);
}

Actor* GameScreenServices::CreateMessageWidget(const char* text, float seconds, float scale, int32_t font, float x,
                                               float y, int32_t horizontal, int32_t vertical)
{
    return new (std::nothrow) MessageWidget(text, seconds, scale, font, x, y, horizontal, vertical);
}

Actor* GameScreenServices::CreateHotpointMessage(const char* text, float seconds)
{
    return new (std::nothrow) HotpointMessage(text, seconds);
}

bool GameScreenServices::IsWidget(Actor* actor)
{
    return AsWidget(actor) != nullptr;
}

const char* GameScreenServices::GetWidgetText(Actor* actor)
{
    Widget* widget = AsWidget(actor);
    // A widget whose text is null and an actor that is no widget both read as "", so callers can
    // use the result without a null test.
    const char* text = widget ? widget->GetText() : nullptr;
    return text ? text : "";
}

// Each field has its own value for "leave as it is": null or empty for texts, 0 for the reference
// and font, below zero for the scales and alpha, and no red, green or blue for colours. An event
// therefore cannot empty the text or choose font 0 or pure black this way.
void GameScreenServices::ChangeWidget(Actor* actor, const WidgetChange& change)
{
    Widget* widget = AsWidget(actor);
    if (!widget)
        return;
    if (change.text && *change.text)
        widget->SetText(change.text);
    if (change.textReference != 0)
        widget->SetTextReference(change.textReference);
    if (change.fontScaleX >= 0.0f)
        widget->fontScaleX = change.fontScaleX;
    if (change.fontScaleY >= 0.0f)
        widget->fontScaleY = change.fontScaleY;
    if (change.font != 0)
        widget->font = change.font;
    // Only the low three bytes decide, but the whole value is copied, top byte included:
    // 0xFF000000 changes nothing, while 0x00FFFFFF also sets the top byte to 0.
    if (change.textColour & 0x00FFFFFFu)
        widget->textColour = change.textColour;
    if (change.backgroundAlpha >= 0.0f) {
        // A fraction: above 1 the byte would wrap.
        const float alpha = change.backgroundAlpha < 1.0f ? change.backgroundAlpha : 1.0f;
        // Only the top byte is replaced. The factor 255.999 makes a full 1.0 give 255 and 0.5 give
        // 127.
        widget->backgroundColour = (widget->backgroundColour & 0x00FFFFFFu) | (uint32_t(alpha * 255.999f) << 24);
    }
    // Keeps the top byte, so an alpha set just above survives a colour given in the same change.
    if (change.backgroundColour & 0x00FFFFFFu)
        widget->backgroundColour =
            (widget->backgroundColour & 0xFF000000u) | (change.backgroundColour & 0x00FFFFFFu);
    // Removal wins over a picture named in the same change.
    if (change.removePicture)
        widget->SetPicture("");
    else if (change.picture && *change.picture)
        widget->SetPicture(change.picture);
}

void GameScreenServices::ClearWidgetTextItems(Actor* actor)
{
    if (Widget* widget = AsWidget(actor))
        widget->ClearTextItems();
}

void GameScreenServices::AddWidgetTextItem(Actor* actor, const WidgetTextItem& item)
{
    Widget* widget = AsWidget(actor);
    if (!widget)
        return;
    TextSubstitution substitution;
    substitution.kind = item.number;
    substitution.marker = item.text;
    substitution.historyFile = item.file;
    substitution.item = item.index;
    widget->AddTextItem(substitution);
}

int32_t GameScreenServices::GetWidgetTextItemCount(Actor* actor)
{
    Widget* widget = AsWidget(actor);
    return widget ? widget->GetTextItemCount() : 0;
}

void GameScreenServices::SetWidgetFocusable(Actor* actor, bool focusable)
{
    if (Widget* widget = AsWidget(actor))
        widget->SetFocusable(focusable);
}

bool GameScreenServices::IsWidgetFocusable(Actor* actor)
{
    Widget* widget = AsWidget(actor);
    return widget && widget->IsFocusable();
}

Actor* GameScreenServices::FindNeighbourWidget(Actor* actor, int32_t direction, float factor, bool wrap,
                                               int32_t group)
{
    Widget* widget = AsWidget(actor);
    if (!widget)
        return nullptr;
    switch (direction) {
    case kDown:
        return widget->FindNeighbourDown(factor, wrap, group);
    case kUp:
        return widget->FindNeighbourUp(factor, wrap, group);
    case kRight:
        return widget->FindNeighbourRight(factor, wrap, group);
    case kLeft:
        return widget->FindNeighbourLeft(factor, wrap, group);
    // An unknown direction finds no neighbour, just as an actor that is no widget does.
    default:
        return nullptr;
    }
}

void GameScreenServices::FocusWidgetPath(Actor* actor)
{
    Widget* widget = AsWidget(actor);
    if (!widget)
        return;
    // Climbs to the outermost widget, which SetFocus needs as the start of the path: for a button
    // in a panel in a menu, root ends as the menu.
    Widget* root = widget;
    while (Widget* owner = root->GetParentWidget())
        root = owner;
    // A widget with no parent widget is its own root; there is no path to set, and the focus stays
    // as it was.
    if (root != widget)
        Widget::SetFocus(root, widget);
}
