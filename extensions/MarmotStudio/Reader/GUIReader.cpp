/*
 * Loads a layout in a fixed order: refuse a nested load, resolve the path, read the bytes, turn
 * the "version" text into a number, pick a property reader and let it build the tree. The shared
 * GUIReader carries what outlives one load: the current folder and path, design sizes by file
 * name, and the callbacks of custom widget classes. The folder must be set before the tree is
 * built, since names written in the layout are resolved against it. A static object also gives the
 * render component a function that loads layouts through this same shared reader.
 */
#include "extensions/MarmotStudio/Reader/GUIReader.h"

#include <cstdio>
#include <cstring>

#include "extensions/MarmotStudio/Components/MMComRender.h"
#include "extensions/MarmotStudio/GUI/Layouts/Layout.h"
#include "extensions/MarmotStudio/GUI/System/TouchGroup.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/Button.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/CheckBox.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ImageView.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/Label.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/LabelAtlas.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/LabelBMFont.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/LoadingBar.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/ListView.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/PageView.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/ScrollView.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/Slider.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/TextField.h"
#include "extensions/MarmotStudio/Json/MarmotChildren.h"
#include "extensions/MarmotStudio/Json/MarmotLoader.h"
#include "extensions/MarmotStudio/Json/MarmotValueText.h"
#include "extensions/MarmotStudio/Reader/WidgetFileInput.h"
#include "extensions/MarmotStudio/Reader/WidgetPropertiesReader0250.h"
#include "extensions/MarmotStudio/Reader/WidgetPropertiesReader0300.h"
#include "extensions/MarmotStudio/Reader/WidgetReader/ButtonReader/ButtonReader.h"
#include "extensions/MarmotStudio/Reader/WidgetReader/CheckBoxReader/CheckBoxReader.h"
#include "extensions/MarmotStudio/Reader/WidgetReader/ImageViewReader/ImageViewReader.h"
#include "extensions/MarmotStudio/Reader/WidgetReader/LabelAtlasReader/LabelAtlasReader.h"
#include "extensions/MarmotStudio/Reader/WidgetReader/LabelBMFontReader/LabelBMFontReader.h"
#include "extensions/MarmotStudio/Reader/WidgetReader/LabelReader/LabelReader.h"
#include "extensions/MarmotStudio/Reader/WidgetReader/LayoutReader/LayoutReader.h"
#include "extensions/MarmotStudio/Reader/WidgetReader/ListViewReader/ListViewReader.h"
#include "extensions/MarmotStudio/Reader/WidgetReader/LoadingBarReader/LoadingBarReader.h"
#include "extensions/MarmotStudio/Reader/WidgetReader/PageViewReader/PageViewReader.h"
#include "extensions/MarmotStudio/Reader/WidgetReader/ScrollViewReader/ScrollViewReader.h"
#include "extensions/MarmotStudio/Reader/WidgetReader/SliderReader/SliderReader.h"
#include "extensions/MarmotStudio/Reader/WidgetReader/TextFieldReader/TextFieldReader.h"
#include "extensions/MarmotStudio/Trigger/ObjectFactory.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMGeometryFromString.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/support/mmUtils.h"
#include "rapidjson/document.h"

