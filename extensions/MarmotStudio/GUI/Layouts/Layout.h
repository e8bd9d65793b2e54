#pragma once
// The container widget: a panel anchored at its bottom-left corner that may
// draw a background (solid colour or gradient, and an image, plain or
// nine-slice), clip its content to its rectangle (stencil or scissor) and
// place its widget children (absolute, linear vertical or horizontal,
// relative). Placement runs lazily before the layout is drawn.
#include <string>

#include "extensions/MarmotStudio/GUI/BaseClasses/Widget.h"
#include "extensions/MarmotStudio/Trigger/ObjectFactory.h"

namespace marmot {

class MMDrawNode;
class MMLayerColor;
class MMLayerGradient;

namespace ui {

enum LayoutBackGroundColorType {
    kLayoutColorNone = 0,
    kLayoutColorSolid = 1,
    kLayoutColorGradient = 2,
};

enum LayoutType {
    kLayoutAbsolute = 0,
    kLayoutLinearVertical = 1,
    kLayoutLinearHorizontal = 2,
    kLayoutRelative = 3,
};

enum LayoutClippingType {
    kLayoutClippingStencil = 0,
    kLayoutClippingScissor = 1,
};

class Layout : public Widget {
public:
    Layout();
    ~Layout() override;

    // New, initialised, autoreleased; null when init fails.
    static Layout* create();
    // The object factory's creator, registered under "Layout".
    static MMObject* createInstance();
    static extension::ObjectFactory::TInfo Type;
    bool init() override;

    using Widget::addChild;
    void addChild(MMNode* child) override;
    void addChild(MMNode* child, int zOrder) override;
    void addChild(MMNode* child, int zOrder, int tag) override;
    void removeChild(MMNode* child) override;
    void removeChild(MMNode* child, bool cleanup) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // Sorts, then places the children when they need it.
    void sortAllChildren() override;
    void onEnter() override;
    void onExit() override;
    void visit() override;
    // The rectangle (0, 0, width, height) in node space, edges included.
    bool hitTest(const MMPoint& worldPoint) override;
    std::string getDescription() const override;

    // ---- background
    void setBackGroundColorType(LayoutBackGroundColorType type);
    LayoutBackGroundColorType getBackGroundColorType() const { return m_colorType; }
    void setBackGroundColor(const mmColor3B& color);
    const mmColor3B& getBackGroundColor() const { return m_cColor; }
    void setBackGroundColor(const mmColor3B& startColor, const mmColor3B& endColor);
    const mmColor3B& getBackGroundStartColor() const { return m_gStartColor; }
    const mmColor3B& getBackGroundEndColor() const { return m_gEndColor; }
    void setBackGroundColorOpacity(uint8_t opacity);
    uint8_t getBackGroundColorOpacity() const { return m_cOpacity; }
    void setBackGroundColorVector(const MMPoint& vector);
    const MMPoint& getBackGroundColorVector() const { return m_alongVector; }
    // Null or empty names are ignored.
    void setBackGroundImage(const char* fileName, TextureResType texType = kTextureLocalFile);
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return m_backGroundScale9Enabled; }
    void setBackGroundImageCapInsets(const MMRect& capInsets);
    const MMRect& getBackGroundImageCapInsets() const { return m_backGroundImageCapInsets; }
    void setBackGroundImageColor(const mmColor3B& color);
    void setBackGroundImageOpacity(uint8_t opacity);
    // The background image renderer (null until an image is given); borrowed.
    MMNode* getBackGroundImage() const { return m_backGroundImage; }
    // The image name and type as last loaded, and the colour and opacity it is given.
    const std::string& getBackGroundImageFileName() const { return m_backGroundImageFileName; }
    TextureResType getBackGroundImageTextureType() const { return m_bgImageTexType; }
    const mmColor3B& getBackGroundImageColor() const { return m_backGroundImageColor; }
    uint8_t getBackGroundImageOpacity() const { return m_backGroundImageOpacity; }
    // The solid or gradient layer of the current colour type, or null; borrowed.
    MMLayerColor* getColorRenderer() const { return m_colorRender; }
    MMLayerGradient* getGradientRenderer() const { return m_gradientRender; }

    // ---- clipping
    virtual void setClippingEnabled(bool enabled);
    bool isClippingEnabled() const { return m_clippingEnabled; }
    void setClippingType(LayoutClippingType type);
    LayoutClippingType getClippingType() const { return m_clippingType; }
    // The clip rectangle in world coordinates, cut to every clipping ancestor's.
    const MMRect& getClippingRect();
    // The stencil shape while stencil clipping is on; borrowed.
    MMDrawNode* getClippingStencil() const { return m_clippingStencil; }
    // Process-wide stencil bookkeeping: the bits read when stencil clipping was
    // last switched on (-1 before) and a reset for tests.
    static int getStencilBits();
    static void resetStencilState();

    // ---- placement
    virtual void setLayoutType(LayoutType type);
    virtual LayoutType getLayoutType() const { return m_layoutType; }
    virtual void doLayout();
    bool isLayoutDirty() const { return m_doLayoutDirty; }

protected:
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    void supplyTheLayoutParameterLackToChild(Widget* child);
    void addBackGroundImage();
    void removeBackGroundImage();
    void setStencilClippingSize(const MMSize& size);
    void stencilClippingVisit();
    void scissorClippingVisit();
    void doLinearVertical();
    void doLinearHorizontal();
    void doRelative();

    bool m_clippingEnabled;
    bool m_backGroundScale9Enabled;
    MMNode* m_backGroundImage;
    std::string m_backGroundImageFileName;
    MMRect m_backGroundImageCapInsets;
    LayoutBackGroundColorType m_colorType;
    TextureResType m_bgImageTexType;
    MMLayerColor* m_colorRender;
    MMLayerGradient* m_gradientRender;
    mmColor3B m_cColor;
    mmColor3B m_gStartColor;
    mmColor3B m_gEndColor;
    MMPoint m_alongVector;
    uint8_t m_cOpacity;
    LayoutType m_layoutType;
    LayoutClippingType m_clippingType;
    MMDrawNode* m_clippingStencil;
    bool m_handleScissor;
    MMRect m_clippingRect;
    Layout* m_clippingParent;
    bool m_doLayoutDirty;
    bool m_clippingRectDirty;
    mmColor3B m_backGroundImageColor;
    uint8_t m_backGroundImageOpacity;
    // What the cached clipping rectangle was computed from.
    MMAffineTransform m_clipTransform;
    MMRect m_clipParentRect;
};

} // namespace ui
} // namespace marmot
