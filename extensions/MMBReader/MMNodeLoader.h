/*
 * Splits the loading of a node into overridable steps: public calls that outside code makes, and
 * protected pairs in which a parsePropType method produces a typed value and the onHandlePropType
 * method with the same suffix receives it along with the property name. The reader and both nodes
 * are handed to the steps as arguments and not stored, so the only state declared here is the
 * custom property dictionary. Subclasses adapt loading by overriding single steps and inheriting
 * the rest.
 */
#pragma once
// Base of every node loader: creates the node of its class and reads the
// node's property list, one parse step and one handler per property type.
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "marmot/MMTypes.h"
#include "marmot/cocoa/MMGeometry.h"
#include "marmot/cocoa/MMObject.h"

#include <string>

namespace marmot {
// These types appear below only as pointers, so a declaration is enough. MMPoint, MMSize and the
// colour and blend structs are returned by value or kept in arrays and come from the includes.
class MMNode;
class MMDictionary;
class MMSpriteFrame;
class MMTexture2D;
class MMAnimation;

namespace extension {

class MMBReader;

// A member function selector and the object to call it on. The struct has no destructor and holds
// a raw pointer, so it does not keep mTarget alive, and a local instance has indeterminate fields
// until a parse step fills them.
struct BlockData {
    SEL_MenuHandler mSELMenuHandler;
    MMObject* mTarget;
};

// Not derived from BlockData, so the two cannot be passed for one another; mControlEvents travels
// with the selector to the control handler.
struct BlockCCControlData {
    SEL_CCControlHandler mSELCCControlHandler;
    MMObject* mTarget;
    int mControlEvents;
};

// An override replaces the inherited step completely. Whatever the base does for other property
// names is lost unless the override calls the base version for them.
class MMNodeLoader : public MMObject {
public:
    MMNodeLoader();
    // The override compiles only because the MMObject destructor is virtual, so deleting a loader
    // through a base pointer still runs this one.
    ~MMNodeLoader() override;

    // A copy would share the m_pCustomProperties pointer with its source, leaving two loaders tied
    // to one dictionary. Loaders are therefore handed around by pointer.
    MMNodeLoader(const MMNodeLoader&) = delete;
    MMNodeLoader& operator=(const MMNodeLoader&) = delete;

    // Static, so it is chosen by the class named in the call: a subclass without its own loader()
    // gets this one.
    static MMNodeLoader* loader();

    virtual MMNode* loadCCNode(MMNode* pParent, MMBReader* pReader);
    // Takes pNode as an argument, so the node has to exist before its properties are read.
    virtual void parseProperties(MMNode* pNode, MMNode* pParent, MMBReader* pReader);
    virtual MMDictionary* getCustomProperties();

protected:
    // An override may return any MMNode subclass; handlers still see a plain MMNode pointer and
    // must cast it to reach the subclass's own setters.
    virtual MMNode* createCCNode(MMNode* pParent, MMBReader* pReader);

