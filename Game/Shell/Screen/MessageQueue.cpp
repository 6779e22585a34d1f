/*
 * Shows queued texts one at a time: the front message of m_queue is the one on screen, and it
 * stays queued until its countdown expires. Add starts the display only when the queue was empty;
 * after that OnCountdownExpired removes the finished message and its widget and calls ShowFirst
 * for the next. The queue owns its messages, while the widget is added to the message's level and
 * is followed through m_shown. Update has to run each frame, since it drives both the fade and the
 * countdown.
 */
#include "Game/Shell/Screen/MessageQueue.h"

#include <new>

#include "App/GameSettings.h"
#include "Game/Shell/Screen/ScreenDraw.h"
#include "Game/Shell/Screen/Widget.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

constexpr int kGermanInstaller = 2;

} // namespace

MessageQueue::MessageQueue()
{
    m_countdown.tag = 0;
    m_countdown.listener = this;
}

MessageQueue::~MessageQueue()
{
    Clear();
}

void MessageQueue::SetScreenPosition(float x, float y)
{
    m_screenX = x;
    m_screenY = y;
}

Widget* MessageQueue::GetShownWidget() const
{
    return AsWidget(m_shown.Get());
}

// Compares addresses only and never reads through the pointer, so a level that has already been
// freed can be tested here.
bool MessageQueue::LevelExists(const Level* level)
{
    if (!level || !g_game)
        return false;
    for (int32_t i = 0; i < g_game->GetStackCount(); ++i)
        if (g_game->GetStackLevel(i) == level)
            return true;
    for (int32_t i = 0; i < g_game->GetParkedCount(); ++i)
        if (g_game->GetParkedLevel(i) == level)
            return true;
    return false;
}

void MessageQueue::Add(Level* level, const char* text, float seconds)
{
    QueuedMessage* message = new (std::nothrow) QueuedMessage{seconds, String(text ? text : ""), level};
    if (!message)
        return;
    m_queue.PushBack(message);
    if (m_queue.Count() == 1)
        ShowFirst();
}

void MessageQueue::DropFirst()
{
    if (m_queue.Count() == 0)
        return;
    delete m_queue[0];
    m_queue.Erase(0, 1);
}

void MessageQueue::ShowFirst()
{
    // Messages whose level has gone are dropped.
    while (m_queue.Count() > 0 && !LevelExists(m_queue[0]->level))
        DropFirst();
    if (m_queue.Count() == 0)
        return;
    const QueuedMessage& message = *m_queue[0];
    Widget* widget = new (std::nothrow) Widget(kWidgetFlags, message.text.CStr());
    if (!widget)
        return;
    // The fractions become pixels, as kWidgetFlags expects: 0.5 on a screen 640 wide gives 320.
    widget->positionX = m_screenX * float(ScreenDraw::ScreenWidth());
    widget->positionY = m_screenY * float(ScreenDraw::ScreenHeight());
    widget->horizontalAlignment = widget->verticalAlignment = 4;
    widget->fontScaleX = GameSettings::GetLanguage() == kGermanInstaller ? kGermanWidth : kScale;
    widget->fontScaleY = kScale;
    widget->SetAlpha(0.0f);
    Level::AddAndInitialiseActor(message.level, widget, nullptr);
    m_countdown.duration = message.duration;
    m_countdown.elapsed = 0.0f;
    m_countdown.Start();
    // m_shown is set after this call, so a listener has to use the widget it is given, not
    // GetShownWidget.
    if (m_listener)
        m_listener->OnMessageShown(widget);
    m_shown.Set(widget);
}

void MessageQueue::Update(float dt)
{
    if (Widget* widget = GetShownWidget()) {
        const float alpha = widget->GetAlpha();
        // Capped at 1: an alpha of 0.98 with a dt of 0.05 gives 1.0, not 1.03.
        if (alpha < 1.0f)
            widget->SetAlpha(alpha + dt < 1.0f ? alpha + dt : 1.0f);
    }
    m_countdown.Advance(dt);
}

void MessageQueue::DestroyShown()
{
    if (Widget* widget = GetShownWidget())
        widget->Destroy();
    m_shown.Clear();
}

void MessageQueue::OnCountdownExpired(Countdown&)
{
    DropFirst();
    DestroyShown();
    if (m_queue.Count() > 0)
        ShowFirst();
}

void MessageQueue::Clear()
{
    while (m_queue.Count() > 0)
        DropFirst();
    DestroyShown();
    m_countdown.Stop();
}
