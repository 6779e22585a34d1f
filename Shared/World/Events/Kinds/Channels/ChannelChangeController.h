#pragma once
// The timed controller of an eased "ChCh": moves one channel of its actor
// toward the value along a curve (set), adds the value bit by bit (add), or
// multiplies the channel once per update (multiply), ending exactly on the
// value when the time is up whatever the frame split.
#include "Shared/World/Core/Actor/TimedController.h"
#include "Shared/World/Events/Kinds/Channels/ChannelChangeData.h"

class ChannelChangeController : public TimedController {
public:
    // The value replaces the data's value (the event's computed one).
    ChannelChangeController(Actor* controlled, const ChannelChangeData::Data& data, float value);
    ~ChannelChangeController() override;

    uint32_t Start() override;
    void Update(float dt) override;

    const ChannelChangeData::Data& GetData() const { return m_data; }

private:
    // The curve's share of the whole at the fraction f (0 for an unknown curve).
    float Ease(float whole, float f) const;

    ChannelChangeData::Data m_data;
    float m_added = 0.0f;
    float m_startValue = 0.0f;
};