namespace marmot {
namespace extension {

namespace {

GUIReader* sharedReader = nullptr;

const int kNewerReaderVersion = 250;

// The render component's "GUIComponent": the layout's root in a touch group.
MMNode* loadWidgetLayout(const std::string& fullPath, bool binary)
{
    GUIReader* reader = GUIReader::shareReader();
    ui::Widget* root = binary ? reader->widgetFromBinaryFile(fullPath.c_str()) : reader->widgetFromJsonFile(fullPath.c_str());
    // A refused or failed load ends here, before a touch group is made, so the caller gets null
    // rather than an empty group.
    if (!root) return nullptr;
    ui::TouchGroup* group = ui::TouchGroup::create();
    if (!group) return nullptr;
    group->addWidget(root);
    return group;
}

// Installed while static objects are made, like the readers' factory registrations,
// so that widget layouts show wherever the readers are linked.
struct GUIComponentLoaderInstaller {
    GUIComponentLoaderInstaller() { MMComRender::setGUIComponentLoader(&loadWidgetLayout); }
};
const GUIComponentLoaderInstaller s_guiComponentLoaderInstaller;

// Marks a tree being built for as long as it lives.
class BuildingScope {
public:
    // The flag goes back to false on every way out of the scope, an exception included. It is not
    // restored to an earlier value, so two scopes on one flag must not overlap; mayLoad sees to
    // that by refusing a load while the flag is set.
    explicit BuildingScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BuildingScope() { m_flag = false; }

private:
    bool& m_flag;
};

// Cuts the text before the next "." off `rest`; without a "." the part is all of it
// and `rest` loses its last character.
std::string cutVersionPart(std::string& rest)
{
    const size_t dot = rest.find('.');
    if (dot == std::string::npos) {
        // A rest of "12" gives the part "12" and leaves "1" for the next call; a rest of "3" gives
        // "3" and leaves nothing.
        std::string part = rest;
        // pop_back on an empty string is undefined, and the rest can already be empty when a
        // version has fewer than four parts.
        if (!rest.empty()) rest.pop_back();
        return part;
    }
    std::string part = rest.substr(0, dot);
    rest.erase(0, dot + 1);
    return part;
}

}  // namespace

GUIReader* GUIReader::shareReader()
{
    if (!sharedReader) sharedReader = new GUIReader();
    return sharedReader;
}

GUIReader::GUIReader() : m_fileDesignSizes(MMDictionary::create()), m_building(false)
{
    // Keeps the dictionary alive for the life of the reader; the destructor's release is the
    // counterpart.
    m_fileDesignSizes->retain();
    // Each class registered itself at start-up; making these records registers the
    // names again, which changes nothing: the factory keeps the first entry of a name.
    const ObjectFactory::TInfo entries[] = {
        {"ButtonReader", &ButtonReader::createInstance},
        {"CheckBoxReader", &CheckBoxReader::createInstance},
        {"SliderReader", &SliderReader::createInstance},
        {"ImageViewReader", &ImageViewReader::createInstance},
        {"LoadingBarReader", &LoadingBarReader::createInstance},
        {"LabelAtlasReader", &LabelAtlasReader::createInstance},
        {"LabelReader", &LabelReader::createInstance},
        {"LabelBMFontReader", &LabelBMFontReader::createInstance},
        {"TextFieldReader", &TextFieldReader::createInstance},
        {"LayoutReader", &LayoutReader::createInstance},
        {"PageViewReader", &PageViewReader::createInstance},
        {"ScrollViewReader", &ScrollViewReader::createInstance},
        {"ListViewReader", &ListViewReader::createInstance},
        {"Button", &ui::Button::createInstance},
        {"CheckBox", &ui::CheckBox::createInstance},
        {"ImageView", &ui::ImageView::createInstance},
        {"Label", &ui::Label::createInstance},
        {"LabelAtlas", &ui::LabelAtlas::createInstance},
        {"LabelBMFont", &ui::LabelBMFont::createInstance},
        {"LoadingBar", &ui::LoadingBar::createInstance},
        {"Slider", &ui::Slider::createInstance},
        {"TextField", &ui::TextField::createInstance},
        {"Layout", &ui::Layout::createInstance},
        {"ListView", &ui::ListView::createInstance},
        {"PageView", &ui::PageView::createInstance},
        {"ScrollView", &ui::ScrollView::createInstance},
    };
    (void)entries;
}

GUIReader::~GUIReader()
{
    m_fileDesignSizes->removeAllObjects();
    m_fileDesignSizes->release();
}

int GUIReader::getVersionInteger(const char* str)
{
    if (!str || std::strlen(str) < 7) return 0;
    std::string rest = str;
    const std::string major = cutVersionPart(rest);
    const std::string minor = cutVersionPart(rest);
    const std::string patch = cutVersionPart(rest);
    // The build ends at the next "." if there is one, so a fifth part is ignored: "0.3.0.0.7" is
    // still 300. Without a "." find gives npos and substr takes the whole rest.
    const std::string build = rest.substr(0, rest.find('.'));
    // Each part is already clamped to the int range, and INT_MAX * 1000 fits a long long but not
    // an int, so the widening has to come before the multiplication.
    const long long value = static_cast<long long>(marmottext::toInt(major)) * 1000 +
                            static_cast<long long>(marmottext::toInt(minor)) * 100 +
                            static_cast<long long>(marmottext::toInt(patch)) * 10 + marmottext::toInt(build);
    // Absurd parts saturate rather than overflow.
    return mmSaturateToInt(value);
}

void GUIReader::storeFileDesignSize(const char* fileName, const MMSize& size)
{
    if (!m_fileDesignSizes || !fileName) return;
    // The size is kept as text, 960 by 640 as "{960.000000,640.000000}", and getFileDesignSize
    // parses it back, so the format here and the parser there must stay in step.
    m_fileDesignSizes->setObject(MMString::createWithFormat("{%f,%f}", size.width, size.height), fileName);
}

MMSize GUIReader::getFileDesignSize(const char* fileName) const
{
    // A null name, a name that was not stored and an entry of another type all end as a null
    // pointer here, and so as (0, 0).
    MMString* stored = fileName ? dynamic_cast<MMString*>(m_fileDesignSizes->objectForKey(fileName)) : nullptr;
    return stored ? MMSizeFromString(stored->getCString()) : MMSize(0, 0);
}

// The object and the callback live in two maps under the same key, so they must be changed
// together. Registering a class name again replaces both.
void GUIReader::registerCustomWidget(const std::string& className, MMObject* object, SEL_ParseEvent callBack)
{
    m_parseObjectMap[className] = object;
    m_parseCallBackMap[className] = callBack;
}

// Erasing a name that is not registered does nothing, so this may be called twice for the same
// class.
void GUIReader::unregisterCustomWidget(const std::string& className)
{
    m_parseObjectMap.erase(className);
    m_parseCallBackMap.erase(className);
}

bool GUIReader::mayLoad(const char* fileName)
{
    // This only looks at the flag; the flag is raised later, by the BuildingScope around the call
    // that builds the tree.
    if (!m_building) return true;
    MMLog("GUIReader: %s not loaded: another widget file is being built", fileName ? fileName : "(null)");
    return false;
}

// Overwrites the folder and path that names are resolved against, so it may run only after mayLoad
// has agreed; otherwise the rest of a tree being built would look for its textures in the wrong
// folder.
std::string GUIReader::beginFile(const char* fileName)
{
    m_fileFullPath = MMFileUtils::sharedFileUtils()->fullPathForFilename(fileName, true);
    m_filePath = widgetfile::folderOf(m_fileFullPath);
    return m_fileFullPath;
}

ui::Widget* GUIReader::widgetFromJsonFile(const char* fileName)
{
    // Both checks come before beginFile, so a refused load leaves the folder and path of the
    // current one untouched.
    if (!fileName || !mayLoad(fileName)) return nullptr;
    const std::string fullPath = beginFile(fileName);
    unsigned long size = 0;
    unsigned char* bytes = MMFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), "r", &size);
    // A file whose first byte is zero is turned away like an empty one. The size is tested before
    // the first byte is read, and delete[] accepts the null of a failed read.
    if (!bytes || size == 0 || bytes[0] == 0) {
        delete[] bytes;
        std::printf("read json file[%s] error!\n", fileName);
        std::fflush(stdout);
        return nullptr;
    }
    // The text is copied with its exact length, so the file's buffer can be freed before parsing
    // starts.
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    delete[] bytes;

