/*
 * Brings up the demo CDN and gateway and builds the reply that ties them together. The order
 * matters: the index supplies the version entries, the CDN starts before its base URLs go into the
 * reply, and the gateway starts before its own port does. The gateway works from a copy of the
 * reply, so a later change to reply_ reaches it through SetReply.
 */
#include "tools/loopback/DemoServers.h"

#include <chrono>

#include "platform/core/Log.h"
#include "tools/loopback/ContentIndex.h"

namespace loopback {

namespace {

constexpr std::int64_t kDay = 24 * 3600;

// Seconds since the epoch of the current week's Monday, 00:00 UTC (the epoch was a Thursday).
std::uint32_t MondayMidnight(std::int64_t now) {
    // Day 0 lies three days after a Monday, hence the + 3: day 10, a Sunday, gives (10 + 3) % 7 =
    // 6 and so day 4, the Monday before it.
    const std::int64_t days = now / kDay;
    return static_cast<std::uint32_t>((days - (days + 3) % 7) * kDay);
}

}  // namespace

DemoServers::DemoServers(const std::filesystem::path& content) {
    std::vector<ContentGroup> groups;
    try {
        groups = ReadContentIndex(content).groups;
        hasContent_ = true;
    } catch (const ContentIndexError& error) {
        engine::Log::Warning(std::string("demo CDN: no content (") + error.what() +
                             "); the CDN serves an empty folder");
    }
    CdnOptions cdnOptions;
    cdnOptions.hosts = {CdnHost{"127.0.0.1", 0, "/"}, CdnHost{"127.0.0.2", 0, "/cdn/"}};
    // Without a readable index, groups stays empty and the CDN gets an empty path, so both servers
    // still start.
    cdnOptions.content = hasContent_ ? content : std::filesystem::path();
    cdn_ = std::make_unique<Cdn>(std::move(cdnOptions));
    cdn_->Start();

    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    reply_.set_gateway_ip("127.0.0.1");
    reply_.set_gateway_port(0);
    reply_.set_url("");
    for (const auto& group : groups) {
        reply_.add_version(group.entry);
    }
    reply_.set_is_ts(0);
    reply_.set_timestamp(static_cast<std::uint32_t>(now));
    reply_.set_monday_0oclock_timestamp(MondayMidnight(now));
    reply_.add_cdn_list(cdn_->baseUrl(0));
    reply_.add_cdn_list(cdn_->baseUrl(1));

    GatewayOptions gatewayOptions;
    gatewayOptions.reply = reply_;
    gateway_ = std::make_unique<Gateway>(std::move(gatewayOptions));
    gateway_->Start();
    // The reply names the gateway itself as the login gateway, now that its port is known.
    reply_.set_gateway_port(gateway_->port());
    gateway_->SetReply(reply_);

    engine::Log::Info("demo gateway: " + gateway_->endpoint());
    engine::Log::Info("demo CDN host: " + cdn_->baseUrl(0));
    engine::Log::Info("demo CDN host: " + cdn_->baseUrl(1));
}

DemoServers::~DemoServers() {
    Stop();
}

void DemoServers::Stop() {
    gateway_->Stop();
    cdn_->Stop();
}

}  // namespace loopback
