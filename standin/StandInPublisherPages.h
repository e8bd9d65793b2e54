#pragma once
// The publisher's web pages as the stand-in publisher service serves them:
// the user centre, gifts, customer service, forgot-password and agreement
// pages, small and styled like the game's own, each with its own title. The
// user centre names the player of its address and says whether the address's
// signature holds.

#include <string>

namespace standin {

struct StandInHttpReply;

class StandInPublisherPages {
public:
    explicit StandInPublisherPages(std::string appKey) : m_appKey(std::move(appKey)) {}

    // The page of a GET path ("/Appview/User/sdkuser?gameid=…"); false when
    // the path is none of them.
    bool answer(const std::string& path, StandInHttpReply& reply) const;

private:
    std::string m_appKey;
};

}  // namespace standin
