/*
 * Places, paints and clips the children of a container widget. Changes to the children, the size
 * or the placement scheme raise a dirty flag, and the next sortAllChildren puts the children in
 * order and then lets doLayout position those that carry the matching layout parameter.
 * Backgrounds are engine nodes added straight to the node tree under the children and resized with
 * the layout. visit picks an ordinary draw, a stencil shape or a scissor box, and a scissor
 * rectangle is cut down by asking the nearest clipping ancestor for its own rectangle first.
 */
#include "extensions/MarmotStudio/GUI/Layouts/Layout.h"

#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "extensions/MarmotStudio/GUI/Layouts/LinearLayoutParameter.h"
#include "extensions/MarmotStudio/GUI/Layouts/RelativeLayoutParameter.h"
#include "extensions/MarmotStudio/GUI/System/UIHelper.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/draw_nodes/MMDrawNode.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerGradient.h"
#include "marmot/math/kmGLMatrix.h"
#include "marmot/misc_nodes/MMStencilClipping.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/sprite_nodes/MMSprite.h"

namespace marmot {
namespace ui {

using extension::MMScale9Sprite;

namespace {
// Shared by every layout: the frame buffer's stencil bits, read when stencil
// clipping is switched on.
GLint s_stencilBits = -1;

// Exact float comparison on purpose: the smallest difference counts as movement and makes
// getClippingRect compute a new rectangle.
bool sameTransform(const MMAffineTransform& a, const MMAffineTransform& b)
{
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}
} // namespace

// Gives -1 until some layout has switched stencil clipping on, and the frame buffer's bit count
// after that.
int Layout::getStencilBits() { return s_stencilBits; }

// Returns to the not-yet-read state. stencilClippingVisit draws unclipped while the count is below
// 1, so clipping resumes only once a layout switches stencil clipping on and reads the count
// again.
void Layout::resetStencilState() { s_stencilBits = -1; }

// Both dirty flags start true so that the first doLayout and the first getClippingRect do real
// work instead of trusting the empty cached values.
Layout::Layout()
    : m_clippingEnabled(false),
      m_backGroundScale9Enabled(false),
      m_backGroundImage(nullptr),
      m_backGroundImageCapInsets(MMRectZero),
      m_colorType(kLayoutColorNone),
      m_bgImageTexType(kTextureLocalFile),
      m_colorRender(nullptr),
      m_gradientRender(nullptr),
      m_cColor(mmWHITE),
      m_gStartColor(mmWHITE),
      m_gEndColor(mmWHITE),
      m_alongVector(MMPoint(0.0f, -1.0f)),
      m_cOpacity(255),
      m_layoutType(kLayoutAbsolute),
      m_clippingType(kLayoutClippingStencil),
      m_clippingStencil(nullptr),
      m_handleScissor(false),
      m_clippingRect(MMRectZero),
      m_clippingParent(nullptr),
      m_doLayoutDirty(true),
      m_clippingRectDirty(true),
      m_backGroundImageColor(mmWHITE),
      m_backGroundImageOpacity(255),
      m_clipTransform(),
      m_clipParentRect(MMRectZero)
{
    // Set in the body because the member belongs to Widget and cannot appear in this class's
    // initialiser list.
    m_widgetType = kWidgetTypeContainer;
}

// Only the stencil is released here, since it is the one node this class retains. The background
// renderers belong to the node tree, and their pointers are merely borrowed.
Layout::~Layout() { MM_SAFE_RELEASE(m_clippingStencil); }

// The caller gets an autoreleased layout and must retain it or add it to a parent to keep it. A
// layout whose init fails was never autoreleased, so it is deleted directly.
Layout* Layout::create()
{
    Layout* layout = new Layout();
    if (layout->init()) {
        layout->autorelease();
        return layout;
    }
    delete layout;
    return nullptr;
}

MMObject* Layout::createInstance() { return create(); }

// Ties the class name "Layout" to createInstance, so that an instance can be made from the name
// alone.
extension::ObjectFactory::TInfo Layout::Type("Layout", &Layout::createInstance);

// Runs the shared widget setup and then the container defaults: a size set by the caller rather
// than taken from a renderer, starting at zero, with the anchor in the bottom-left corner. The
// size calls come after initWidgetBase because they work on the containers and renderer it
// prepares.
bool Layout::init()
{
    if (!initWidgetBase()) return false;
    ignoreContentAdaptWithSize(false);
    setSize(MMSizeZero);
    setAnchorPoint(MMPointZero);
    return true;
}

std::string Layout::getDescription() const { return "Layout"; }

// ------------------------------------------------------------------ children

void Layout::addChild(MMNode* child) { addChild(child, child->getZOrder(), child->getTag()); }

// The child must not be null, because its own tag is read before the call is passed on to the
// three-argument overload, where the work is done.
void Layout::addChild(MMNode* child, int zOrder) { addChild(child, zOrder, child->getTag()); }

// Accepts plain nodes as well as widgets. For a plain node the cast gives null, which the
// parameter step ignores, and Widget::addChild decides where the node is kept.
void Layout::addChild(MMNode* child, int zOrder, int tag)
{
    supplyTheLayoutParameterLackToChild(dynamic_cast<Widget*>(child));
    Widget::addChild(child, zOrder, tag);
    m_doLayoutDirty = true;
}

void Layout::removeChild(MMNode* child) { removeChild(child, true); }

// The remaining children are not moved here; they close the gap at the next doLayout.
void Layout::removeChild(MMNode* child, bool cleanup)
{
    Widget::removeChild(child, cleanup);
    m_doLayoutDirty = true;
}

void Layout::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Layout::removeAllChildrenWithCleanup(bool cleanup)
{
    Widget::removeAllChildrenWithCleanup(cleanup);
    m_doLayoutDirty = true;
}

// Gives a widget the parameter that the current layout type reads, because the placement methods
// skip children without one. An existing parameter is kept, so margins and gravity set by the
// caller survive. Linear and relative parameters are stored under separate types, so a child can
// hold both while the layout switches between schemes. Absolute layouts add nothing.
void Layout::supplyTheLayoutParameterLackToChild(Widget* child)
{
    if (!child) return;
    switch (m_layoutType) {
    case kLayoutLinearVertical:
    case kLayoutLinearHorizontal:
        if (!child->getLayoutParameter(kLayoutParameterLinear))
            child->setLayoutParameter(LinearLayoutParameter::create());
        break;
    case kLayoutRelative:
        if (!child->getLayoutParameter(kLayoutParameterRelative))
            child->setLayoutParameter(RelativeLayoutParameter::create());
        break;
    default: break;
    }
}

// The order matters: linear placement walks the child array from front to back, so sorting after
// doLayout would leave children placed in the old order.
void Layout::sortAllChildren()
{
    Widget::sortAllChildren();
    doLayout();
}

void Layout::onEnter()
{
    Widget::onEnter();
    // The stencil is not in the node tree, so nobody else would pass enter and exit on to it.
    if (m_clippingStencil) m_clippingStencil->onEnter();
    // Both caches may be stale on entry, since the layout may have been given another parent or
    // clipping ancestor while it was off stage.
    m_doLayoutDirty = true;
    m_clippingRectDirty = true;
}

void Layout::onExit()
{
    Widget::onExit();
    if (m_clippingStencil) m_clippingStencil->onExit();
}

// Tests against 0 to width and 0 to height because a layout's node space starts at its bottom-left
// corner. With a size of 100 by 50, the local points (0, 0) and (100, 50) both hit and (100.5, 20)
// does not.
bool Layout::hitTest(const MMPoint& worldPoint)
{
    MMPoint p = convertToNodeSpace(worldPoint);
    return p.x >= 0 && p.x <= m_size.width && p.y >= 0 && p.y <= m_size.height;
}

void Layout::onSizeChanged()
{
    Widget::onSizeChanged();
    // A plain widget keeps a zero node content size, but a layout sets the real one. This puts the
    // node-space origin in the bottom-left corner, which hitTest, the stencil polygon and the
    // scissor rectangle all count on.
    MMNode::setContentSize(m_size);
    setStencilClippingSize(m_size);
    m_doLayoutDirty = true;
    m_clippingRectDirty = true;
    if (m_backGroundImage) {
        m_backGroundImage->setPosition(MMPoint(m_size.width / 2.0f, m_size.height / 2.0f));
        // The cast is valid because addBackGroundImage builds the renderer from this same flag,
        // and the flag changes only together with a new renderer.
        if (m_backGroundScale9Enabled) static_cast<MMScale9Sprite*>(m_backGroundImage)->setPreferredSize(m_size);
    }
    if (m_colorRender) m_colorRender->setContentSize(m_size);
    if (m_gradientRender) m_gradientRender->setContentSize(m_size);
}

// ------------------------------------------------------------------ background

void Layout::setBackGroundColorType(LayoutBackGroundColorType type)
{
    // Setting the current type again keeps the existing renderer. Otherwise the old type's
    // renderer is taken down before the new one is built, so at most one colour layer exists at a
    // time.
    if (m_colorType == type) return;
    switch (m_colorType) {
    case kLayoutColorNone:
        if (m_colorRender) {
            // Calls the MMNode version because the renderer was added at that level and is not
            // among the widget children. The pointer is cleared at once, since removal may destroy
            // the node.
            MMNode::removeChild(m_colorRender, true);
            m_colorRender = nullptr;
        }
        if (m_gradientRender) {
            MMNode::removeChild(m_gradientRender, true);
            m_gradientRender = nullptr;
        }
        break;
    case kLayoutColorSolid:
        if (m_colorRender) {
            MMNode::removeChild(m_colorRender, true);
            m_colorRender = nullptr;
        }
        break;
    case kLayoutColorGradient:
        if (m_gradientRender) {
            MMNode::removeChild(m_gradientRender, true);
            m_gradientRender = nullptr;
        }
        break;
    default: break;
    }
    m_colorType = type;
    switch (m_colorType) {
    case kLayoutColorSolid:
        m_colorRender = MMLayerColor::create();
        // A new renderer starts from the stored values, so colours, opacity and vector set
        // earlier, even while no renderer existed, take effect now.
        m_colorRender->setContentSize(m_size);
        m_colorRender->setOpacity(m_cOpacity);
        m_colorRender->setColor(m_cColor);
        // MMNode::addChild bypasses the widget routing, which would list the layer among the plain
        // nodes. Z-order -2 puts it below the background image at -1, and both lie below children
        // with a z-order of zero or more.
        MMNode::addChild(m_colorRender, -2, -1);
        break;
    case kLayoutColorGradient:
        m_gradientRender = MMLayerGradient::create();
        m_gradientRender->setContentSize(m_size);
        m_gradientRender->setOpacity(m_cOpacity);
        m_gradientRender->setStartColor(m_gStartColor);
        m_gradientRender->setEndColor(m_gEndColor);
        m_gradientRender->setVector(m_alongVector);
        MMNode::addChild(m_gradientRender, -2, -1);
        break;
    default: break;
    }
}

// The solid and the gradient colours are stored separately, so choosing one does not disturb the
// other. The value is kept even when the matching renderer does not exist yet.
void Layout::setBackGroundColor(const mmColor3B& color)
{
    m_cColor = color;
    if (m_colorRender) m_colorRender->setColor(color);
}

void Layout::setBackGroundColor(const mmColor3B& startColor, const mmColor3B& endColor)
{
    m_gStartColor = startColor;
    if (m_gradientRender) m_gradientRender->setStartColor(startColor);
    m_gEndColor = endColor;
    if (m_gradientRender) m_gradientRender->setEndColor(endColor);
}

// One opacity serves both the solid and the gradient background. The renderers are used without a
// null check because setBackGroundColorType creates the matching one whenever it sets either type.
void Layout::setBackGroundColorOpacity(uint8_t opacity)
{
    m_cOpacity = opacity;
    switch (m_colorType) {
    case kLayoutColorSolid: m_colorRender->setOpacity(opacity); break;
    case kLayoutColorGradient: m_gradientRender->setOpacity(opacity); break;
    default: break;
    }
}

void Layout::setBackGroundColorVector(const MMPoint& vector)
{
    m_alongVector = vector;
    if (m_gradientRender) m_gradientRender->setVector(vector);
}

// Builds an empty renderer of the kind the nine-slice flag asks for; the picture is loaded by
// setBackGroundImage. It must be called only when no image renderer exists, because it overwrites
// the pointer.
void Layout::addBackGroundImage()
{
    m_backGroundImage = makeRenderer(m_backGroundScale9Enabled);
    if (m_backGroundScale9Enabled) static_cast<MMScale9Sprite*>(m_backGroundImage)->setPreferredSize(m_size);
    MMNode::addChild(m_backGroundImage, -1, -1);
    m_backGroundImage->setPosition(MMPoint(m_size.width / 2.0f, m_size.height / 2.0f));
}

void Layout::removeBackGroundImage()
{
    if (!m_backGroundImage) return;
    MMNode::removeChild(m_backGroundImage, true);
    m_backGroundImage = nullptr;
}

// Creates the renderer on first use, then loads the picture into it. A null or empty name is
// ignored and leaves the current image in place, so removeBackGroundImage is the way to clear it.
void Layout::setBackGroundImage(const char* fileName, TextureResType texType)
{
    if (!fileName || fileName[0] == '\0') return;
    if (!m_backGroundImage) addBackGroundImage();
    // Name and source type are remembered so that the image can be loaded again into a new
    // renderer and copied to a clone.
    m_backGroundImageFileName = fileName;
    m_bgImageTexType = texType;
    loadTextureInto(m_backGroundImage, m_backGroundScale9Enabled, fileName, texType);
    // Size, position, colour and opacity are applied again after every load, so the result does
    // not depend on what loading changed in the renderer.
    if (m_backGroundScale9Enabled) static_cast<MMScale9Sprite*>(m_backGroundImage)->setPreferredSize(m_size);
    m_backGroundImage->setPosition(MMPoint(m_size.width / 2.0f, m_size.height / 2.0f));
    if (MMRGBAProtocol* rgba = dynamic_cast<MMRGBAProtocol*>(m_backGroundImage)) {
        rgba->setColor(m_backGroundImageColor);
        rgba->setOpacity(m_backGroundImageOpacity);
    }
}

// A plain sprite cannot become a nine-slice one, so the renderer is replaced and the remembered
// image and cap insets are applied to the new one. The flag must change between removal and
// creation, because addBackGroundImage reads it to choose the kind. With no image name stored, the
// new renderer simply stays without a picture.
void Layout::setBackGroundImageScale9Enabled(bool enabled)
{
    if (m_backGroundScale9Enabled == enabled) return;
    removeBackGroundImage();
    m_backGroundScale9Enabled = enabled;
    addBackGroundImage();
    setBackGroundImage(m_backGroundImageFileName.c_str(), m_bgImageTexType);
    setBackGroundImageCapInsets(m_backGroundImageCapInsets);
}

// The insets are stored in plain mode too, and take effect when nine-slice mode is switched on.
void Layout::setBackGroundImageCapInsets(const MMRect& capInsets)
{
    m_backGroundImageCapInsets = capInsets;
    if (m_backGroundScale9Enabled && m_backGroundImage)
        static_cast<MMScale9Sprite*>(m_backGroundImage)->setCapInsets(capInsets);
}

void Layout::setBackGroundImageColor(const mmColor3B& color)
{
    m_backGroundImageColor = color;
    // A dynamic_cast of a null pointer gives null, so the same test covers both a missing image
    // and a renderer without colour support.
    if (MMRGBAProtocol* rgba = dynamic_cast<MMRGBAProtocol*>(m_backGroundImage)) rgba->setColor(color);
}

void Layout::setBackGroundImageOpacity(uint8_t opacity)
{
    m_backGroundImageOpacity = opacity;
    if (MMRGBAProtocol* rgba = dynamic_cast<MMRGBAProtocol*>(m_backGroundImage)) rgba->setOpacity(opacity);
}

// ------------------------------------------------------------------ clipping

void Layout::setClippingEnabled(bool enabled)
{
    // Without this check, enabling twice would replace the retained stencil without releasing it,
    // and disabling twice would use a null one.
    if (enabled == m_clippingEnabled) return;
    m_clippingEnabled = enabled;
    // Scissor clipping needs only the flag; its rectangle is worked out while drawing.
    if (m_clippingType != kLayoutClippingStencil) return;
    if (enabled) {
        // Needs a current GL context, because it queries the bound frame buffer.
        glGetIntegerv(GL_STENCIL_BITS, &s_stencilBits);
        m_clippingStencil = MMDrawNode::create();
        // The stencil has to match the running state of the layout: onEnter will not come again
        // for a layout already on stage, so it is called here, and the disabling branch calls
        // onExit in the same way.
        if (m_bRunning) m_clippingStencil->onEnter();
        // create returns an autoreleased node and no parent holds it, so this reference keeps it
        // alive until clipping is switched off or the layout is destroyed.
        m_clippingStencil->retain();
        setStencilClippingSize(m_size);
    } else {
        if (m_bRunning) m_clippingStencil->onExit();
        m_clippingStencil->release();
        m_clippingStencil = nullptr;
    }
}

void Layout::setClippingType(LayoutClippingType type)
{
    if (type == m_clippingType) return;
    bool clippingEnabled = m_clippingEnabled;
    // Clipping is switched off under the old type and on again under the new one. If only the type
    // changed, going from stencil to scissor would keep the stencil node alive, and going the
    // other way would leave none to draw with.
    setClippingEnabled(false);
    m_clippingType = type;
    setClippingEnabled(clippingEnabled);
}

void Layout::setStencilClippingSize(const MMSize& size)
{
    // Does nothing unless stencil clipping is active, so onSizeChanged can call it for every size
    // change, including the first one during init.
    if (!m_clippingEnabled || m_clippingType != kLayoutClippingStencil || !m_clippingStencil) return;
    MMPoint rect[4];
    rect[0] = MMPointZero;
    rect[1] = MMPoint(size.width, 0);
    rect[2] = MMPoint(size.width, size.height);
    rect[3] = MMPoint(0, size.height);
    mmColor4F green = {0, 1, 0, 1};
    // Draw nodes collect shapes, so the old rectangle has to go first, or a shrunken layout would
    // still clip to its former, larger area.
    m_clippingStencil->clear();
    m_clippingStencil->drawPolygon(rect, 4, green, 0, green);
}

void Layout::visit()
{
    // The base drawing call is made directly rather than through Widget::visit, so the enabled
    // test is done here.
    if (!m_enabled || !m_bVisible) return;
    if (!m_clippingEnabled) {
        MMNodeRGBA::visit();
        return;
    }
    switch (m_clippingType) {
    case kLayoutClippingStencil: stencilClippingVisit(); break;
    case kLayoutClippingScissor: scissorClippingVisit(); break;
    default: MMNodeRGBA::visit(); break;
    }
}

void Layout::stencilClippingVisit()
{
    // Falls back to unclipped drawing when no stencil can be used: none was made, it is hidden, or
    // the frame buffer has no stencil bits or has not been asked for them yet.
    if (!m_clippingStencil || !m_clippingStencil->isVisible() || s_stencilBits < 1) {
        MMNodeRGBA::visit();
        return;
    }
    bool clipped = MMStencilClipping::visit(
        s_stencilBits, false,
        [this]() {
            // The stencil is not a child, so the layout's own transform is applied by hand to line
            // it up with the content. The matrix is restored before the content is drawn, because
            // MMNodeRGBA::visit applies that transform itself.
            kmGLPushMatrix();
            transform();
            m_clippingStencil->visit();
            kmGLPopMatrix();
        },
        [this]() { MMNodeRGBA::visit(); });
    // Every bit is held by an enclosing clipping: this one draws unclipped.
    if (!clipped) MMNodeRGBA::visit();
}

void Layout::scissorClippingVisit()
{
    // Must come first: getClippingRect also decides m_handleScissor, which the rest of this method
    // tests.
    MMRect clippingRect = getClippingRect();
    GLint outerBox[4] = {0, 0, 0, 0};
    if (m_handleScissor) {
        glEnable(GL_SCISSOR_TEST);
    } else {
        // An enclosing layout owns the test: its box is put back afterwards,
        // or the siblings drawn after this layout would be cut to it.
        glGetIntegerv(GL_SCISSOR_BOX, outerBox);
    }
    MMEGLView::sharedOpenGLView()->setScissorInPoints(clippingRect.origin.x, clippingRect.origin.y,
                                                      clippingRect.size.width, clippingRect.size.height);
    MMNodeRGBA::visit();
    if (m_handleScissor) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        // The saved box came from GL in window pixels, so it goes back through glScissor directly
        // and not through the helper that takes points.
        glScissor(outerBox[0], outerBox[1], outerBox[2], outerBox[3]);
    }
}

// Returns the visible rectangle in world space and, as a side effect, settles m_clippingParent and
// m_handleScissor. The result is a reference to a member that a later call may overwrite.
const MMRect& Layout::getClippingRect()
{
    // The rectangle is also computed again when the layout has moved on screen
    // (itself or through an ancestor) or its clipping parent's rectangle changed.
    MMAffineTransform t = nodeToWorldTransform();
    // Asking the parent first lets it refresh its own rectangle, so a change further up reaches
    // this layout through the chain of calls even when this layout has not moved.
    if (!m_clippingRectDirty && sameTransform(t, m_clipTransform)) {
        if (!m_clippingParent) return m_clippingRect;
        const MMRect& parentRect = m_clippingParent->getClippingRect();
        if (parentRect.equals(m_clipParentRect)) return m_clippingRect;
    }
    // Assumes this layout owns the scissor test until the walk below finds an ancestor that clips
    // by scissor.
    m_handleScissor = true;
    MMPoint worldPos = convertToWorldSpace(MMPointZero);
    // Takes the scale from the world transform: an unrotated layout 100 wide under a total scale
    // of 2 gets a scissor width of 200.
    float scissorWidth = m_size.width * t.a;
    float scissorHeight = m_size.height * t.d;
    m_clippingParent = nullptr;
    MMNode* node = this;
    // The nearest clipping layout of either type becomes the clipping parent, but the walk goes on
    // past stencil clippers, because a scissor layout further up would already have the test
    // switched on. The walk ends at the first ancestor that is not a layout.
    while ((node = node->getParent()) != nullptr) {
        Layout* parent = dynamic_cast<Layout*>(node);
        if (!parent) break;
        if (!parent->isClippingEnabled()) continue;
        if (!m_clippingParent) m_clippingParent = parent;
        if (parent->m_clippingType == kLayoutClippingScissor) {
            m_handleScissor = false;
            break;
        }
    }
    // The node-space origin of a layout is its bottom-left corner, whatever
    // its anchor point.
    float x = worldPos.x;
    float y = worldPos.y;
    float width = scissorWidth;
    float height = scissorHeight;
    if (m_clippingParent) {
        const MMRect& parentRect = m_clippingParent->getClippingRect();
        m_clipParentRect = parentRect;
        // Cuts the rectangle to the parent's on all four sides. With a parent from x 100 to 300
        // and a layout at x 80 that is 150 wide, leftOffset is -20, so x becomes 100 and width
        // 130. A layout at x 250 that is 100 wide sticks out by 50 on the right and keeps a width
        // of 50.
        float leftOffset = worldPos.x - parentRect.origin.x;
        if (leftOffset < 0.0f) {
            x = parentRect.origin.x;
            width += leftOffset;
        }
        float rightOffset = (worldPos.x + scissorWidth) - (parentRect.origin.x + parentRect.size.width);
        if (rightOffset > 0.0f) width -= rightOffset;
        float topOffset = (worldPos.y + scissorHeight) - (parentRect.origin.y + parentRect.size.height);
        if (topOffset > 0.0f) height -= topOffset;
        float bottomOffset = worldPos.y - parentRect.origin.y;
        if (bottomOffset < 0.0f) {
            y = parentRect.origin.y;
            height += bottomOffset;
        }
        // A layout wholly outside its parent would end up with a negative size, which glScissor
        // rejects; zero shows nothing instead.
        if (width < 0.0f) width = 0.0f;
        if (height < 0.0f) height = 0.0f;
    }
    m_clippingRect = MMRect(x, y, width, height);
    // The transform is stored with the rectangle so that the next call can tell whether the layout
    // has moved.
    m_clipTransform = t;
    m_clippingRectDirty = false;
    return m_clippingRect;
}

// ------------------------------------------------------------------ placement

void Layout::setLayoutType(LayoutType type)
{
    // Children added under another scheme may lack the parameter the new one reads, so each is
    // supplied before the next placement. Switching to absolute leaves every child where the last
    // placement put it.
    m_layoutType = type;
    MMObject* object = nullptr;
    MMARRAY_FOREACH(m_widgetChildren, object) { supplyTheLayoutParameterLackToChild(static_cast<Widget*>(object)); }
    m_doLayoutDirty = true;
}

void Layout::doLayout()
{
    // Costs almost nothing when no change is pending, so it can run on every sort.
    if (!m_doLayoutDirty) return;
    switch (m_layoutType) {
    case kLayoutLinearVertical: doLinearVertical(); break;
    case kLayoutLinearHorizontal: doLinearHorizontal(); break;
    case kLayoutRelative: doRelative(); break;
    default: break;
    }
    m_doLayoutDirty = false;
}

// Stacks children downwards from the top edge; topBoundary is the height at which the next child
// may start. In a layout 100 high, a child 40 high with anchor y 0.5, top margin 5 and bottom
// margin 10 lands at y 100 - 20 - 5 = 75. Its bottom edge is at 55, so the next child starts from
// 45.
void Layout::doLinearVertical()
{
    const MMSize& layoutSize = m_size;
    float topBoundary = layoutSize.height;
    MMObject* object = nullptr;
    MMARRAY_FOREACH(m_widgetChildren, object)
    {
        Widget* child = static_cast<Widget*>(object);
        LinearLayoutParameter* parameter =
            dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter(kLayoutParameterLinear));
        // A child without a linear parameter keeps its position and takes up no room in the stack.
        if (!parameter) continue;
        MMPoint ap = child->getAnchorPoint();
        MMSize cs = child->getSize();
        float finalPosX = ap.x * cs.width;
        float finalPosY = topBoundary - ((1.0f - ap.y) * cs.height);
        switch (parameter->getGravity()) {
        case kLinearGravityRight: finalPosX = layoutSize.width - ((1.0f - ap.x) * cs.width); break;
        // Centres the child whatever its anchor. In a layout 200 wide, a child 40 wide is set to x
        // 80 with anchor 0 and x 120 with anchor 1, and covers 80 to 120 both times.
        case kLinearGravityCenterHorizontal: finalPosX = layoutSize.width / 2.0f - cs.width * (0.5f - ap.x); break;
        default: break;
        }
        const Margin& margin = parameter->getMargin();
        finalPosX += margin.left;
        finalPosY -= margin.top;
        child->setPosition(MMPoint(finalPosX, finalPosY));
        // Read back after setPosition, so that the boundary already includes the top margin.
        topBoundary = child->getBottomInParent() - margin.bottom;
    }
}

