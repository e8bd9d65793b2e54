#pragma once
// Holds several layers and shows one of them at a time.
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

namespace marmot {

class MMArray;

class MMLayerMultiplex : public MMLayer {
public:
    MMLayerMultiplex();
    ~MMLayerMultiplex() override;

    static MMLayerMultiplex* create();
    // A null-terminated list of layers; the first one is shown.
    static MMLayerMultiplex* create(MMLayer* layer, ...);
    static MMLayerMultiplex* createWithArray(MMArray* arrayOfLayers);

    bool initWithArray(MMArray* arrayOfLayers);
    void addLayer(MMLayer* layer);
    // Shows layer n in place of the current one; an index out of range does nothing.
    void switchTo(unsigned int n);
    // Like switchTo, and the current layer is let go (an empty layer takes its index).
    void switchToAndReleaseMe(unsigned int n);
    unsigned int getEnabledLayer() const { return m_nEnabledLayer; }

protected:
    unsigned int m_nEnabledLayer;
    MMArray* m_pLayers;
};

} // namespace marmot
