// Feeds arbitrary bytes to the particle-system reader: a property list read as
// a particle file of the folder "fx/" (whose texture "fx/spark.png" exists),
// then run for a second of scripted frames.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/particle_nodes/MMParticleSystemQuad.h"

using namespace marmot;

// The GL context is made before the first input: making it is a one-time
// cost (seconds with the software renderer on a loaded machine) that must not
// count against the first input's time bound.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    marmot::fuzz::ensureGL();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureGL();
    fuzz::stageImage("fx", "fx/spark.png", 2, 2);
    MMDictionary* dict = fuzz::plistDictionary(data, size);
    if (!dict) return 0;

    MMParticleSystem::setRandomSeed(7);
    MMParticleSystemQuad* system = new MMParticleSystemQuad();
    if (system->initWithDictionary(dict, "fx/")) {
        for (int frame = 0; frame < 60; ++frame) system->update(1.0f / 60);
        system->resetSystem();
        system->update(0.5f);
    }
    // As a parent's removal does: the scheduler holds what it updates.
    system->cleanup();
    system->release();
    dict->release();
    fuzz::endInput();
    return 0;
}