// The sideways counterpart of doLinearVertical: children run from the left edge and hang from the
// top unless their gravity says otherwise. A first child 50 wide with anchor x 0.5, left margin 10
// and right margin 5 lands at x 35. Its right edge is at 60, so the next child starts from 65.
void Layout::doLinearHorizontal()
{
    const MMSize& layoutSize = m_size;
    float leftBoundary = 0.0f;
    MMObject* object = nullptr;
    MMARRAY_FOREACH(m_widgetChildren, object)
    {
        Widget* child = static_cast<Widget*>(object);
        LinearLayoutParameter* parameter =
            dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter(kLayoutParameterLinear));
        if (!parameter) continue;
        MMPoint ap = child->getAnchorPoint();
        MMSize cs = child->getSize();
        float finalPosX = leftBoundary + (ap.x * cs.width);
        float finalPosY = layoutSize.height - (1.0f - ap.y) * cs.height;
        switch (parameter->getGravity()) {
        case kLinearGravityBottom: finalPosY = ap.y * cs.height; break;
        case kLinearGravityCenterVertical: finalPosY = layoutSize.height / 2.0f - cs.height * (0.5f - ap.y); break;
        default: break;
        }
        const Margin& margin = parameter->getMargin();
        finalPosX += margin.left;
        finalPosY -= margin.top;
        child->setPosition(MMPoint(finalPosX, finalPosY));
        leftBoundary = child->getRightInParent() + margin.right;
    }
}

