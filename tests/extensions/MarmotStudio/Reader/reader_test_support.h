#pragma once
// Shared set-up of the widget file reader tests: the widget tests' headless
// window (320 x 320, so the window size is 320 x 320), layouts written in both
// forms under the bundle's "ui/" folder, small images, and captured output.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "extensions/MarmotStudio/Action/ActionManager.h"
#include "extensions/MarmotStudio/GUI/BaseClasses/Widget.h"
#include "extensions/MarmotStudio/Reader/GUIReader.h"
#include "extensions/MarmotStudio/Reader/WidgetReader/WidgetReader.h"
#include "extensions/MarmotStudio/Trigger/ObjectFactory.h"
#include "tests/extensions/MarmotStudio/GUI/widget_test_support.h"
#include "tests/support/WidgetFileWriter.h"

namespace marmot {
namespace test {

class ReaderTest : public WidgetTest {
public:
    enum Form { kJson, kBinary, kPackedBinary };

protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // The readers are shared for the whole process: no test sees what another left.
        for (const char* name : {"WidgetReader", "ButtonReader", "CheckBoxReader", "ImageViewReader", "LabelAtlasReader",
                                 "LabelBMFontReader", "LabelReader", "LoadingBarReader", "SliderReader",
                                 "TextFieldReader", "LayoutReader", "ScrollViewReader", "ListViewReader",
                                 "PageViewReader"}) {
            auto* shared = dynamic_cast<extension::WidgetReader*>(extension::ObjectFactory::getInstance()->createObject(name));
            ASSERT_NE(shared, nullptr) << name;
            shared->clearPendingValues();
        }
    }
    void TearDown() override
    {
        extension::ActionManager::purge();
        WidgetTest::TearDown();
    }

    extension::GUIReader* reader() { return extension::GUIReader::shareReader(); }

    // Writes the layout as "ui/<name>.json", "ui/<name>.csb" and "ui/<name>.z.csb" (compressed).
    void writeLayout(const std::string& name, const WidgetFileWriter& file)
    {
        fixture->writeResource("ui/" + name + ".json", file.json());
        fixture->writeResource("ui/" + name + ".csb", file.binary());
        fixture->writeResource("ui/" + name + ".z.csb", file.binary(true));
    }
    static std::string fileOf(const std::string& name, Form form)
    {
        return "ui/" + name + (form == kJson ? ".json" : form == kBinary ? ".csb" : ".z.csb");
    }
    // The root of the layout in that form (autoreleased), or null.
    ui::Widget* load(const std::string& name, Form form)
    {
        const std::string file = fileOf(name, form);
        return form == kJson ? reader()->widgetFromJsonFile(file.c_str()) : reader()->widgetFromBinaryFile(file.c_str());
    }
    // A layout of one root widget, loaded.
    ui::Widget* loadOne(const WidgetSpec& root, Form form, const std::string& name = "one")
    {
        WidgetFileWriter file;
        file.root = root;
        writeLayout(name, file);
        return load(name, form);
    }
    static const char* formName(Form form) { return form == kJson ? "json" : form == kBinary ? "binary" : "packed"; }

    // What `run` prints on standard output (the engine's log included).
    static std::string printed(const std::function<void()>& run)
    {
        testing::internal::CaptureStdout();
        run();
        return testing::internal::GetCapturedStdout();
    }
    // The bundle's "ui/" folder as the readers put it in front of texture names.
    std::string uiFolder() const { return fixture->resourcePath("ui/"); }
};

// Both file forms, for loops over them.
const ReaderTest::Form kBothForms[] = {ReaderTest::kJson, ReaderTest::kBinary};

}  // namespace test
}  // namespace marmot
