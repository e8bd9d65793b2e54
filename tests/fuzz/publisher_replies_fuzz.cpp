// Feeds arbitrary bytes to the publisher client's decoders and reply readers.
// The first byte picks (modulo 4):
//   0  the coded body of the sign-in calls (gzip, the number list, Base64, JSON)
//   1  the plain gzip JSON body of the sub-account calls
//   2  gzip itself: the bytes unpacked, and packed then unpacked again
//   3  the reply as clear JSON, coded the way the service codes it and decoded
// A decoded reply then goes through every reply record and the log form.

#include <cstddef>
#include <cstdint>
#include <string>

#include <json/json.h>

#include "Classes/framework/ConfigTXT.h"
#include "Classes/framework/JsonAccess.h"
#include "FuzzSupport.h"
#include "publisher-account/DQLogin/PnvSubNameModel.h"
#include "publisher-account/Model/GameDetail.h"
#include "publisher-account/Model/GetNotice.h"
#include "publisher-account/Model/HelpQQAndTel.h"
#include "publisher-account/Model/LoginOut.h"
#include "publisher-account/Model/LoginResult.h"
#include "publisher-account/Model/RegisterResult.h"
#include "publisher-account/NetWorkManager/DecodeGzipBase64.h"
#include "publisher-account/NetWorkManager/pnvLFCGzipUtillity.h"
#include "publisher-account/Tool/DQLogDescription.h"

namespace {

void readReply(const Json::Value& reply)
{
    LoginResult::responseWithDic(reply);
    RegisterResult::responseWithDic(reply);
    GetNotice::responseWithDic(reply);
    HelpQQAndTel::responseWithDic(reply);
    GameDetail::responseWithDic(reply);
    LoginOut::responseWithDic(reply);
    const Json::Value& rows = JsonAccess::member(reply, "data");
    if (rows.isArray()) {
        for (const Json::Value& row : rows) PnvSubNameModel model(row);
    }
    PnvSubNameModel whole(reply);
    DQLogDescription::descriptionWithLocale(reply);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The key array of the number list, as the bundle's configuration holds it.
    static const bool configured = [] {
        marmot::fuzz::writeResource("game.over.cfg", "");
        marmot::fuzz::writeResource(
            "game.cfg", "PublisherKeyArray=BMwaxyX2jJ0i5KL97F1h_ObAuCS3DknVRgZYIzQdWGHpTUm8-cveftN4oslqP6Er\n");
        ConfigTXT::resetForTests();
        return true;
    }();
    (void)configured;
    if (size < 1) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    Json::Value reply;
    switch (data[0] % 4) {
    case 0:
        if (DecodeGzipBase64::decodingJSON(bytes, reply)) readReply(reply);
        break;
    case 1:
        if (DecodeGzipBase64::pnv_decodingJSON(bytes, reply)) readReply(reply);
        break;
    case 2: {
        pnvLFCGzipUtillity::uncompressZippedData(bytes);
        const std::optional<std::string> packed = pnvLFCGzipUtillity::gzipData(bytes);
        if (packed) {
            const std::optional<std::string> unpacked = pnvLFCGzipUtillity::uncompressZippedData(*packed);
            if (!unpacked || *unpacked != bytes) __builtin_trap();
        }
        break;
    }
    default: {
        Json::Value clear;
        if (!JsonAccess::parse(bytes, clear)) break;
        const std::optional<std::string> coded = DecodeGzipBase64::codingJSON(clear);
        if (coded && DecodeGzipBase64::decodingJSON(*coded, reply)) readReply(reply);
        break;
    }
    }
    return 0;
}
