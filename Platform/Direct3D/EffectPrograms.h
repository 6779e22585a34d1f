#pragma once
// What a drawing backend compiled of an effect's bodies; the effect keeps it
// and hands a pass's part back to the device while the pass is applied.
namespace Platform {

class EffectPrograms {
public:
    virtual ~EffectPrograms() = default;
};

} // namespace Platform
