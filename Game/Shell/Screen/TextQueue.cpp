/*
 * Buffers text draws. QueueText copies the characters into one shared buffer and the parameters
 * into an entry; Flush walks the entries and has the fonts draw those whose layer key matches. An
 * entry stores only where its text starts, and its length is the distance to the next entry's
 * start, so one slot past the last used entry must exist and hold the end offset. Init has to come
 * first: until then QueueText drops its text and Flush does nothing.
 */
#include "Game/Shell/Screen/TextQueue.h"

#include <cstring>
#include <new>

#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Text/String.h"
#include "Game/Shell/Screen/Font.h"
#include "Game/Shell/Screen/ScreenDraw.h"
#include "Shared/System/FogState.h"
#include "Shared/System/MaterialManager.h"

uintptr_t TextQueue::FadeLayerKey = 0;
float TextQueue::FadeFactor = 1.0f;
CameraView TextQueue::ScreenView;

namespace {

struct QueueState {
    Vector<TextQueueEntry> entries;  // sized, not counted: the used count says how many are queued
    int32_t used = 0;
    int32_t textLength = 0;
    String text;
};

// Null before Init and after Shutdown. GetEntry and GetEntryText read it without a test, so they
// need a live queue.
QueueState* g_queue = nullptr;
TextDrawing* g_drawing = nullptr;

const TextQueueEntry kBlank{nullptr, 0.0f, 0.0f, 0, 0, 1.0f, 1.0f, 0, 0, 0, 0, 0};

} // namespace

void TextQueue::Init()
{
    if (g_queue)
        return;
    // Raw memory plus placement new, which Shutdown undoes with an explicit destructor call and
    // MemFree; plain delete would bypass the allocator the block came from.
    void* block = MemAlloc(sizeof(QueueState));
    if (!block)
        return;
    g_queue = new (block) QueueState;
    g_queue->text.Reserve(kTextAtStart);
    g_queue->entries.Resize(kEntriesAtStart, kBlank);
}

void TextQueue::Shutdown()
{
    if (!g_queue)
        return;
    g_queue->~QueueState();
    MemFree(g_queue);
    g_queue = nullptr;
}

bool TextQueue::IsInitialised()
{
    return g_queue != nullptr;
}

void TextQueue::QueueText(const Font* font, const char* text, const TextDrawParams& params)
{
    if (!g_queue || !font || !text || !*text || params.length < 1)
        return;
    QueueState& q = *g_queue;
    // The slot after the last used entry holds the end of its text.
    if (size_t(q.used) + 1 >= q.entries.Count())
        q.entries.Resize(q.entries.Count() + kEntriesAtStart, kBlank);
    // Taken only after the resize above, which may move the entries.
    TextQueueEntry& entry = q.entries[size_t(q.used)];
    entry = TextQueueEntry{font,          params.x,       params.y,         q.textLength,    params.colour,
                           params.scaleX, params.scaleY,  params.clipTop,   params.clipBottom, params.clipLeft,
                           params.clipRight, params.layerKey};
    // Shifts view coordinates to back buffer ones: x 10 in a view whose left edge is 320 becomes
    // 330.
    if ((params.flags & kTextInView) && params.view) {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        params.view->GetViewport(&left, &top, &right, &bottom);
        entry.x += float(left);
        entry.y += float(top);
    }
    ++q.used;
    // Never past the text's end: the characters after it are not the caller's.
    int32_t length = params.length;
    const void* end = std::memchr(text, 0, size_t(length));
    if (end)
        length = int32_t(static_cast<const char*>(end) - text);
    q.text.Append(text, uint32_t(length));
    q.textLength += length;
    // Closes this text and gives the next one its start: after "Score" and "10" the offsets are 0,
    // 5 and 7, so the second length is 7 - 5 = 2.
    q.entries[size_t(q.used)].textOffset = q.textLength;
}

void TextQueue::GetScreenSize(int32_t* width, int32_t* height)
{
    *width = ScreenDraw::ScreenWidth();
    *height = ScreenDraw::ScreenHeight();
}

void TextQueue::Flush(uintptr_t layerKey, bool clear)
{
    if (!g_queue)
        return;
    QueueState& q = *g_queue;
    if (q.used >= 1) {
        if (FogState* fog = FogState::Current())
            fog->SuspendForScreen();
        ScreenDraw::SetCamera(ScreenView);
        ScreenDraw::SetMode(kQueueMode);
        MaterialManager* materials = MaterialManager::Get();
        for (int32_t i = 0; i < q.used; ++i) {
            const TextQueueEntry& entry = q.entries[size_t(i)];
            if (!entry.font || entry.layerKey != layerKey)
                continue;
            if (entry.font->GetTexture() != -1 && materials)
                materials->ApplyMaterial(entry.font->GetTexture(), 0, 0.0f, 0);
            entry.font->DrawEntry(entry, q.entries[size_t(i) + 1].textOffset - entry.textOffset);
        }
        ScreenDraw::SetMode(kRestoredMode);
        int32_t width = 0, height = 0;
        GetScreenSize(&width, &height);
        // Drawing a clipped text may have narrowed the shared view.
        ScreenView.SetViewport(0, 0, width, height);
        ScreenDraw::SetCamera(ScreenView);
    }
    // Without clear the entries just drawn stay queued too, so another flush of the same key draws
    // them again.
    if (clear) {
        q.text.Clear();
        q.textLength = 0;
        q.used = 0;
    }
}

int32_t TextQueue::GetCount()
{
    return g_queue ? g_queue->used : 0;
}

int32_t TextQueue::GetCapacity()
{
    return g_queue ? int32_t(g_queue->entries.Count()) : 0;
}

const TextQueueEntry& TextQueue::GetEntry(int32_t index)
{
    return g_queue->entries[size_t(index)];
}

// The index must lie from 0 to GetCount() - 1; the slot after it supplies the end offset.
const char* TextQueue::GetEntryText(int32_t index, int32_t* length)
{
    const TextQueueEntry& entry = g_queue->entries[size_t(index)];
    *length = g_queue->entries[size_t(index) + 1].textOffset - entry.textOffset;
    return g_queue->text.CStr() + entry.textOffset;
}

const char* TextQueue::GetTextBuffer()
{
    return g_queue ? g_queue->text.CStr() : "";
}

void TextQueue::SetDrawing(TextDrawing* drawing)
{
    g_drawing = drawing;
}

TextDrawing* TextQueue::GetDrawing()
{
    return g_drawing;
}
