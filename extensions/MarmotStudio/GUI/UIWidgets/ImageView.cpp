/*
 * Shows one image through a single child renderer, which is either a plain sprite or a nine-slice
 * sprite. The m_scale9Enabled flag always has to match the renderer's real type, because the
 * static casts here rely on it without checking. Loading an image stores its name and type,
 * measures it, then reapplies size, anchor, flip and colour; switching modes builds a new renderer
 * and replays the stored image into it.
 */
#include "extensions/MarmotStudio/GUI/UIWidgets/ImageView.h"

#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/sprite_nodes/MMSprite.h"

namespace marmot {
namespace ui {

using extension::MMScale9Sprite;

ImageView::ImageView()
    : m_scale9Enabled(false),
      m_prevIgnoreSize(true),
      m_capInsets(MMRectZero),
      m_imageRenderer(nullptr),
      m_imageTexType(kTextureLocalFile),
      m_imageTextureSize(MMSizeZero)
{
}

ImageView::~ImageView() = default;

ImageView* ImageView::create()
{
    ImageView* widget = new ImageView();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    // A widget that failed init has not been given to the autorelease pool, so it is deleted
    // directly.
    delete widget;
    return nullptr;
}

MMObject* ImageView::createInstance() { return create(); }

extension::ObjectFactory::TInfo ImageView::Type("ImageView", &ImageView::createInstance);

void ImageView::initRenderer()
{
    m_imageRenderer = MMSprite::create();
    // The qualified name calls MMNode's own addChild, bypassing any override in Widget.
    MMNode::addChild(m_imageRenderer, -1, -1);
}

void ImageView::loadTexture(const char* fileName, TextureResType texType)
{
    if (!fileName || fileName[0] == '\0') return;
    m_textureFile = fileName;
    m_imageTexType = texType;
    loadTextureInto(m_imageRenderer, m_scale9Enabled, fileName, texType);
    if (m_scale9Enabled) static_cast<MMScale9Sprite*>(m_imageRenderer)->setCapInsets(m_capInsets);
    // Measured before the scale update, which copies this size into m_size when the widget adapts
    // to its image.
    m_imageTextureSize = m_imageRenderer->getContentSize();
    imageTextureScaleChangedWithSize();
    updateAnchorPoint();
    updateFlippedX();
    updateFlippedY();
    updateRGBAToRenderer(m_imageRenderer);
}

void ImageView::setScale9Enabled(bool enabled)
{
    if (m_scale9Enabled == enabled) return;
    m_scale9Enabled = enabled;
    // The pointer is cleared right after removal because the old renderer may be destroyed by it.
    MMNode::removeChild(m_imageRenderer, true);
    m_imageRenderer = nullptr;
    m_imageRenderer = makeRenderer(m_scale9Enabled);
    // With no image loaded yet the stored name is empty and this returns early, leaving a bare
    // renderer of the new kind.
    loadTexture(m_textureFile.c_str(), m_imageTexType);
    MMNode::addChild(m_imageRenderer, -1, -1);
    if (m_scale9Enabled) {
        bool ignoreBefore = m_ignoreSize;
        ignoreContentAdaptWithSize(false);
        // The call above has just set m_prevIgnoreSize to false, so the earlier mode is written
        // back afterwards. For example, a widget that was adapting (true) goes to false here, and
        // switching nine-slice off later passes true again.
        m_prevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(m_prevIgnoreSize);
    }
    setCapInsets(m_capInsets);
}

void ImageView::ignoreContentAdaptWithSize(bool ignore)
{
    // Every accepted call also records the mode to return to. An explicit false while nine-slice
    // is on therefore makes the size stay fixed after nine-slice is switched off.
    if (!m_scale9Enabled || (m_scale9Enabled && !ignore)) {
        Widget::ignoreContentAdaptWithSize(ignore);
        m_prevIgnoreSize = ignore;
    }
}

void ImageView::setCapInsets(const MMRect& capInsets)
{
    m_capInsets = capInsets;
    if (m_scale9Enabled) static_cast<MMScale9Sprite*>(m_imageRenderer)->setCapInsets(capInsets);
}

void ImageView::setAnchorPoint(const MMPoint& pt)
{
    Widget::setAnchorPoint(pt);
    m_imageRenderer->setAnchorPoint(pt);
}

void ImageView::onSizeChanged()
{
    Widget::onSizeChanged();
    imageTextureScaleChangedWithSize();
}

// This is the image's size, not the widget's: a 50 wide image in a widget fixed at 200 wide still
// reports 50. It is zero until an image is loaded.
const MMSize& ImageView::getContentSize() const { return m_imageTextureSize; }

MMNode* ImageView::getVirtualRenderer() { return m_imageRenderer; }

void ImageView::imageTextureScaleChangedWithSize()
{
    if (m_ignoreSize) {
        // Nine-slice with adapting on does nothing here. That combination occurs briefly in
        // setScale9Enabled, where the image is reloaded before adapting is turned off.
        if (!m_scale9Enabled) {
            m_imageRenderer->setScale(1.0f);
            m_size = m_imageTextureSize;
        }
    } else if (m_scale9Enabled) {
        static_cast<MMScale9Sprite*>(m_imageRenderer)->setPreferredSize(m_size);
    } else {
        scaleToFill(m_imageRenderer, m_imageRenderer->getContentSize(), m_size);
    }
}

void ImageView::updateFlippedX()
{
    if (m_scale9Enabled) {
        // Mirroring by a scale of -1 does not disturb the size, since a nine-slice renderer is
        // sized through its preferred size and not its scale.
        m_imageRenderer->setScaleX(m_flippedX ? -1.0f : 1.0f);
    } else {
        static_cast<MMSprite*>(m_imageRenderer)->setFlipX(m_flippedX);
    }
}

void ImageView::updateFlippedY()
{
    if (m_scale9Enabled) {
        m_imageRenderer->setScaleY(m_flippedY ? -1.0f : 1.0f);
    } else {
        static_cast<MMSprite*>(m_imageRenderer)->setFlipY(m_flippedY);
    }
}

void ImageView::updateTextureColor() { updateColorToRenderer(m_imageRenderer); }

void ImageView::updateTextureOpacity() { updateOpacityToRenderer(m_imageRenderer); }

void ImageView::updateTextureRGBA() { updateRGBAToRenderer(m_imageRenderer); }

std::string ImageView::getDescription() const { return "ImageView"; }

Widget* ImageView::createCloneInstance() { return ImageView::create(); }

void ImageView::copySpecialProperties(Widget* widget)
{
    ImageView* imageView = dynamic_cast<ImageView*>(widget);
    if (!imageView) return;
    m_prevIgnoreSize = imageView->m_prevIgnoreSize;
    // The mode is set before the image is loaded, because changing it afterwards would discard the
    // renderer and load the image a second time.
    setScale9Enabled(imageView->m_scale9Enabled);
    loadTexture(imageView->m_textureFile.c_str(), imageView->m_imageTexType);
    setCapInsets(imageView->m_capInsets);
}

} // namespace ui
} // namespace marmot