    // The reader is shared and not const, so an override must leave it in the state the base
    // version would, or the next step starts from the wrong place.
    virtual MMPoint parsePropTypePosition(MMNode* pNode, MMNode* pParent, MMBReader* pReader, const char* pPropertyName);
    virtual MMPoint parsePropTypePoint(MMNode* pNode, MMNode* pParent, MMBReader* pReader);
    virtual MMPoint parsePropTypePointLock(MMNode* pNode, MMNode* pParent, MMBReader* pReader);
    virtual MMSize parsePropTypeSize(MMNode* pNode, MMNode* pParent, MMBReader* pReader);
    // Two floats, written into pOut.
    virtual void parsePropTypeScaleLock(MMNode* pNode, MMNode* pParent, MMBReader* pReader, const char* pPropertyName, float* pOut);
    virtual float parsePropTypeFloat(MMNode* pNode, MMNode* pParent, MMBReader* pReader);
    virtual float parsePropTypeDegrees(MMNode* pNode, MMNode* pParent, MMBReader* pReader, const char* pPropertyName);
    // Also yields a float, but has its own handler, so a subclass can treat it apart from
    // parsePropTypeFloat.
    virtual float parsePropTypeFloatScale(MMNode* pNode, MMNode* pParent, MMBReader* pReader);
    virtual int parsePropTypeInteger(MMNode* pNode, MMNode* pParent, MMBReader* pReader);
    virtual int parsePropTypeIntegerLabeled(MMNode* pNode, MMNode* pParent, MMBReader* pReader);
    // The caller supplies the array, which must be large enough and stay alive until the handler
    // has used it; a bare pointer carries no length to check.
    virtual void parsePropTypeFloatVar(MMNode* pNode, MMNode* pParent, MMBReader* pReader, float* pOut);
    virtual bool parsePropTypeCheck(MMNode* pNode, MMNode* pParent, MMBReader* pReader, const char* pPropertyName);
    virtual MMSpriteFrame* parsePropTypeSpriteFrame(MMNode* pNode, MMNode* pParent, MMBReader* pReader, const char* pPropertyName);
    virtual MMAnimation* parsePropTypeAnimation(MMNode* pNode, MMNode* pParent, MMBReader* pReader);
    virtual MMTexture2D* parsePropTypeTexture(MMNode* pNode, MMNode* pParent, MMBReader* pReader);
    // With 8-bit bytes the result covers 0 to 255; a larger value wraps, so 300 would become 44.
    virtual unsigned char parsePropTypeByte(MMNode* pNode, MMNode* pParent, MMBReader* pReader, const char* pPropertyName);
    virtual mmColor3B parsePropTypeColor3(MMNode* pNode, MMNode* pParent, MMBReader* pReader, const char* pPropertyName);
    // Colour then variance.
    virtual void parsePropTypeColor4FVar(MMNode* pNode, MMNode* pParent, MMBReader* pReader, mmColor4F* pOut);
    virtual void parsePropTypeFlip(MMNode* pNode, MMNode* pParent, MMBReader* pReader, bool* pOut);
    virtual mmBlendFunc parsePropTypeBlendFunc(MMNode* pNode, MMNode* pParent, MMBReader* pReader);
    // Returned by value while the handler takes a const char*, so the caller must hold the string
    // in a variable until the handler returns.
    virtual std::string parsePropTypeFntFile(MMNode* pNode, MMNode* pParent, MMBReader* pReader);
    virtual std::string parsePropTypeString(MMNode* pNode, MMNode* pParent, MMBReader* pReader);
    virtual std::string parsePropTypeText(MMNode* pNode, MMNode* pParent, MMBReader* pReader);
    virtual std::string parsePropTypeFontTTF(MMNode* pNode, MMNode* pParent, MMBReader* pReader);
    // False when there is no block; the block is then left null.
    virtual bool parsePropTypeBlock(MMNode* pNode, MMNode* pParent, MMBReader* pReader, BlockData* pOut);
    virtual bool parsePropTypeBlockCCControl(MMNode* pNode, MMNode* pParent, MMBReader* pReader, BlockCCControlData* pOut);
    virtual MMNode* parsePropTypeCCBFile(MMNode* pNode, MMNode* pParent, MMBReader* pReader);
    virtual void parsePropTypeFloatXY(MMNode* pNode, MMNode* pParent, MMBReader* pReader, float* pOut);

