#include "BenchView.h"

#include <cstdlib>

#include "marmot/MMDirector.h"
#include "marmot/platform/MMApplication.h"
#include "marmot/platform/linux/MMEGLView.h"

namespace marmot {
namespace bench {

namespace {
// The director expects an application object to exist.
class BenchApplication : public MMApplication {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};
} // namespace

bool openHeadlessView(int width, int height)
{
    static BenchApplication s_app;
    (void)s_app;
    if (!std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    MMEGLView* view = MMEGLView::sharedOpenGLView();
    if (!view->createWindow("bench", width, height))
        return false;
    MMDirector::sharedDirector()->setOpenGLView(view);
    view->setDesignResolutionSize(static_cast<float>(width), static_cast<float>(height), kResolutionShowAll);
    return true;
}

} // namespace bench
} // namespace marmot