namespace {

// The child's own margin, by alignment; the sibling's margin plays no part.
MMPoint applyRelativeMargin(RelativeAlign align, const Margin& mg, float x, float y)
{
    // Margins push the child inwards from the edges it is aligned to, and centred axes take none.
    // For kRelativeAlignBelowLeft with left margin 5 and top margin 8, the point (50, 40) becomes
    // (55, 32).
    switch (align) {
    case kRelativeAlignNone:
    case kRelativeAlignParentTopLeft:
    case kRelativeAlignRightOfTop:
    case kRelativeAlignBelowLeft:
        x += mg.left;
        y -= mg.top;
        break;
    case kRelativeAlignParentTopCenterHorizontal:
    case kRelativeAlignBelowCenter: y -= mg.top; break;
    case kRelativeAlignParentTopRight:
    case kRelativeAlignLeftOfTop:
    case kRelativeAlignBelowRight:
        x -= mg.right;
        y -= mg.top;
        break;
    case kRelativeAlignParentLeftCenterVertical:
    case kRelativeAlignRightOfCenter: x += mg.left; break;
    case kRelativeAlignParentCenter: break;
    case kRelativeAlignParentRightCenterVertical:
    case kRelativeAlignLeftOfCenter: x -= mg.right; break;
    case kRelativeAlignParentLeftBottom:
    case kRelativeAlignAboveLeft:
    case kRelativeAlignRightOfBottom:
        x += mg.left;
        y += mg.bottom;
        break;
    case kRelativeAlignParentBottomCenterHorizontal:
    case kRelativeAlignAboveCenter: y += mg.bottom; break;
    case kRelativeAlignParentRightBottom:
    case kRelativeAlignAboveRight:
    case kRelativeAlignLeftOfBottom:
        x -= mg.right;
        y += mg.bottom;
        break;
    default: break;
    }
    return MMPoint(x, y);
}

} // namespace

