/*
 * Builds a node tree from the bytes of a layout file. After the header, the whole file and the
 * nested files it names are checked by a separate decode; then the string table, the sequences and
 * the nodes are read in file order through one cursor. A loader chosen by class name makes each
 * node, keyframes go to the animation manager, and named nodes are bound to the root or the owner.
 * Nested files get a reader of their own that shares the stack of open files and the collection of
 * animation managers. A failure makes the node reads return null up to the top.
 */
#include "extensions/MMBReader/MMBReader.h"

#include "extensions/MMBReader/MMBAnimationManager.h"
#include "extensions/MMBReader/MMBFile.h"
#include "extensions/MMBReader/MMBKeyframe.h"
#include "extensions/MMBReader/MMBLayoutDecoder.h"
#include "extensions/MMBReader/MMBLayoutDocument.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBPropertyType.h"
#include "extensions/MMBReader/MMBRelativePositioning.h"
#include "extensions/MMBReader/MMBSequence.h"
#include "extensions/MMBReader/MMBSequenceProperty.h"
#include "extensions/MMBReader/MMBValue.h"
#include "extensions/MMBReader/MMData.h"
#include "extensions/MMBReader/MMNodeLoader.h"
#include "extensions/MMBReader/MMNodeLoaderLibrary.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"
#include "extensions/MMBReader/mmColor3BWapper.h"
#include "marmot/MMDirector.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteBatchNode.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureAtlas.h"
#include "marmot/textures/MMTextureCache.h"

#include <algorithm>
#include <cstring>

