/*
 * Polls pad 0 and compares it with the stored flag, so listeners are called on a change and not on
 * every poll.
 */
#include "Game/Shell/Session/PadWatch.h"

#include "App/Input/PadState.h"

void PadWatch::Update()
{
    if (!enabled)
        return;
    const bool connected = GetPadState(0).connected != 0;
    if (connected && !m_pad0.present) {
        m_pad0.present = 1;
        for (Listener* listener : m_listeners)
            listener->OnPadConnected(0);
    } else if (!connected && m_pad0.present) {
        m_pad0.present = 0;
        for (Listener* listener : m_listeners)
            listener->OnPadDisconnected(0);
    }
}