    // Handlers get the name as a C string: compare its characters, since == would compare
    // addresses.
    virtual void onHandlePropTypePosition(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const MMPoint& pPosition, MMBReader* pReader);
    virtual void onHandlePropTypePoint(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const MMPoint& pPoint, MMBReader* pReader);
    virtual void onHandlePropTypePointLock(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const MMPoint& pPointLock, MMBReader* pReader);
    virtual void onHandlePropTypeSize(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const MMSize& pSize, MMBReader* pReader);
    // pScaleLock[0] and pScaleLock[1] are the two floats from parsePropTypeScaleLock.
    virtual void onHandlePropTypeScaleLock(MMNode* pNode, MMNode* pParent, const char* pPropertyName, float* pScaleLock, MMBReader* pReader);
    virtual void onHandlePropTypeFloat(MMNode* pNode, MMNode* pParent, const char* pPropertyName, float pFloat, MMBReader* pReader);
    virtual void onHandlePropTypeDegrees(MMNode* pNode, MMNode* pParent, const char* pPropertyName, float pDegrees, MMBReader* pReader);
    virtual void onHandlePropTypeFloatScale(MMNode* pNode, MMNode* pParent, const char* pPropertyName, float pFloatScale, MMBReader* pReader);
    virtual void onHandlePropTypeInteger(MMNode* pNode, MMNode* pParent, const char* pPropertyName, int pInteger, MMBReader* pReader);
    virtual void onHandlePropTypeIntegerLabeled(MMNode* pNode, MMNode* pParent, const char* pPropertyName, int pIntegerLabeled, MMBReader* pReader);
    virtual void onHandlePropTypeFloatVar(MMNode* pNode, MMNode* pParent, const char* pPropertyName, float* pFloatVar, MMBReader* pReader);
    virtual void onHandlePropTypeFloatXY(MMNode* pNode, MMNode* pParent, const char* pPropertyName, float* pFloatXY, MMBReader* pReader);
    virtual void onHandlePropTypeCheck(MMNode* pNode, MMNode* pParent, const char* pPropertyName, bool pCheck, MMBReader* pReader);
    virtual void onHandlePropTypeSpriteFrame(MMNode* pNode, MMNode* pParent, const char* pPropertyName, MMSpriteFrame* pSpriteFrame, MMBReader* pReader);
    virtual void onHandlePropTypeAnimation(MMNode* pNode, MMNode* pParent, const char* pPropertyName, MMAnimation* pAnimation, MMBReader* pReader);
    virtual void onHandlePropTypeTexture(MMNode* pNode, MMNode* pParent, const char* pPropertyName, MMTexture2D* pTexture2D, MMBReader* pReader);
    virtual void onHandlePropTypeByte(MMNode* pNode, MMNode* pParent, const char* pPropertyName, unsigned char pByte, MMBReader* pReader);
    virtual void onHandlePropTypeColor3(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmColor3B pColor3B, MMBReader* pReader);
    // pColor4FVar[0] is the colour and pColor4FVar[1] the variance.
    virtual void onHandlePropTypeColor4FVar(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmColor4F* pColor4FVar, MMBReader* pReader);
    virtual void onHandlePropTypeFlip(MMNode* pNode, MMNode* pParent, const char* pPropertyName, bool* pFlip, MMBReader* pReader);
    virtual void onHandlePropTypeBlendFunc(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmBlendFunc pBlendFunc, MMBReader* pReader);
    // Copy the text if it must outlive the call.
    virtual void onHandlePropTypeFntFile(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const char* pFntFile, MMBReader* pReader);
    virtual void onHandlePropTypeString(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const char* pString, MMBReader* pReader);
    virtual void onHandlePropTypeText(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const char* pText, MMBReader* pReader);
    virtual void onHandlePropTypeFontTTF(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const char* pFontTTF, MMBReader* pReader);
    // pBlockData may be null (no block).
    virtual void onHandlePropTypeBlock(MMNode* pNode, MMNode* pParent, const char* pPropertyName, BlockData* pBlockData, MMBReader* pReader);
    virtual void onHandlePropTypeBlockCCControl(MMNode* pNode, MMNode* pParent, const char* pPropertyName, BlockCCControlData* pBlockCCControlData, MMBReader* pReader);
    // Here the property value is itself a node: pNode is being filled, pCCBFileNode is the value
    // for it.
    virtual void onHandlePropTypeCCBFile(MMNode* pNode, MMNode* pParent, const char* pPropertyName, MMNode* pCCBFileNode, MMBReader* pReader);
    // Has no parse partner, so it gets only the name and the reader. The spelling is part of the
    // interface: an override must match it exactly, and the override keyword makes the compiler
    // check that.
    virtual bool onHandlePropTypeUnkown(MMNode* pNode, MMNode* pParent, const char* pPropertyName, MMBReader* pReader);

    // Has no initialiser here, so the constructor must set it before anything reads it. It belongs
    // to the loader, not to a node, so one pointer serves all nodes the same loader handles.
    MMDictionary* m_pCustomProperties;
};

} // namespace extension
} // namespace marmot
