/*
 * Holds a widget's text, sprite name and text items, queues the widget for text drawing on each
 * update, and finds the next widget in a screen direction for focus moves. The four direction
 * searches differ only in the axis and sign they give FindNeighbour, which scans the level's
 * actors and compares rectangle centres. The widget owns copies of the text items added to it and
 * deletes them with itself.
 */
#include "Shared/World/Core/EngineActors/Widget.h"

#include <cstddef>
#include <new>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/TableHost.h"
#include "Engine/Core/Data/TextDatabase.h"
#include "Shared/World/Core/Actor/ControllerBinding.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/RenderServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

const ClassInfo Widget::s_classInfo = {&Actor::s_classInfo};

namespace {

#define FIELD(member) int32_t(offsetof(WidgetTextItem, member))
// Ties each key to a member by its byte offset, so one table serves whichever item the reader is
// given; the row with the null key ends it.
const PropertyTableRow kSubtitleTable[] = {
    {"w_sub", PropertyReader::kInt, FIELD(number), nullptr},
    {"w_subm", PropertyReader::kString, FIELD(text), nullptr},
    {"w_suhf", PropertyReader::kString, FIELD(file), nullptr},
    {"w_suhi", PropertyReader::kInt, FIELD(index), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

bool ReadSubtitleProperties(PropertyReader& reader, WidgetTextItem& item)
{
    return reader.ReadTableProperty(&item, kSubtitleTable) != 0;
}

Widget::Widget(const char* newName, const char* newTypeKey, const char* newMeshFile, uint8_t flags)
    : Actor(newName, newTypeKey, newMeshFile)
    , widgetFlags(flags)
{
}

Widget::~Widget()
{
    ClearTextItems();
    text.FreeBuffer();
}

const ClassInfo* Widget::GetClassInfo() const
{
    return &s_classInfo;
}

void Widget::Update(float dt)
{
    Actor::Update(dt);
    if (RenderServices* render = Rendering())
        render->QueueWidgetText(GetLevel(), this);
}

const char* Widget::GetText() const
{
    if (!text.IsEmpty())
        return text.CStr();
    TableHost* host = GetTableHost();
    TextDatabase* texts = host ? host->GetTextDatabase() : nullptr;
    // An id of 0 means no text, so the database is not asked for it.
    return texts && textId ? texts->GetText(textId) : "";
}

void Widget::SetBitmap(const char* name)
{
    spriteName = name ? name : "";
    // Rises even when the name stays the same, so code that kept the earlier count can tell that
    // the sprite was set again.
    ++spriteBuilds;
}

void Widget::ClearTextItems()
{
    for (size_t i = 0; i < textItems.Count(); ++i)
        delete textItems[i];
    textItems.Erase(0, textItems.Count());
}

void Widget::AddTextItem(const WidgetTextItem& item)
{
    // The caller keeps its own item; the list gets a copy, or nothing when the allocation fails.
    WidgetTextItem* copy = new (std::nothrow) WidgetTextItem(item);
    if (copy)
        textItems.PushBack(copy);
}

const WidgetTextItem* Widget::GetTextItem(int32_t index) const
{
    // The returned item still belongs to the widget, and ClearTextItems deletes it.
    if (index < 0 || size_t(index) >= textItems.Count())
        return nullptr;
    return textItems[size_t(index)];
}

Widget* Widget::FindNeighbourDown(float distance, bool aligned, int32_t port)
{
    return FindNeighbour(1, 1.0f, distance, aligned, port);
}

Widget* Widget::FindNeighbourUp(float distance, bool aligned, int32_t port)
{
    return FindNeighbour(1, -1.0f, distance, aligned, port);
}

Widget* Widget::FindNeighbourRight(float distance, bool aligned, int32_t port)
{
    return FindNeighbour(0, 1.0f, distance, aligned, port);
}

Widget* Widget::FindNeighbourLeft(float distance, bool aligned, int32_t port)
{
    return FindNeighbour(0, -1.0f, distance, aligned, port);
}

Widget* Widget::FindNeighbour(int32_t axis, float sign, float distance, bool aligned, int32_t port)
{
    Level* home = GetLevel();
    if (!home)
        return nullptr;
    // Axis 0 is x and 1 is y; adding 2 to either gives the index of the matching size in
    // screenRect.
    const int32_t across = 1 - axis;
    const float centre[2] = {screenRect[0] + screenRect[2] * 0.5f, screenRect[1] + screenRect[3] * 0.5f};
    Widget* best = nullptr;
    float bestSquared = 0.0f;
    home->ForEachActor([&](Actor* actor) {
        Widget* other = AsWidget(actor);
        if (!other || other == this || !other->IsFocusable() || !other->IsAlive())
            return;
        // Ports count from 1 here and from 0 in the controller, so port 2 accepts controller port
        // 1. Widgets with no active controller pass for every port.
        if (port > 0 && other->controller && other->controller->active && other->controller->port != port - 1)
            return;
        const float c[2] = {other->screenRect[0] + other->screenRect[2] * 0.5f,
                            other->screenRect[1] + other->screenRect[3] * 0.5f};
        // The sign makes the wanted direction positive: going up from a centre at y 100 to one at
        // 60 gives (60 - 100) * -1 = 40. Level or opposite centres are dropped.
        const float along = (c[axis] - centre[axis]) * sign;
        if (along <= 0.0f)
            return;
        // Spans that only touch still count: for a span of 10 to 30, a widget starting at 30 stays
        // in and one at 31 is out.
        if (aligned) {
            const float lo = screenRect[across], hi = lo + screenRect[across + 2];
            const float otherLo = other->screenRect[across], otherHi = otherLo + other->screenRect[across + 2];
            if (otherHi < lo || otherLo > hi)
                return;
        }
        const float side = c[across] - centre[across];
        // Squares are compared to avoid a root. Offsets of 30 and 40 give 2500, which a distance
        // of 50 still allows.
        const float squared = along * along + side * side;
        if (distance > 0.0f && squared > distance * distance)
            return;
        // The strict comparison keeps the first widget visited when two are equally near.
        if (!best || squared < bestSquared) {
            best = other;
            bestSquared = squared;
        }
    });
    return best;
}
