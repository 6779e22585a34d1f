// Formula texts from any bytes: Evaluate gives 0 with report 1 or a value
// with report 0 (0 for "rand(" too), never reads past the text or its
// fixed buffers; Find binds only the table's own texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/Particle/Formula/FormulaContext.h"
#include "Shared/Particle/Formula/FormulaTable.h"
#include "Shared/Particle/Formula/ParticleFormula.h"
#include "fuzz/FuzzSupport.h"

namespace {

float T(Particle*)
{
    return 1.5f;
}

float Life(Particle*)
{
    return 3.0f;
}

int32_t Index(Particle*)
{
    return 4;
}

float Ratio(Particle*)
{
    return 0.5f;
}

int32_t Count(Particle*)
{
    return 9;
}

const FormulaParticleAccess kAccess = { T, Life, Index, Ratio, Count };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::UseHeadless();
    Fuzz::QuietLog();
    SetFormulaParticleAccess(&kAccess);
    static int particle = 0;
    g_formulaContext.particle = reinterpret_cast<Particle*>(&particle);
    const std::string text(reinterpret_cast<const char*>(data), size);
    int error = -1;
    const float value = ParticleFormula::Evaluate(text.c_str(), &error);
    if (error != 0 && error != 1)
        std::abort();
    if (error == 1 && value != 0.0f)
        std::abort();
    if (FormulaFunction f = ParticleFormula::Find(text.c_str())) {
        bool inTable = false;
        for (size_t i = 0; i < kFormulaTableRows; ++i)
            inTable = inTable || g_formulaTable[i].function == f;
        if (!inTable)
            std::abort();
        f();
    }
    g_formulaContext.particle = nullptr;
    SetFormulaParticleAccess(nullptr);
    return 0;
}
