#pragma once
// Why a request to the account service failed.

#include <string>

struct DQNetError {
    // No connection, time-out or a bad address.
    static constexpr int kNoConnection = -1;
    // The answer did not decode to JSON.
    static constexpr int kUndecodableReply = -2;
    // The parameters could not be coded into a body; nothing was sent.
    static constexpr int kUncodableRequest = -3;

    // One of the codes above, or the HTTP status of an error answer.
    int code = kNoConnection;
    std::string description;
};
