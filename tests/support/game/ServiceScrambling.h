#pragma once
// The app services' scrambling as the client applies it, for what speaks to
// the stand-in world's services without the client (the world's tests from
// outside, its fuzz targets): a request's content and envelope each
// URL-encoded, XORed with the services' key and URL-encoded again; a reply
// XORed back and URL-decoded. Plain functions of the standard library and
// jsoncpp, in a library of their own (test_service_scrambling) that the
// world's fuzz targets link.

#include <string>

namespace marmot::test {

// As a form's value is written: what is not an ASCII letter, digit or
// "-_.~" as "%XX".
std::string urlEncode(const std::string& text);
// The body the client posts for a call of `urlType` with `content`.
std::string serviceRequestBody(int key, const std::string& urlType, const std::string& content);
// The clear text of a reply's body ("" when it is no scrambled text).
std::string serviceReplyText(int key, const std::string& body);

}  // namespace marmot::test
