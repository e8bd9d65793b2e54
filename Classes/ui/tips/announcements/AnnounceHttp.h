#ifndef CLASSES_UI_TIPS_ANNOUNCEMENTS_ANNOUNCEHTTP_H
#define CLASSES_UI_TIPS_ANNOUNCEMENTS_ANNOUNCEHTTP_H

#include <string>

#include "marmot/cocoa/MMObject.h"

namespace marmot {
namespace extension {
class MMHttpClient;
class MMHttpRequest;
class MMHttpResponse;
}  // namespace extension
}  // namespace marmot

// The login notices' request: asks the app service for the game notices
// (kind "notice"), fills PersonManager's login notice list with one Announce
// per notice, in order, and posts "UIAnnouceOfLogin" (also when nothing could
// be read). A failed transfer changes nothing and posts nothing.
//
// The constructor autoreleases the object; its request keeps it alive until
// the answer is handled, and then lets it go. It sends once.
class AnnounceHttp : public marmot::MMObject {
public:
    AnnounceHttp();
    ~AnnounceHttp() override;

    void sendAnnounceCmd();
    void onHttpRequestCompleted(marmot::extension::MMHttpClient* client, marmot::extension::MMHttpResponse* response);
    void json_analysis(std::string& reply);

    // The notice request's content text as it is sent now.
    static std::string buildContent();

private:
    marmot::extension::MMHttpRequest* m_request;
};

#endif