    // A text that does not parse reads as an empty document (no version: the legacy reader).
    // Parsed without recursion, so deep nesting cannot exhaust the stack.
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError()) document.SetNull();

    const char* version = widgetfile::jsonString(document, "version");
    WidgetPropertiesReader* reader = nullptr;
    if (version && getVersionInteger(version) >= kNewerReaderVersion) {
        reader = new WidgetPropertiesReader0300();
    } else {
        reader = new WidgetPropertiesReader0250();
    }
    ui::Widget* widget = nullptr;
    {
        // The inner block limits the flag to the build itself: once createWidget returns, with a
        // tree or with null, the next load is accepted.
        BuildingScope building(m_building);
        // The reader gets a pointer into m_filePath. That string keeps its value during the build
        // because nested loads are refused before they reach beginFile.
        widget = reader->createWidget(document, m_filePath.c_str(), fileName);
    }
    // Gives up the reference that came with new; a reader serves one load.
    reader->release();
    return widget;
}

// Takes the same opening steps as the JSON load, but a missing or empty file returns null without
// a message, and there is no legacy reader to fall back on.
ui::Widget* GUIReader::widgetFromBinaryFile(const char* fileName)
{
    if (!fileName || !mayLoad(fileName)) return nullptr;
    const std::string fullPath = beginFile(fileName);
    unsigned long size = 0;
    unsigned char* bytes = MMFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), "rb", &size);
    if (!bytes || size == 0) {
        delete[] bytes;
        return nullptr;
    }
    ui::Widget* widget = nullptr;
    {
        // The loader works on the file's buffer, so this block makes sure the loader is gone
        // before the buffer is freed below.
        MarmotLoader loader;
        if (!loader.ReadMarmotBinBuff(reinterpret_cast<char*>(bytes), size)) {
            MMLog("GUIReader: binary file %s refused: %s", fileName, loader.getLastError().c_str());
        } else {
            stExpMarmotNode* root = loader.GetRootMarmotNode();
            const int rootType = root->GetType(&loader);
            // Only an object or an array is searched for members; a root of another type ends the
            // load with a null widget.
            if (rootType == kMarmotObject || rootType == kMarmotArray) {
                const char* version = nullptr;
                MarmotChildren members(&loader, root);
                // The search stops at the first member called "version", so a later duplicate has
                // no effect.
                for (int i = 0; i < members.count(); ++i) {
                    if (members.is(i, "version")) {
                        version = members.value(i);
                        break;
                    }
                }
                if (version && getVersionInteger(version) >= kNewerReaderVersion) {
                    WidgetPropertiesReader* reader = new WidgetPropertiesReader0300();
                    {
                        BuildingScope building(m_building);
                        widget = reader->createWidgetFromBinary(&loader, root, fileName);
                    }
                    reader->release();
                } else {
                    // A missing version is logged as an empty text, because a null argument for %s
                    // is undefined.
                    MMLog("GUIReader: binary file %s has version \"%s\"; binary files before 0.2.5.0 are not read",
                          fileName, version ? version : "");
                }
            }
        }
    }
    // Reached by the refused files as well as the loaded ones, so the buffer is freed on each path
    // that got past the size check.
    delete[] bytes;
    return widget;
}

}  // namespace extension
}  // namespace marmot
