/*
 * Stores the four login texts together; isEmpty treats null and empty alike, so a new record, a
 * cleared one and a half-filled one all count as empty.
 */
#include "host/sdk/account/LoginData.h"

namespace {
bool Blank(const std::optional<std::string>& text) {
    return !text || text->empty();
}
}  // namespace

void LoginData::SetData(std::string p, std::string id, std::string t, std::string session) {
    platform = std::move(p);
    uid = std::move(id);
    token = std::move(t);
    sessionId = std::move(session);
}

void LoginData::Clear() {
    uid = "";
    token = "";
    sessionId = "";
    platform = "";
}

bool LoginData::isEmpty() const {
    return Blank(uid) || Blank(token) || Blank(platform) || Blank(sessionId);
}