namespace marmot {
namespace extension {

namespace {

// The caller owns the reference from new; the reader gives it back in its destructor.
MMArray* newArray()
{
    MMArray* a = new MMArray();
    a->init();
    return a;
}

MMArray* stringArray(const std::vector<std::string>& names)
{
    MMArray* ret = MMArray::create();
    for (const std::string& n : names) ret->addObject(MMString::create(n));
    return ret;
}

// Every class name of the document has a loader.
bool classesKnown(const MMBDocNode& node, MMNodeLoaderLibrary* library)
{
    if (!library->getCCNodeLoader(node.className.c_str())) {
        MMLog("no corresponding node loader for %s", node.className.c_str());
        return false;
    }
    for (const MMBDocNode& child : node.children) {
        if (!classesKnown(child, library)) return false;
    }
    return true;
}

// Why a batch node `parent` cannot take `child`, or "" when it can (as
// every other node can). A batch node (a bitmap-font label) draws its
// children in its one atlas: it takes sprites of its texture only, and so
// does every sprite under it. The file's classes were checked before
// anything was built; this is what only the built nodes tell: the root of a
// nested layout, and the textures.
std::string batchRefusal(MMNode* parent, MMNode* child, MMSpriteBatchNode* batch = nullptr)
{
    // Once a batch is found it is handed down, so deeper sprites are measured against that batch's
    // atlas and not against their direct parent.
    if (batch == nullptr) batch = dynamic_cast<MMSpriteBatchNode*>(parent);
    if (batch == nullptr) return std::string();
    auto* sprite = dynamic_cast<MMSprite*>(child);
    if (sprite == nullptr) return "a sprite batch (a bitmap-font label) holds only sprites";
    MMTexture2D* atlas = batch->getTextureAtlas() ? batch->getTextureAtlas()->getTexture() : nullptr;
    // Compares texture names rather than objects. When either side has no texture yet there is
    // nothing to compare and the sprite passes.
    if (sprite->getTexture() && atlas && sprite->getTexture()->getName() != atlas->getName())
        return "a sprite of another texture than its batch's (a bitmap-font label's font page)";
    MMObject* object = nullptr;
    // A child reaches this check with its own children already added, so the walk covers its whole
    // subtree before it joins the batch.
    MMARRAY_FOREACH(child->getChildren(), object)
    {
        const std::string below = batchRefusal(child, static_cast<MMNode*>(object), batch);
        if (!below.empty()) return below;
    }
    return std::string();
}

// The nested files a document names can be read too, and none includes
// itself: checked before anything is built, so that a bad nested file leaves
// nothing half bound.
bool nestedFilesReadable(const MMBDocNode& node, const std::string& rootPath, std::vector<std::string>& chain,
                         MMNodeLoaderLibrary* library)
{
    // True means that the property does not stop the layout from loading, which includes
    // properties of other types, empty values, refused names and missing files.
    auto check = [&](const MMBDocProperty& p) {
        if (p.type != kMMBPropTypeCCBFile || p.value.empty()) return true;
        MMFileUtils* fileUtils = MMFileUtils::sharedFileUtils();
        std::string named;
        // A refused name gives no node, as a missing file does; the read logs it.
        const std::string owner = chain.empty() ? std::string() : chain.back();
        if (fileUtils->writtenNameRefusal(rootPath, p.value[0].s, owner, named)) return true;
        // The last extension is replaced: "mmb/X.mmbi" stays as it is, while a source name
        // "mmb/X.mmb.json" would become "mmb/X.mmb.mmbi". Source names therefore have to be turned
        // into compiled names before they get into a file.
        const std::string file = MMBReader::deletePathExtension(named) + ".mmbi";
        const std::string path = fileUtils->fullPathForFilename(file.c_str(), true);
        // The chain holds full paths, so two spellings that lead to the same path count as the
        // same file.
        if (std::find(chain.begin(), chain.end(), path) != chain.end()) {
            MMLog("MMBReader: layout %s includes itself", file.c_str());
            return false;
        }
        // The chain includes the outermost file when that was opened by name, so 16 files may be
        // open at once and a 17th is refused.
        if (static_cast<int>(chain.size()) >= kMMBMaxFileDepth) {
            MMLog("MMBReader: layouts nested deeper than %d files at %s", kMMBMaxFileDepth, file.c_str());
            return false;
        }
        unsigned long size = 0;
        unsigned char* bytes = fileUtils->getFileData(path.c_str(), "rb", &size);
        if (!bytes) return true;  // a missing nested file just gives no node
        MMBDocument doc;
        std::string error;
        const bool decoded = MMBLayoutDecoder::decode(bytes, size, doc, error);
        delete[] bytes;
        if (!decoded) {
            MMLog("MMBReader: malformed layout %s: %s", file.c_str(), error.c_str());
            return false;
        }
        if (!classesKnown(doc.root, library)) return false;
        // The path is on the chain only while its own nested files are checked. A layout may thus
        // appear twice side by side, but not inside itself.
        chain.push_back(path);
        const bool ok = nestedFilesReadable(doc.root, rootPath, chain, library);
        chain.pop_back();
        return ok;
    };
    for (const MMBDocProperty& p : node.properties) {
        if (!check(p)) return false;
    }
    for (const MMBDocProperty& p : node.extraProperties) {
        if (!check(p)) return false;
    }
    for (const MMBDocNode& child : node.children) {
        if (!nestedFilesReadable(child, rootPath, chain, library)) return false;
    }
    return true;
}

} // namespace

// Only the loader library is retained here. The assigner, the resolver and the listener are stored
// without a retain, so the caller has to keep them alive as long as the reader.
MMBReader::MMBReader(MMNodeLoaderLibrary* pNodeLoaderLibrary, MMBMemberVariableAssigner* pMMBMemberVariableAssigner,
                     MMBSelectorResolver* pMMBSelectorResolver, MMNodeLoaderListener* pNodeLoaderListener)
    : m_pNodeLoaderLibrary(pNodeLoaderLibrary),
      m_pNodeLoaderListener(pNodeLoaderListener),
      m_pMMBMemberVariableAssigner(pMMBMemberVariableAssigner),
      m_pMMBSelectorResolver(pMMBSelectorResolver),
      m_openFiles(std::make_shared<std::vector<std::string>>())
{
    if (m_pNodeLoaderLibrary) m_pNodeLoaderLibrary->retain();
    init();
}

// Makes the reader of a nested file. It shares the parent's stack of open files, so both see the
// same chain, and starts with the sprite sheets the parent has loaded. Data, owner and file name
// are not taken over; readNestedFile sets them.
MMBReader::MMBReader(MMBReader* pParent)
    : m_loadedSpriteSheets(pParent->m_loadedSpriteSheets),
      m_pNodeLoaderLibrary(pParent->m_pNodeLoaderLibrary),
      m_pNodeLoaderListener(pParent->m_pNodeLoaderListener),
      m_pMMBMemberVariableAssigner(pParent->m_pMMBMemberVariableAssigner),
      m_pMMBSelectorResolver(pParent->m_pMMBSelectorResolver),
      m_rootPath(pParent->m_rootPath),
      m_openFiles(pParent->m_openFiles)
{
    if (m_pNodeLoaderLibrary) m_pNodeLoaderLibrary->retain();
    init();
}

// The three owner arrays need no null test, because init, which both constructors call, makes
// them.
MMBReader::~MMBReader()
{
    if (m_pOwner) m_pOwner->release();
    if (m_pData) m_pData->release();
    if (m_pNodeLoaderLibrary) m_pNodeLoaderLibrary->release();
    m_pOwnerOutletNodes->release();
    m_pOwnerCallbackNodes->release();
    m_pOwnerOwnerCallbackControlEvents->release();
    if (m_pAnimationManager) m_pAnimationManager->release();
}

bool MMBReader::init()
{
    m_pOwnerOutletNodes = newArray();
    m_pOwnerCallbackNodes = newArray();
    m_pOwnerOwnerCallbackControlEvents = newArray();
    MMBAnimationManager* manager = new MMBAnimationManager();
    // setAnimationManager retains the manager, so the reference from new can go to the autorelease
    // pool and the reader keeps exactly one.
    manager->autorelease();
    setAnimationManager(manager);
    if (MMDirector* director = MMDirector::sharedDirector()) {
        m_pAnimationManager->setRootContainerSize(director->getWinSize());
    }
    return true;
}

void MMBReader::setAnimationManager(MMBAnimationManager* pAnimationManager)
{
    // Retained before the old one is released, because both may be the same object and releasing
    // first could destroy it.
    if (pAnimationManager) pAnimationManager->retain();
    if (m_pAnimationManager) m_pAnimationManager->release();
    m_pAnimationManager = pAnimationManager;
}

void MMBReader::setData(MMData* pData)
{
    if (pData) pData->retain();
    if (m_pData) m_pData->release();
    m_pData = pData;
    // The cursor starts again at the first byte of the new data. With no data it gets a size of 0,
    // which readHeader turns down.
    m_cursor.reset(m_pData ? m_pData->getBytes() : nullptr, m_pData ? m_pData->getSize() : 0);
}

// --- primitives --------------------------------------------------------------

int MMBReader::readInt(bool pSigned)
{
    // These wrappers report no failure themselves; callers do a run of reads and then test
    // failed().
    return m_cursor.readInt(pSigned);
}

unsigned char MMBReader::readByte()
{
    return m_cursor.readByte();
}

bool MMBReader::readBool()
{
    return m_cursor.readBool();
}

float MMBReader::readFloat()
{
    return m_cursor.readFloat();
}

std::string MMBReader::readUTF8()
{
    return m_cursor.readUTF8();
}

// Reads a text by its index in the string table, so readStringCache must have run before. With a
// table of 3 texts the indices 0 to 2 are good, and 3 fails the read and gives an empty text.
std::string MMBReader::readCachedString()
{
    const unsigned int n = static_cast<unsigned int>(readInt(false));
    if (failed()) return std::string();
    if (n >= m_stringCache.size()) {
        fail("string index " + std::to_string(n) + " outside the table of " + std::to_string(m_stringCache.size()));
        return std::string();
    }
    return m_stringCache[n];
}

bool MMBReader::getBit()
{
    return m_cursor.getBit();
}

void MMBReader::alignBits()
{
    m_cursor.alignBits();
}

// --- reading -----------------------------------------------------------------

MMNode* MMBReader::readNodeGraphFromFile(const char* pMMBFileName)
{
    return readNodeGraphFromFile(pMMBFileName, nullptr);
}

MMNode* MMBReader::readNodeGraphFromFile(const char* pMMBFileName, MMObject* pOwner)
{
    MMDirector* director = MMDirector::sharedDirector();
    // Without a director the container size is 0 by 0.
    return readNodeGraphFromFile(pMMBFileName, pOwner, director ? director->getWinSize() : MMSize(0, 0));
}

MMNode* MMBReader::readNodeGraphFromFile(const char* pMMBFileName, MMObject* pOwner, const MMSize& parentSize)
{
    if (!pMMBFileName || !*pMMBFileName) return nullptr;
    std::string strMMBFileName(pMMBFileName);
    // The ending is added, not exchanged: "X" becomes "X.mmbi", and "X.mmb" would become
    // "X.mmb.mmbi".
    if (!endsWith(strMMBFileName, ".mmbi")) strMMBFileName += ".mmbi";

    MMFileUtils* fileUtils = MMFileUtils::sharedFileUtils();
    const std::string strPath = fileUtils->fullPathForFilename(strMMBFileName.c_str(), true);
    unsigned long size = 0;
    unsigned char* pBytes = fileUtils->getFileData(strPath.c_str(), "rb", &size);
    if (!pBytes) return nullptr;
    MMData* data = new MMData(pBytes, size);
    delete[] pBytes;

    // Pushed before the read so that a nested layout naming this file is recognised as a cycle,
    // and popped whether or not the read succeeds.
    m_openFiles->push_back(strPath);
    m_fileName = strMMBFileName;
    MMNode* ret = readNodeGraphFromData(data, pOwner, parentSize);
    m_openFiles->pop_back();
    // Ends this function's own reference; the reader still holds the one taken in setData.
    data->release();
    return ret;
}

MMNode* MMBReader::readNodeGraphFromData(MMData* pData, MMObject* pOwner, const MMSize& parentSize)
{
    setData(pData);
    // The new owner is retained before the old one is released, since a reader may be used again
    // with the same owner.
    if (pOwner) pOwner->retain();
    if (m_pOwner) m_pOwner->release();
    m_pOwner = pOwner;

    // Set before the read, because container sizes are asked from the manager while nodes are
    // being built.
    m_pAnimationManager->setRootContainerSize(parentSize);
    m_pAnimationManager->setOwner(pOwner);

    // Collects one manager per layout, nested ones included, keyed by the address of the layout's
    // root node.
    MMDictionary* animationManagers = MMDictionary::create();
    MMNode* pNodeGraph = readFileWithCleanUp(true, animationManagers);

    // The id -1 means that no sequence plays by itself. A JS-controlled layout is not started
    // here.
    if (pNodeGraph && m_pAnimationManager->getAutoPlaySequenceId() != -1 && !m_bJSControlled) {
        m_pAnimationManager->runAnimationsForSequenceIdTweenDuration(m_pAnimationManager->getAutoPlaySequenceId(), 0);
    }
    if (pNodeGraph) {
        // Each document's root carries its timeline.
        MMDictElement* pElement = nullptr;
        MMDICT_FOREACH(animationManagers, pElement)
        {
            // The key is the root node's address, turned back into a pointer. This has to follow
            // readFileWithCleanUp, whose clean-up sets the user object of each node in the tree to
            // null and would wipe the managers.
            MMNode* node = reinterpret_cast<MMNode*>(pElement->getIntKey());
            node->setUserObject(pElement->getObject());
        }
    }
    return pNodeGraph;
}

bool MMBReader::validate()
{
    MMBDocument doc;
    std::string error;
    // Decodes from the first byte independently of m_cursor. The cursor therefore stays just
    // behind the header, where readStringCache goes on.
    if (!MMBLayoutDecoder::decode(m_pData ? m_pData->getBytes() : nullptr, m_pData ? m_pData->getSize() : 0, doc, error)) {
        MMLog("MMBReader: malformed layout %s: %s", m_fileName.c_str(), error.c_str());
        return false;
    }
    if (!classesKnown(doc.root, m_pNodeLoaderLibrary)) return false;
    // Covers the nodes written in this file. What depends on built nodes, such as textures and
    // nested roots, is left to batchRefusal.
    const std::string unholdable = mmbUnholdableNode(doc.root);
    if (!unholdable.empty()) {
        MMLog("MMBReader: malformed layout %s: %s", m_fileName.c_str(), unholdable.c_str());
        return false;
    }
    // A copy, so that the pushes and pops of the check leave the shared stack of open files alone.
    std::vector<std::string> chain = *m_openFiles;
    return nestedFilesReadable(doc.root, m_rootPath, chain, m_pNodeLoaderLibrary);
}

// Reads one layout in file order and enters its manager in the given collection. The outermost
// call cleans up the finished tree; nested reads pass false, because their nodes end up in that
// tree and are cleaned with it.
MMNode* MMBReader::readFileWithCleanUp(bool bCleanUp, MMDictionary* am)
{
    if (!readHeader()) {
        if (!m_cursor.error().empty()) MMLog("MMBReader: malformed layout %s: %s", m_fileName.c_str(), m_cursor.error().c_str());
        return nullptr;
    }
    // The whole file is checked before anything is built from it, so a bad
    // file leaves no half-bound owner behind.
    if (!validate()) return nullptr;
    // The string table must come first, since sequence names, callback names and sound files are
    // indices into it.
    if (!readStringCache() || !readSequences()) return nullptr;
    setAnimationManagers(am);

    // Error messages use this path to name a node, as in "root/0/2".
    m_nodePath = "root";
    MMNode* pNode = readNodeGraph(nullptr, 0);
    if (failed() || !pNode) {
        MMLog("MMBReader: can't read layout %s: %s", m_fileName.c_str(), m_cursor.error().c_str());
        return nullptr;
    }
    // For a nested file this is the parent's collection, so the outermost read finds the managers
    // of all layouts in one place.
    m_pAnimationManagers->setObject(m_pAnimationManager, reinterpret_cast<intptr_t>(pNode));
    if (bCleanUp) cleanUpNodeGraph(pNode);
    return pNode;
}

// Clears user objects depth first. getChildren may give null, which ends the branch.
void MMBReader::cleanUpNodeGraph(MMNode* pNode)
{
    pNode->setUserObject(nullptr);
    MMArray* children = pNode->getChildren();
    if (!children) return;
    for (unsigned int i = 0; i < children->count(); ++i) {
        cleanUpNodeGraph(static_cast<MMNode*>(children->objectAtIndex(i)));
    }
}

bool MMBReader::readHeader()
{
    // The four magic bytes are the least a file can have; testing the size first lets a short or
    // missing file fail with a clear reason.
    if (!m_pData || m_cursor.size() < 4) {
        m_cursor.fail("too short for a layout file");
        return false;
    }
    unsigned char magic[4];
    for (unsigned char& c : magic) c = readByte();
    if (std::memcmp(magic, "ibmm", 4) != 0) {
        m_cursor.fail("not a layout file (no \"ibmm\" header)");
        return false;
    }
    m_nVersion = readInt(false);
    if (failed()) return false;
    if (m_nVersion > kMMBVersion) {
        MMLog("WARNING! Incompatible mmbi file version (file: %d reader: %d)", m_nVersion, kMMBVersion);
        // Logged already; the empty reason keeps it from being logged twice.
        return false;
    }
    // This flag changes the format as well as the binding: with it, each node record has a
    // controller name after its class name.
    m_bJSControlled = readBool();
    m_pAnimationManager->setJSControlled(m_bJSControlled);
    return !failed();
}

// Fills the table in file order, so that a text's position is the index used for it elsewhere. The
// count is checked before memory is reserved for it.
bool MMBReader::readStringCache()
{
    const unsigned int numStrings = static_cast<unsigned int>(readInt(false));
    if (!m_cursor.checkCount(numStrings, "string")) return false;
    m_stringCache.clear();
    m_stringCache.reserve(numStrings);
    for (unsigned int i = 0; i < numStrings && !failed(); ++i) m_stringCache.push_back(readUTF8());
    return !failed();
}

bool MMBReader::readSequences()
{
    MMArray* sequences = m_pAnimationManager->getSequences();
    const unsigned int numSeqs = static_cast<unsigned int>(readInt(false));
    if (!m_cursor.checkCount(numSeqs, "sequence")) return false;
    for (unsigned int i = 0; i < numSeqs; ++i) {
        MMBSequence* seq = new MMBSequence();
        seq->autorelease();
        seq->setDuration(readFloat());
        seq->setName(readCachedString().c_str());
        seq->setSequenceId(readInt(false));
        seq->setChainedSequenceId(readInt(true));
        // Version 5 added these two channels. Reading them from an older file would take the bytes
        // of the next sequence for keyframe counts.
        if (m_nVersion > 4) {
            if (!readCallbackKeyframesForSeq(seq)) return false;
            if (!readSoundKeyframesForSeq(seq)) return false;
        }
        // Tested before the sequence is added, so the manager never gets a half-read one.
        if (failed()) return false;
        sequences->addObject(seq);
    }
    // Signed, like the chained id above, since -1 means none.
    m_pAnimationManager->setAutoPlaySequenceId(readInt(true));
    return !failed();
}

bool MMBReader::readCallbackKeyframesForSeq(MMBSequence* seq)
{
    const unsigned int numKeyframes = static_cast<unsigned int>(readInt(false));
    if (!m_cursor.checkCount(numKeyframes, "callback keyframe")) return false;
    // Without keyframes no channel is set on the sequence.
    if (numKeyframes == 0) return true;
    MMBSequenceProperty* channel = new MMBSequenceProperty();
    channel->autorelease();
    for (unsigned int i = 0; i < numKeyframes && !failed(); ++i) {
        const float time = readFloat();
        const std::string callbackName = readCachedString();
        const int callbackType = readInt(false);

        // A callback's value is a list of two texts, name and type: "onHit" with type 2 gives
        // "onHit" and "2". In a JS-controlled layout the manager also gets the joined form
        // "2:onHit".
        MMArray* value = MMArray::create();
        value->addObject(MMString::create(callbackName));
        value->addObject(MMString::createWithFormat("%d", callbackType));

        MMBKeyframe* keyframe = new MMBKeyframe();
        keyframe->autorelease();
        keyframe->setTime(time);
        keyframe->setValue(value);
        if (m_bJSControlled) {
            m_pAnimationManager->getKeyframeCallbacks()->addObject(
                MMString::createWithFormat("%d:%s", callbackType, callbackName.c_str()));
        }
        channel->getKeyframes()->addObject(keyframe);
    }
    seq->setCallbackChannel(channel);
    return !failed();
}

bool MMBReader::readSoundKeyframesForSeq(MMBSequence* seq)
{
    const unsigned int numKeyframes = static_cast<unsigned int>(readInt(false));
    if (!m_cursor.checkCount(numKeyframes, "sound keyframe")) return false;
    if (numKeyframes == 0) return true;
    MMBSequenceProperty* channel = new MMBSequenceProperty();
    channel->autorelease();
    for (unsigned int i = 0; i < numKeyframes && !failed(); ++i) {
        const float time = readFloat();
        const std::string written = readCachedString();
        const float pitch = readFloat();
        const float pan = readFloat();
        const float gain = readFloat();
        std::string soundFile;
        // The five fields of the keyframe are read by now, so a refused file name skips just this
        // keyframe and the cursor already stands at the next one.
        if (failed() || !resolveFileName("", written, "sound", soundFile)) continue;

        MMArray* value = MMArray::create();
        value->addObject(MMString::create(soundFile));
        // The numbers are stored as text in a fixed order after the file name: pitch, pan, gain. A
        // pitch of 1 becomes "1.000000".
        value->addObject(MMString::createWithFormat("%f", pitch));
        value->addObject(MMString::createWithFormat("%f", pan));
        value->addObject(MMString::createWithFormat("%f", gain));

        MMBKeyframe* keyframe = new MMBKeyframe();
        keyframe->autorelease();
        keyframe->setTime(time);
        keyframe->setValue(value);
        channel->getKeyframes()->addObject(keyframe);
    }
    seq->setSoundChannel(channel);
    return !failed();
}

// Reads time, easing and value, where the fields of the value depend on the property type and must
// match mmbKeyframeFieldLayout. The keyframe is returned even after a failed read, so callers have
// to test failed().
MMBKeyframe* MMBReader::readKeyframe(int type)
{
    MMBKeyframe* keyframe = new MMBKeyframe();
    keyframe->autorelease();
    keyframe->setTime(readFloat());
    const int easingType = readInt(false);
    float easingOpt = 0;
    // An option follows for easing types 2 to 7 only. Type 1 has no such bytes, and its option
    // stays 0.
    if (mmbEasingHasOption(static_cast<unsigned int>(easingType))) easingOpt = readFloat();
    keyframe->setEasingType(easingType);
    keyframe->setEasingOpt(easingOpt);

    MMObject* value = nullptr;
    switch (type) {
    case kMMBPropTypeCheck:
        value = MMBValue::create(readBool());
        break;
    case kMMBPropTypeByte:
        value = MMBValue::create(readByte());
        break;
    case kMMBPropTypeColor3: {
        mmColor3B c;
        c.r = readByte();
        c.g = readByte();
        c.b = readByte();
        value = mmColor3BWapper::create(c);
        break;
    }
    case kMMBPropTypeDegrees:
        value = MMBValue::create(readFloat());
        break;
    case kMMBPropTypeScaleLock:
    case kMMBPropTypePosition:
    case kMMBPropTypeFloatXY: {
        // Read into locals first because C++ does not fix the order in which arguments are
        // evaluated; two reads inside the call could swap the values. The colour bytes above are
        // read one by one in the same way.
        const float a = readFloat();
        const float b = readFloat();
        value = MMArray::create(MMBValue::create(a), MMBValue::create(b), nullptr);
        break;
    }
    case kMMBPropTypeSpriteFrame: {
        const std::string spriteSheet = readCachedString();
        const std::string spriteFile = readCachedString();
        if (!failed()) value = spriteFrameNamed(spriteSheet, spriteFile);
        break;
    }
    // These types have an empty keyframe layout, so no bytes may be read for them.
    default:
        break;
    }
    // A sprite frame that was not found leaves the keyframe without a value, which is not an error
    // of the file.
    if (value && !failed()) keyframe->setValue(value);
    return keyframe;
}

MMNode* MMBReader::readNodeGraph(MMNode* pParent)
{
    return readNodeGraph(pParent, 0);
}

// Reads one node record and then its children: class and member name, keyframes, properties, child
// count, child records. The order is that of the file and no step can be moved. Null means failure
// and makes each caller up to the root give up as well.
MMNode* MMBReader::readNodeGraph(MMNode* pParent, int depth)
{
    if (depth >= kMMBMaxNodeDepth) {
        fail("nodes nested deeper than " + std::to_string(kMMBMaxNodeDepth));
        return nullptr;
    }
    const std::string className = readCachedString();
    std::string jsControlledName;
    if (m_bJSControlled) jsControlledName = readCachedString();
    const int memberVarAssignmentType = readInt(false);
    std::string memberVarAssignmentName;
    // The name is in the file only when the type is not 0.
    if (memberVarAssignmentType != 0) memberVarAssignmentName = readCachedString();
    if (failed()) return nullptr;

    MMNodeLoader* ccNodeLoader = m_pNodeLoaderLibrary->getCCNodeLoader(className.c_str());
    if (!ccNodeLoader) {
        MMLog("no corresponding node loader for %s", className.c_str());
        fail("no loader for class " + className);
        return nullptr;
    }

    MMNode* node = ccNodeLoader->loadCCNode(pParent, this);
    if (!node) {
        fail("the loader of " + className + " made no node");
        return nullptr;
    }

    // The first node made is the root. It is set before anything is bound, because member type 1
    // binds to the root.
    if (!m_pAnimationManager->getRootNode()) m_pAnimationManager->setRootNode(node);
    if (m_bJSControlled && node == m_pAnimationManager->getRootNode()) {
        m_pAnimationManager->setDocumentControllerName(jsControlledName);
    }

    // Timeline keyframes of this node.
    MMDictionary* seqs = MMDictionary::create();
    // Gathers the names of this node's animated properties in a member, so that they are at hand
    // while parseProperties runs. It is dropped before the children are read, as each child fills
    // its own set.
    m_pAnimatedProps.reset(new std::set<std::string>());
    const unsigned int numSequence = static_cast<unsigned int>(readInt(false));
    if (!m_cursor.checkCount(numSequence, "animated sequence")) return nullptr;
    for (unsigned int i = 0; i < numSequence && !failed(); ++i) {
        const int seqId = readInt(false);
        MMDictionary* seqNodeProps = MMDictionary::create();
        const unsigned int numProps = static_cast<unsigned int>(readInt(false));
        if (!m_cursor.checkCount(numProps, "animated property")) return nullptr;
        for (unsigned int j = 0; j < numProps && !failed(); ++j) {
            MMBSequenceProperty* seqProp = new MMBSequenceProperty();
            seqProp->autorelease();
            seqProp->setName(readCachedString().c_str());
            seqProp->setType(readInt(false));
            m_pAnimatedProps->insert(seqProp->getName());
            const unsigned int numKeyframes = static_cast<unsigned int>(readInt(false));
            if (!m_cursor.checkCount(numKeyframes, "keyframe")) return nullptr;
            for (unsigned int k = 0; k < numKeyframes && !failed(); ++k) {
                seqProp->getKeyframes()->addObject(readKeyframe(seqProp->getType()));
            }
            // Two levels of keys, the sequence id outside and the property name inside;
            // positionKeyframesInRange relies on this shape.
            seqNodeProps->setObject(seqProp, seqProp->getName());
        }
        seqs->setObject(seqNodeProps, seqId);
    }
    if (failed()) return nullptr;
    // Nodes without keyframes are not registered with the manager.
    if (seqs->count() > 0) m_pAnimationManager->addNode(node, seqs);

    ccNodeLoader->parseProperties(node, pParent, this);
    if (failed()) return nullptr;
    // Comes after parseProperties because it looks up the node's base position, and with it the
    // unit.
    if (!positionKeyframesInRange(node, pParent, seqs)) return nullptr;

    // A nested-file placeholder gives way to the nested root.
    bool isCCBFileNode = false;
    if (MMBFile* ccbFileNode = dynamic_cast<MMBFile*>(node)) {
        // A placeholder whose file was missing or refused has no nested node and stays in the tree
        // itself.
        if (MMNode* embeddedNode = ccbFileNode->getCCBFileNode()) {
            isCCBFileNode = true;
            // The placement written in this file wins over what the nested file gave its own root.
            embeddedNode->setPosition(ccbFileNode->getPosition());
            embeddedNode->setRotation(ccbFileNode->getRotation());
            embeddedNode->setScaleX(ccbFileNode->getScaleX());
            embeddedNode->setScaleY(ccbFileNode->getScaleY());
            embeddedNode->setTag(ccbFileNode->getTag());
            embeddedNode->setVisible(true);
            // The keyframes were registered for the placeholder above and have to follow to the
            // node that takes its place; the same holds for the root in the next line.
            m_pAnimationManager->moveAnimationsFromNode(ccbFileNode, embeddedNode);
            if (m_pAnimationManager->getRootNode() == ccbFileNode) m_pAnimationManager->setRootNode(embeddedNode);
            // Keeps the nested root alive when the placeholder lets go of it two lines below,
            // until it is added to a parent or handed to the caller.
            embeddedNode->retain();
            embeddedNode->autorelease();
            ccbFileNode->setCCBFileNode(nullptr);
            // From here on the nested root is the node: it gets the member binding, the custom
            // properties and any children this file gives the placeholder.
            node = embeddedNode;
        }
    }

    // Member binding.
    if (memberVarAssignmentType != 0) {
        // Type 1 binds to the document and type 2 to the owner. A JS-controlled layout just
        // records name and node for later, with types other than 1 going to the owner lists.
        // Otherwise the target is told now, before the node's children from this file are read;
        // other types, or a missing owner, bind nothing.
        if (m_bJSControlled) {
            if (memberVarAssignmentType == 1) {
                m_pAnimationManager->addDocumentOutletName(memberVarAssignmentName);
                m_pAnimationManager->addDocumentOutletNode(node);
            } else {
                addOwnerOutletName(memberVarAssignmentName);
                addOwnerOutletNode(node);
            }
        } else {
            MMObject* target = nullptr;
            if (memberVarAssignmentType == 1) {
                target = m_pAnimationManager->getRootNode();
            } else if (memberVarAssignmentType == 2) {
                target = m_pOwner;
            }
            if (target) {
                bool assigned = false;
                if (MMBMemberVariableAssigner* targetAsAssigner = dynamic_cast<MMBMemberVariableAssigner*>(target)) {
                    assigned = targetAsAssigner->onAssignCCBMemberVariable(target, memberVarAssignmentName.c_str(), node);
                }
                // The target itself is asked first, and the reader's assigner gets its turn only
                // when the target did not take the node.
                if (!assigned && m_pMMBMemberVariableAssigner) {
                    m_pMMBMemberVariableAssigner->onAssignCCBMemberVariable(target, memberVarAssignmentName.c_str(), node);
                }
            }
        }
    }

    // Custom properties go to the node itself.
    MMDictionary* customProperties = ccNodeLoader->getCustomProperties();
    // The values come from the loader, which collected them for this node. They are offered only
    // to a node that is an assigner, again with the reader's assigner as the second choice.
    if (customProperties->count() > 0 && !m_bJSControlled) {
        if (MMBMemberVariableAssigner* targetAsAssigner = dynamic_cast<MMBMemberVariableAssigner*>(node)) {
            MMDictElement* pElement = nullptr;
            MMDICT_FOREACH(customProperties, pElement)
            {
                MMBValue* value = static_cast<MMBValue*>(pElement->getObject());
                bool customAssigned = targetAsAssigner->onAssignCCBCustomProperty(node, pElement->getStrKey(), value);
                if (!customAssigned && m_pMMBMemberVariableAssigner) {
                    m_pMMBMemberVariableAssigner->onAssignCCBCustomProperty(node, pElement->getStrKey(), value);
                }
            }
        }
    }

    m_pAnimatedProps.reset();

    const unsigned int numChildren = static_cast<unsigned int>(readInt(false));
    if (!m_cursor.checkCount(numChildren, "child")) return nullptr;
    // Each child adds its index to the path, and the path is cut back to this length afterwards.
    // At "root/1" the children are "root/1/0", "root/1/1" and so on. On failure it is left long,
    // so it still names the child concerned.
    const size_t pathLength = m_nodePath.size();
    for (unsigned int i = 0; i < numChildren; ++i) {
        m_nodePath += "/" + std::to_string(i);
        MMNode* child = readNodeGraph(node, depth + 1);
        if (!child || failed()) return nullptr;
        // Asked before addChild, so that a batch node never receives a child it cannot draw.
        const std::string refusal = batchRefusal(node, child);
        if (!refusal.empty()) {
            fail(m_nodePath + " under " + m_nodePath.substr(0, pathLength) + " (" + className + "): " + refusal);
            return nullptr;
        }
        m_nodePath.resize(pathLength);
        node->addChild(child);
    }

    // A nested root was already announced by its own reader, so it is not announced a second time.
    // Other nodes are announced once their children are in place, the node itself being preferred
    // over the reader's listener.
    if (!isCCBFileNode) {
        if (MMNodeLoaderListener* nodeAsListener = dynamic_cast<MMNodeLoaderListener*>(node)) {
            nodeAsListener->onNodeLoaded(node, ccNodeLoader);
        } else if (m_pNodeLoaderListener) {
            m_pNodeLoaderListener->onNodeLoaded(node, ccNodeLoader);
        }
    }
    return node;
}

bool MMBReader::positionKeyframesInRange(MMNode* node, MMNode* pParent, MMDictionary* seqs)
{
    // Percent keyframes are converted to whole numbers when they play: the
    // file's values must fit, as the node's own position had to.
    MMArray* base = dynamic_cast<MMArray*>(m_pAnimationManager->getBaseValue(node, "position"));
    // The base position is a list of x, y and unit. Without it, or with a unit other than 4
    // (percent), there is nothing to convert and the keyframes pass.
    MMBValue* unit = base && base->count() > 2 ? dynamic_cast<MMBValue*>(base->objectAtIndex(2)) : nullptr;
    if (!unit || unit->getIntValue() != 4) return true;
    const MMSize containerSize = m_pAnimationManager->getContainerSize(pParent);
    MMDictElement* seqElement = nullptr;
    MMDICT_FOREACH(seqs, seqElement)
    {
        MMDictionary* props = static_cast<MMDictionary*>(seqElement->getObject());
        MMBSequenceProperty* prop = dynamic_cast<MMBSequenceProperty*>(props->objectForKey("position"));
        if (!prop) continue;
        MMObject* object = nullptr;
        MMARRAY_FOREACH(prop->getKeyframes(), object)
        {
            MMArray* value = dynamic_cast<MMArray*>(static_cast<MMBKeyframe*>(object)->getValue());
            if (!value || value->count() < 2) continue;
            const MMPoint pt(static_cast<MMBValue*>(value->objectAtIndex(0))->getFloatValue(),
                             static_cast<MMBValue*>(value->objectAtIndex(1))->getFloatValue());
            bool inRange = true;
            // The position itself is not used; the call is made for its range flag.
            getAbsolutePosition(pt, 4, containerSize, "position", &inRange);
            if (!inRange) {
                fail("a position keyframe is a percent outside the range of int");
                return false;
            }
        }
    }
    return true;
}

bool MMBReader::resolveFileName(const std::string& folder, const std::string& written, const char* what,
                                std::string& out)
{
    // False means that the name was refused, and callers then go on without the file. The layout's
    // own name is passed along as the one that wrote it.
    return MMFileUtils::sharedFileUtils()->resolveWrittenName(folder, written, m_fileName, "MMBReader", what, out);
}

// Finds a frame in one of two ways. With no sheet, the file is a picture of its own and the frame
// covers all of it, so a 64 by 32 texture gives the rectangle 0, 0, 64, 32. With a sheet, the file
// is a frame name inside it. Null means an empty or refused name, or a picture or frame that was
// not found.
MMSpriteFrame* MMBReader::spriteFrameNamed(const std::string& sheet, const std::string& file)
{
    if (file.empty()) return nullptr;
    std::string path;
    if (sheet.empty()) {
        if (!resolveFileName(m_rootPath, file, "picture", path)) return nullptr;
        MMTexture2D* texture = MMTextureCache::sharedTextureCache()->addImage(path.c_str());
        if (!texture) return nullptr;
        const MMSize size = texture->getContentSize();
        return MMSpriteFrame::createWithTexture(texture, MMRect(0, 0, size.width, size.height));
    }
    if (!resolveFileName(m_rootPath, sheet, "sprite sheet", path)) return nullptr;
    MMSpriteFrameCache* frameCache = MMSpriteFrameCache::sharedSpriteFrameCache();
    // insert tells whether the path is new, so this reader loads a sheet once however many frames
    // are taken from it.
    if (m_loadedSpriteSheets.insert(path).second) frameCache->addSpriteFramesWithFile(path.c_str());
    MMSpriteFrame* frame = frameCache->spriteFrameByName(file.c_str());
    if (!frame) frameCache->noteMissingFrame(file.c_str());
    return frame;
}

// Reads a layout named by a node of this one with a reader of its own. Null without a failure
// means that the file is missing, and the placeholder stays; null after fail() ends the outer read
// too.
MMNode* MMBReader::readNestedFile(const std::string& file, const MMSize& containerSize)
{
    MMFileUtils* fileUtils = MMFileUtils::sharedFileUtils();
    const std::string path = fileUtils->fullPathForFilename(file.c_str(), true);
    // The stack is shared between nested readers, so it holds the whole chain of files being
    // built, not just this reader's own.
    if (std::find(m_openFiles->begin(), m_openFiles->end(), path) != m_openFiles->end()) {
        fail("layout " + file + " includes itself");
        return nullptr;
    }
    if (static_cast<int>(m_openFiles->size()) >= kMMBMaxFileDepth) {
        fail("layouts nested deeper than " + std::to_string(kMMBMaxFileDepth) + " files at " + file);
        return nullptr;
    }
    unsigned long size = 0;
    unsigned char* pBytes = fileUtils->getFileData(path.c_str(), "rb", &size);
    if (!pBytes) return nullptr;

    MMBReader* reader = new MMBReader(this);
    reader->autorelease();
    reader->m_fileName = file;
    reader->getAnimationManager()->setRootContainerSize(containerSize);
    MMData* data = new MMData(pBytes, size);
    delete[] pBytes;
    reader->setData(data);
    data->release();
    // The owner is set directly instead of through readNodeGraphFromData, so the reference that
    // the nested reader's destructor releases has to be taken here.
    if (m_pOwner) m_pOwner->retain();
    reader->m_pOwner = m_pOwner;
    reader->getAnimationManager()->setOwner(m_pOwner);

    m_openFiles->push_back(path);
    // Passing this reader's collection puts the nested manager beside the outer ones, and the
    // outermost read attaches them all to their roots.
    MMNode* ccbFileNode = reader->readFileWithCleanUp(false, m_pAnimationManagers);
    m_openFiles->pop_back();
    if (!ccbFileNode) {
        // A nested file that is there but can't be read spoils this one too.
        fail("nested layout " + file + " is malformed" +
             (reader->failureReason().empty() ? std::string() : ": " + reader->failureReason()));
        return nullptr;
    }
    // Sheets loaded by the nested file come back to this reader, so that later nodes and nested
    // files do not load them again.
    m_loadedSpriteSheets.insert(reader->m_loadedSpriteSheets.begin(), reader->m_loadedSpriteSheets.end());

    // Started here because readNodeGraphFromData starts the outermost layout's sequence only.
    if (reader->getAnimationManager()->getAutoPlaySequenceId() != -1) {
        reader->getAnimationManager()->runAnimationsForSequenceIdTweenDuration(
            reader->getAnimationManager()->getAutoPlaySequenceId(), 0);
    }

    // With no owner to receive them, the owner callbacks and outlets of a nested JS-controlled
    // layout are passed up to this reader and so, level by level, to the outermost one. Each loop
    // stops at the shorter of the names and the nodes.
    if (reader->isJSControlled() && m_bJSControlled && !reader->m_pOwner) {
        for (size_t i = 0; i < reader->m_ownerCallbackNames.size() && i < reader->m_pOwnerCallbackNodes->count(); ++i) {
            m_ownerCallbackNames.push_back(reader->m_ownerCallbackNames[i]);
            m_pOwnerCallbackNodes->addObject(reader->m_pOwnerCallbackNodes->objectAtIndex(static_cast<unsigned int>(i)));
        }
        for (size_t i = 0; i < reader->m_ownerOutletNames.size() && i < reader->m_pOwnerOutletNodes->count(); ++i) {
            m_ownerOutletNames.push_back(reader->m_ownerOutletNames[i]);
            m_pOwnerOutletNodes->addObject(reader->m_pOwnerOutletNodes->objectAtIndex(static_cast<unsigned int>(i)));
        }
    }
    return ccbFileNode;
}

// --- owner outlets and callbacks of JS-controlled files ------------------------

void MMBReader::addOwnerOutletName(const std::string& name)
{
    // Names and nodes are kept in two lists matched by position, so a name and its node have to be
    // added together and in the same order.
    m_ownerOutletNames.push_back(name);
}

void MMBReader::addOwnerOutletNode(MMNode* node)
{
    if (node) m_pOwnerOutletNodes->addObject(node);
}

MMArray* MMBReader::getOwnerOutletNames()
{
    // Builds a new array on each call; changing it does not change the reader's list.
    return stringArray(m_ownerOutletNames);
}

void MMBReader::addOwnerCallbackName(const std::string& name)
{
    m_ownerCallbackNames.push_back(name);
}

void MMBReader::addOwnerCallbackNode(MMNode* node)
{
    if (node) m_pOwnerCallbackNodes->addObject(node);
}

void MMBReader::addOwnerCallbackControlEvents(int type)
{
    m_pOwnerOwnerCallbackControlEvents->addObject(MMInteger::create(type));
}

MMArray* MMBReader::getOwnerCallbackNames()
{
    return stringArray(m_ownerCallbackNames);
}

void MMBReader::addDocumentCallbackName(const std::string& name)
{
    // Document callbacks belong to this layout and are kept by its animation manager, while owner
    // callbacks stay in the reader.
    m_pAnimationManager->addDocumentCallbackName(name);
}

void MMBReader::addDocumentCallbackNode(MMNode* node)
{
    m_pAnimationManager->addDocumentCallbackNode(node);
}

void MMBReader::addDocumentCallbackControlEvents(int eventType)
{
    m_pAnimationManager->addDocumentCallbackControlEvents(static_cast<unsigned int>(eventType));
}

// --- helpers -----------------------------------------------------------------

bool MMBReader::endsWith(const std::string& text, const std::string& ending)
{
    // The length is tested first because the subtraction is unsigned: for "a" and ".mmbi", 1 - 5
    // would wrap to a huge position.
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

std::string MMBReader::lastPathComponent(const std::string& path)
{
    // "a/b.png" gives "b.png", a path without a slash is returned whole, and one that ends in a
    // slash gives an empty text.
    const size_t slashPos = path.find_last_of('/');
    return slashPos == std::string::npos ? path : path.substr(slashPos + 1);
}

std::string MMBReader::deletePathExtension(const std::string& path)
{
    // Removes one extension only: "mmb/X.mmb.json" gives "mmb/X.mmb". A path without a dot comes
    // back unchanged.
    const size_t dotPos = path.find_last_of('.');
    return dotPos == std::string::npos ? path : path.substr(0, dotPos);
}

float MMBReader::getResolutionScale()
{
    return 1.0f;
}

} // namespace extension
} // namespace marmot
