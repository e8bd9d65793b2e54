#pragma once
// Reads a designer layout file (".mmbi") into a tree of engine nodes, binds its
// named nodes and callbacks to the owner and starts its auto-play sequence.
// Every index, count and length is checked against the data: a malformed or
// truncated file gives a logged reason and no node.
#include "extensions/MMBReader/MMBBitReader.h"
#include "marmot/cocoa/MMGeometry.h"
#include "marmot/cocoa/MMObject.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace marmot {
class MMNode;
class MMArray;
class MMDictionary;
class MMSpriteFrame;

namespace extension {

class MMData;
class MMNodeLoaderLibrary;
class MMNodeLoaderListener;
class MMBMemberVariableAssigner;
class MMBSelectorResolver;
class MMBAnimationManager;
class MMBKeyframe;
class MMBSequence;

class MMBReader : public MMObject {
public:
    MMBReader(MMNodeLoaderLibrary* pNodeLoaderLibrary, MMBMemberVariableAssigner* pMMBMemberVariableAssigner = nullptr,
              MMBSelectorResolver* pMMBSelectorResolver = nullptr, MMNodeLoaderListener* pNodeLoaderListener = nullptr);
    // For nested files: shares the parent's library, binding receivers, root path and loaded sprite sheets.
    explicit MMBReader(MMBReader* pParent);
    ~MMBReader() override;

    MMBReader(const MMBReader&) = delete;
    MMBReader& operator=(const MMBReader&) = delete;

    bool init();

    MMNode* readNodeGraphFromFile(const char* pMMBFileName);
    MMNode* readNodeGraphFromFile(const char* pMMBFileName, MMObject* pOwner);
    MMNode* readNodeGraphFromFile(const char* pMMBFileName, MMObject* pOwner, const MMSize& parentSize);
    MMNode* readNodeGraphFromData(MMData* pData, MMObject* pOwner, const MMSize& parentSize);

    MMNode* readFileWithCleanUp(bool bCleanUp, MMDictionary* am);
    static void cleanUpNodeGraph(MMNode* pNode);

    // Primitives, used by the node loaders. A read past the data yields zero
    // and marks the reader failed (see failed()).
    int readInt(bool pSigned);
    unsigned char readByte();
    bool readBool();
    float readFloat();
    std::string readUTF8();
    std::string readCachedString();
    bool getBit();
    void alignBits();

    bool failed() const { return !m_cursor.ok(); }
    const std::string& failureReason() const { return m_cursor.error(); }
    // Ends the read with no node.
    void fail(const std::string& why) { m_cursor.fail(why); }

    MMBAnimationManager* getAnimationManager() { return m_pAnimationManager; }
    void setAnimationManager(MMBAnimationManager* pAnimationManager);
    MMDictionary* getAnimationManagers() { return m_pAnimationManagers; }
    void setAnimationManagers(MMDictionary* x) { m_pAnimationManagers = x; }
    std::set<std::string>* getAnimatedProperties() { return m_pAnimatedProps.get(); }
    std::set<std::string>& getLoadedSpriteSheet() { return m_loadedSpriteSheets; }

    MMObject* getOwner() { return m_pOwner; }
    MMBSelectorResolver* getCCBSelectorResolver() { return m_pMMBSelectorResolver; }
    MMBMemberVariableAssigner* getCCBMemberVariableAssigner() { return m_pMMBMemberVariableAssigner; }
    const std::string& getCCBRootPath() { return m_rootPath; }
    bool isJSControlled() { return m_bJSControlled; }
    int getVersion() { return m_nVersion; }

    void addOwnerOutletName(const std::string& name);
    void addOwnerOutletNode(MMNode* node);
    MMArray* getOwnerOutletNames();
    MMArray* getOwnerOutletNodes() { return m_pOwnerOutletNodes; }
    void addOwnerCallbackName(const std::string& name);
    void addOwnerCallbackNode(MMNode* node);
    void addOwnerCallbackControlEvents(int type);
    MMArray* getOwnerCallbackNames();
    MMArray* getOwnerCallbackNodes() { return m_pOwnerCallbackNodes; }
    void addDocumentCallbackName(const std::string& name);
    void addDocumentCallbackNode(MMNode* node);
    void addDocumentCallbackControlEvents(int eventType);

    static bool endsWith(const std::string& text, const std::string& ending);
    static std::string lastPathComponent(const std::string& path);
    static std::string deletePathExtension(const std::string& path);
    static float getResolutionScale();

    // A file name the layout writes (a font, a picture, a sprite sheet, a
    // nested layout, a sound), relative to `folder` (the root path, or empty
    // for names taken as they stand): the name inside the resource folders in
    // `out`, or false, with a log line naming `what`, for one written from a
    // root or climbing out of them (MMFileUtils::resolveWrittenName).
    bool resolveFileName(const std::string& folder, const std::string& written, const char* what,
                         std::string& out);
    // The picture a layout names: the frame `file` of the sprite sheet
    // `sheet` (loaded once per reader), or the whole image `file` without a
    // sheet. Null when a name is refused or nothing is found; autoreleased.
    MMSpriteFrame* spriteFrameNamed(const std::string& sheet, const std::string& file);

    // Used by the nested-file property: reads "file" (already with its
    // extension) as a nested document of this reader, whose root is measured
    // against `containerSize`. None when the file can't be read; a malformed
    // or self-including file fails this reader.
    MMNode* readNestedFile(const std::string& file, const MMSize& containerSize);

private:
    bool readHeader();
    bool positionKeyframesInRange(MMNode* node, MMNode* pParent, MMDictionary* seqs);
    bool readStringCache();
    bool readSequences();
    bool readCallbackKeyframesForSeq(MMBSequence* seq);
    bool readSoundKeyframesForSeq(MMBSequence* seq);
    MMNode* readNodeGraph(MMNode* pParent);
    MMNode* readNodeGraph(MMNode* pParent, int depth);
    MMBKeyframe* readKeyframe(int type);
    // Structural check of the whole file and of its class names before anything is built.
    bool validate();
    void setData(MMData* pData);

    MMData* m_pData = nullptr;
    MMBBitReader m_cursor;
    int m_nVersion = 0;
    std::vector<std::string> m_stringCache;
    std::set<std::string> m_loadedSpriteSheets;
    MMObject* m_pOwner = nullptr;
    MMBAnimationManager* m_pAnimationManager = nullptr;
    MMDictionary* m_pAnimationManagers = nullptr;
    std::unique_ptr<std::set<std::string>> m_pAnimatedProps;
    MMNodeLoaderLibrary* m_pNodeLoaderLibrary = nullptr;
    MMNodeLoaderListener* m_pNodeLoaderListener = nullptr;
    MMBMemberVariableAssigner* m_pMMBMemberVariableAssigner = nullptr;
    MMBSelectorResolver* m_pMMBSelectorResolver = nullptr;
    std::vector<std::string> m_ownerOutletNames;
    MMArray* m_pOwnerOutletNodes = nullptr;
    std::vector<std::string> m_ownerCallbackNames;
    MMArray* m_pOwnerCallbackNodes = nullptr;
    MMArray* m_pOwnerOwnerCallbackControlEvents = nullptr;
    std::string m_rootPath;
    bool m_bJSControlled = false;
    std::string m_fileName = "<data>";  // for messages
    std::string m_nodePath = "root";    // the node being read, for messages

    // Full paths of the files being read, outermost first, shared with nested
    // readers: a file met again is one that includes itself.
    std::shared_ptr<std::vector<std::string>> m_openFiles;
};

} // namespace extension
} // namespace marmot
