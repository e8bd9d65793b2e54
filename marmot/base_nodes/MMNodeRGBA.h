#pragma once
// A node with a colour and an opacity; with cascading enabled the values shown
// are the node's own multiplied by its parent's.
#include "marmot/base_nodes/MMNode.h"
#include "marmot/base_nodes/MMRGBAProtocol.h"

namespace marmot {

class MMNodeRGBA : public MMNode, public MMRGBAProtocol {
public:
    MMNodeRGBA();
    ~MMNodeRGBA() override;

    bool init() override;
    static MMNodeRGBA* create();

    uint8_t getOpacity() override;
    uint8_t getDisplayedOpacity() override;
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    bool isCascadeOpacityEnabled() override;
    void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) override;

    const mmColor3B& getColor() override;
    const mmColor3B& getDisplayedColor() override;
    void setColor(const mmColor3B& color) override;
    void updateDisplayedColor(const mmColor3B& parentColor) override;
    bool isCascadeColorEnabled() override;
    void setCascadeColorEnabled(bool cascadeColorEnabled) override;

    void setOpacityModifyRGB(bool bValue) override { (void)bValue; }
    bool isOpacityModifyRGB() override { return false; }

protected:
    uint8_t _displayedOpacity;
    uint8_t _realOpacity;
    mmColor3B _displayedColor;
    mmColor3B _realColor;
    bool _cascadeColorEnabled;
    bool _cascadeOpacityEnabled;
};

// The colour arithmetic shared by every colour-carrying node (nodes and layers).
namespace rgba {
// The parent's displayed opacity when it cascades, else 255.
uint8_t parentOpacity(MMNode* parent);
// The parent's displayed colour when it cascades, else white.
mmColor3B parentColor(MMNode* parent);
// (int)(real * parent / 255.0), in double precision.
uint8_t mix(uint8_t real, uint8_t parent);
void cascadeOpacity(MMNode* node, uint8_t displayed);
void cascadeColor(MMNode* node, const mmColor3B& displayed);
} // namespace rgba

} // namespace marmot