// Places children in passes, because one may be aligned to a sibling that comes later in the
// array. If A sits below B and B follows A, the first pass skips A and places B, and the second
// places A. Each pass either places at least one child or ends in the cycle fallback, so the loop
// finishes.
void Layout::doRelative()
{
    unsigned int unlayoutChildCount = 0;
    MMObject* object = nullptr;
    MMARRAY_FOREACH(m_widgetChildren, object)
    {
        RelativeLayoutParameter* parameter = dynamic_cast<RelativeLayoutParameter*>(
            static_cast<Widget*>(object)->getLayoutParameter(kLayoutParameterRelative));
        if (!parameter) continue;
        // The placed marks live in the parameters and survive from the previous layout, so all are
        // cleared before any child is looked at.
        parameter->setPlaced(false);
        ++unlayoutChildCount;
    }
    const MMSize& layoutSize = m_size;
    while (unlayoutChildCount > 0) {
        unsigned int placedThisPass = 0;
        MMARRAY_FOREACH(m_widgetChildren, object)
        {
            Widget* child = static_cast<Widget*>(object);
            RelativeLayoutParameter* parameter =
                dynamic_cast<RelativeLayoutParameter*>(child->getLayoutParameter(kLayoutParameterRelative));
            if (!parameter || parameter->isPlaced()) continue;
            MMPoint ap = child->getAnchorPoint();
            MMSize cs = child->getSize();
            RelativeAlign align = parameter->getAlign();
            const char* relativeName = parameter->getRelativeToWidgetName();
            Widget* relativeWidget = nullptr;
            RelativeLayoutParameter* relativeWidgetParameter = nullptr;
            float finalPosX = 0.0f;
            float finalPosY = 0.0f;
            if (relativeName && relativeName[0] != '\0') {
                relativeWidget = UIHelper::seekWidgetByRelativeName(this, relativeName);
                if (relativeWidget) {
                    relativeWidgetParameter = dynamic_cast<RelativeLayoutParameter*>(
                        relativeWidget->getLayoutParameter(kLayoutParameterRelative));
                }
            }
            // The range test relies on the enum keeping all sibling alignments together between
            // these two values; a new one has to be inserted inside that range.
            bool againstSibling = align >= kRelativeAlignAboveLeft && align <= kRelativeAlignBelowRight;
            // Waits for a later pass only when the sibling will itself be placed here. A sibling
            // without a relative parameter is used at its current position, and a name that
            // matches nothing leaves the child at its margins from the origin.
            if (againstSibling && relativeWidgetParameter && !relativeWidgetParameter->isPlaced()) continue;
            float W = layoutSize.width;
            float H = layoutSize.height;
            switch (align) {
            case kRelativeAlignNone:
            case kRelativeAlignParentTopLeft:
                // In all these formulas ap * size is the distance from the child's left or bottom
                // edge to its anchor, and (1 - ap) * size the distance to its right or top edge.
                // They turn the wanted edge into an anchor position.
                finalPosX = ap.x * cs.width;
                finalPosY = H - ((1.0f - ap.y) * cs.height);
                break;
            case kRelativeAlignParentTopCenterHorizontal:
                finalPosX = W * 0.5f - cs.width * (0.5f - ap.x);
                finalPosY = H - ((1.0f - ap.y) * cs.height);
                break;
            case kRelativeAlignParentTopRight:
                finalPosX = W - ((1.0f - ap.x) * cs.width);
                finalPosY = H - ((1.0f - ap.y) * cs.height);
                break;
            case kRelativeAlignParentLeftCenterVertical:
                finalPosX = ap.x * cs.width;
                finalPosY = H * 0.5f - cs.height * (0.5f - ap.y);
                break;
            case kRelativeAlignParentCenter:
                finalPosX = W * 0.5f - cs.width * (0.5f - ap.x);
                finalPosY = H * 0.5f - cs.height * (0.5f - ap.y);
                break;
            case kRelativeAlignParentRightCenterVertical:
                finalPosX = W - ((1.0f - ap.x) * cs.width);
                finalPosY = H * 0.5f - cs.height * (0.5f - ap.y);
                break;
            case kRelativeAlignParentLeftBottom:
                finalPosX = ap.x * cs.width;
                finalPosY = ap.y * cs.height;
                break;
            case kRelativeAlignParentBottomCenterHorizontal:
                finalPosX = W * 0.5f - cs.width * (0.5f - ap.x);
                finalPosY = ap.y * cs.height;
                break;
            case kRelativeAlignParentRightBottom:
                finalPosX = W - ((1.0f - ap.x) * cs.width);
                finalPosY = ap.y * cs.height;
                break;
            default: break;
            }
            // The sibling's edges are final at this point, so they can be measured directly in the
            // layout's space.
            if (againstSibling && relativeWidget) {
                float L = relativeWidget->getLeftInParent();
                float R = relativeWidget->getRightInParent();
                float T = relativeWidget->getTopInParent();
                float B = relativeWidget->getBottomInParent();
                MMSize rs = relativeWidget->getSize();
                switch (align) {
                case kRelativeAlignAboveLeft:
                    // Left edges line up and the child stands on the sibling's top. With T at 50
                    // and a child 20 high with anchor y 0.5, y is 60 and the child covers 50 to
                    // 70.
                    finalPosX = L + ap.x * cs.width;
                    finalPosY = T + ap.y * cs.height;
                    break;
                case kRelativeAlignAboveCenter:
                    // Lines up the two centres. A sibling with L at 100 and width 60 has its
                    // centre at 130, and a child 20 wide with anchor x 0.5 gets x 100 + 30 + 10 -
                    // 10 = 130.
                    finalPosX = L + rs.width * 0.5f + ap.x * cs.width - cs.width * 0.5f;
                    finalPosY = T + ap.y * cs.height;
                    break;
                case kRelativeAlignAboveRight:
                    finalPosX = R - (1.0f - ap.x) * cs.width;
                    finalPosY = T + ap.y * cs.height;
                    break;
                case kRelativeAlignLeftOfTop:
                    // The child's right edge touches the sibling's left. With L at 100, width 40
                    // and anchor x 0.25, x is 70 and the child covers 60 to 100.
                    finalPosX = L - (1.0f - ap.x) * cs.width;
                    finalPosY = T - (1.0f - ap.y) * cs.height;
                    break;
                case kRelativeAlignLeftOfCenter:
                    finalPosX = L - (1.0f - ap.x) * cs.width;
                    finalPosY = B + rs.height * 0.5f + ap.y * cs.height - cs.height * 0.5f;
                    break;
                case kRelativeAlignLeftOfBottom:
                    finalPosX = L - (1.0f - ap.x) * cs.width;
                    finalPosY = B + ap.y * cs.height;
                    break;
                case kRelativeAlignRightOfTop:
                    finalPosX = R + ap.x * cs.width;
                    finalPosY = T - (1.0f - ap.y) * cs.height;
                    break;
                case kRelativeAlignRightOfCenter:
                    finalPosX = R + ap.x * cs.width;
                    finalPosY = B + rs.height * 0.5f + ap.y * cs.height - cs.height * 0.5f;
                    break;
                case kRelativeAlignRightOfBottom:
                    finalPosX = R + ap.x * cs.width;
                    finalPosY = B + ap.y * cs.height;
                    break;
                case kRelativeAlignBelowLeft:
                    finalPosX = L + ap.x * cs.width;
                    finalPosY = B - (1.0f - ap.y) * cs.height;
                    break;
                case kRelativeAlignBelowCenter:
                    finalPosX = L + rs.width * 0.5f + ap.x * cs.width - cs.width * 0.5f;
                    finalPosY = B - (1.0f - ap.y) * cs.height;
                    break;
                case kRelativeAlignBelowRight:
                    finalPosX = R - (1.0f - ap.x) * cs.width;
                    finalPosY = B - (1.0f - ap.y) * cs.height;
                    break;
                default: break;
                }
            }
            child->setPosition(applyRelativeMargin(align, parameter->getMargin(), finalPosX, finalPosY));
            // Marked at once, so that children later in this same pass can already align to this
            // one.
            parameter->setPlaced(true);
            --unlayoutChildCount;
            ++placedThisPass;
        }
        // A pass that placed nothing cannot be followed by a better one, because nothing it waited
        // for has changed.
        if (placedThisPass == 0 && unlayoutChildCount > 0) {
            // Siblings naming each other in a cycle (or a child naming itself)
            // never become placeable: they stay at their margins.
            MMLog("Layout: %u relative children name each other in a cycle; placed at their margins",
                  unlayoutChildCount);
            MMARRAY_FOREACH(m_widgetChildren, object)
            {
                Widget* child = static_cast<Widget*>(object);
                RelativeLayoutParameter* parameter =
                    dynamic_cast<RelativeLayoutParameter*>(child->getLayoutParameter(kLayoutParameterRelative));
                if (!parameter || parameter->isPlaced()) continue;
                child->setPosition(applyRelativeMargin(parameter->getAlign(), parameter->getMargin(), 0.0f, 0.0f));
                parameter->setPlaced(true);
            }
            // Ends the outer loop; every remaining child was placed just above.
            unlayoutChildCount = 0;
        }
    }
}

