#pragma once
// Short texts shown one after another at one place of the screen, each for
// its own time and fading in over a second: a multiplayer player's
// announcements (flag taken, bag picked up), the last-man-standing rounds.
// The first message shows at once; each later one waits for those before it.
// A message whose level has gone by its turn is dropped.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Text/String.h"
#include "Game/Shell/Countdown.h"
#include "Game/Shell/CountdownListener.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class Level;
class Widget;

struct QueuedMessage {
    float duration;
    String text;
    Level* level;  // where the text shows; not owned, checked before use
};

class MessageQueue : public CountdownListener {
public:
    // Told about each text widget that starts showing a message.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnMessageShown(Widget* widget) = 0;
    };

    static constexpr uint32_t kWidgetFlags = 0xC0;  // placed in pixels
    static constexpr float kScale = 0.4f;
    static constexpr float kGermanWidth = 0.3f;

    MessageQueue();
    ~MessageQueue() override;
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // Queues a copy of the text for the level; the first shows at once.
    void Add(Level* level, const char* text, float seconds);
    // The shown text fades in; its time runs.
    void Update(float dt);
    // Everything goes, the shown text at once.
    void Clear();
    // Fractions of the screen.
    void SetScreenPosition(float x, float y);
    void SetListener(Listener* listener) { m_listener = listener; }

    void OnCountdownExpired(Countdown& countdown) override;

    int32_t GetCount() const { return int32_t(m_queue.Count()); }
    float GetScreenX() const { return m_screenX; }
    float GetScreenY() const { return m_screenY; }
    Widget* GetShownWidget() const;
    const Countdown& GetCountdown() const { return m_countdown; }
    // Whether the level is on the game's stack or parked.
    static bool LevelExists(const Level* level);

private:
    void ShowFirst();
    void DropFirst();
    void DestroyShown();

    PtrVector<QueuedMessage> m_queue;
    ActorRef m_shown;
    Countdown m_countdown;
    float m_screenX = 0.0f;
    float m_screenY = 0.0f;
    Listener* m_listener = nullptr;
};
