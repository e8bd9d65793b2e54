/*
 * Serves a few fixed HTML pages by route. answer() splits the path at the question mark, compares
 * the route with the known ones and fills the reply through page(), which wraps a body in the
 * shared style. Only the user page reads the query: it recomputes the MD5 signature with the app
 * key and shows whether it matches. No state changes between calls.
 */
#include "standin/StandInPublisherPages.h"

#include <map>

#include "Classes/framework/MD5.h"
#include "standin/StandInHttpServer.h"

namespace standin {

namespace {

// Works character by character, so the ampersands it writes are not escaped again. Quotes are
// covered too, which makes the result fit for attribute values as well as text.
std::string escapeHtml(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string argument(const std::string& query, const std::string& key)
{
    const std::string marker = key + "=";
    size_t at = 0;
    while ((at = query.find(marker, at)) != std::string::npos) {
        // The key must open the query or follow an ampersand; otherwise "id" would match inside
        // "gameid=7".
        if (at == 0 || query[at - 1] == '&') {
            const size_t from = at + marker.size();
            // Without a further ampersand find() gives npos and the length comes out huge, which
            // substr() cuts at the end of the text. The value is returned as written, with no
            // percent decoding.
            return query.substr(from, query.find('&', from) - from);
        }
        at += marker.size();
    }
    return std::string();
}

// Inserts title and body unchanged, so callers must escape whatever comes from the query.
std::string page(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
           "</title><style>"
           "body{margin:0;font:15px sans-serif;background:#f3ead7;color:#3b2a17}"
           "header{height:6px;background:#8b3a1e}"
           "section{margin:12px;padding:12px 14px;background:#fffaf0;border:1px solid #d9c39a;border-radius:8px}"
           "a{display:block;margin:10px 12px;padding:12px;background:#e0a030;color:#3b2a17;text-decoration:none;"
           "border-radius:8px;text-align:center;font-weight:bold}"
           "input{width:100%;box-sizing:border-box;padding:8px;margin:6px 0;font-size:15px}"
           "</style></head><body><header></header>" +
           body + "</body></html>";
}

} // namespace

bool StandInPublisherPages::answer(const std::string& path, StandInHttpReply& reply) const
{
    const size_t mark = path.find('?');
    // With no question mark `mark` is npos, and substr() takes the whole path.
    const std::string route = path.substr(0, mark);
    const std::string query = mark == std::string::npos ? std::string() : path.substr(mark + 1);
    std::string body;
    if (route == "/Appview/User/sdkuser") {
        const std::string user = argument(query, "username");
        const std::string time = argument(query, "logintime");
        // Order and separators are part of the signature and must match those
        // StandInPublisherService signs with. The raw values go in; escaping is for display only.
        const std::string signed_ = "username=" + user + "&appkey=" + m_appKey + "&logintime=" + time;
        MD5 digest;
        digest.update(signed_.data(), static_cast<unsigned int>(signed_.size()));
        // An empty user counts as unsigned even if the digest would match.
        const bool signedRight = !user.empty() && digest.finalize().hexdigest() == argument(query, "sign");
        body = page("用户中心", "<section>账号：" + escapeHtml(user) + "<br>游戏：" +
                                    escapeHtml(argument(query, "gameid")) + "<br>签名：" +
                                    (signedRight ? "有效" : "无效") +
                                    "</section><a href=\"/Appview/Gift/sdkgift\">礼包中心</a>"
                                    "<a href=\"/Appview/Kefu/kefu\">客服中心</a>");
    } else if (route == "/Appview/Gift/sdkgift") {
        body = page("礼包中心", "<section>新手礼包：铜钱 ×5000，体力 ×20</section>"
                                "<section>每日礼包：元宝 ×10</section>");
    } else if (route == "/Appview/Kefu/kefu") {
        body = page("客服中心", "<section>客服 QQ：10000<br>客服电话：400-000-0000<br>"
                                "服务时间：9:00–21:00</section>");
    } else if (route == "/Appview/User/forgetpwd") {
        body = page("找回密码", "<section>手机号<input type=\"tel\" id=\"phone\">"
                                "本地试玩服不发送验证码。</section>");
    } else if (route == "/sdkapi/Agreement/xieyi") {
        body = page("用户协议", "<section>本地试玩服的用户协议：账号与数据只在这台机器上，"
                                "关闭试玩服即全部清除。</section>");
    } else {
        // The reply is untouched here, so the caller can go on and answer the path another way.
        return false;
    }
    reply.status = 200;
    reply.headers.push_back("Content-Type: text/html; charset=utf-8");
    reply.body = body;
    return true;
}

}  // namespace standin