// ------------------------------------------------------------------ cloning

Widget* Layout::createCloneInstance() { return Layout::create(); }

void Layout::copyClonedWidgetChildren(Widget* model) { Widget::copyClonedWidgetChildren(model); }

// Copies the layout's own settings through the setters, so the clone builds its own renderers and
// stencil instead of sharing the model's. A model that is not a layout is ignored.
void Layout::copySpecialProperties(Widget* widget)
{
    Layout* layout = dynamic_cast<Layout*>(widget);
    if (!layout) return;
    // Comes before the image so that the picture is loaded once the renderer is of the right kind.
    setBackGroundImageScale9Enabled(layout->m_backGroundScale9Enabled);
    setBackGroundImage(layout->m_backGroundImageFileName.c_str(), layout->m_bgImageTexType);
    setBackGroundImageCapInsets(layout->m_backGroundImageCapInsets);
    setBackGroundColorType(layout->m_colorType);
    setBackGroundColor(layout->m_cColor);
    setBackGroundColor(layout->m_gStartColor, layout->m_gEndColor);
    setBackGroundColorOpacity(layout->m_cOpacity);
    setBackGroundColorVector(layout->m_alongVector);
    setLayoutType(layout->getLayoutType());
    setClippingEnabled(layout->m_clippingEnabled);
    // Clipping may already be on under the clone's default type here. setClippingType switches it
    // off and on again, which drops the default stencil if the model uses scissor clipping.
    setClippingType(layout->m_clippingType);
}

} // namespace ui
} // namespace marmot
