// The CDN list of a real version reply, from the loopback gateway that the test starts on
// 127.0.0.1, handed to the update system's groups.
#include <gtest/gtest.h>

#include "host/patch/version/VersionConn.h"
#include "platform/core/Dispatcher.h"
#include "platform/lua/LuaLog.h"
#include "platform/net/testing/PollUntil.h"
#include "tests/patch/GroupsFixture.h"
#include "tools/loopback/Gateway.h"

namespace groups_test {
namespace {

class GroupsCdnQueryTest : public GroupsTest {
protected:
    GroupsCdnQueryTest() {
        engine::Dispatcher::Clear();
        engine::LuaLog::SetWriter([](engine::LuaLogLevel, std::string_view) {});
    }
    ~GroupsCdnQueryTest() override {
        engine::Dispatcher::Clear();
        engine::LuaLog::SetWriter({});
    }
};

TEST_F(GroupsCdnQueryTest, TheRepliedCdnListGivesEveryGroupItsOwnArray) {
    const std::vector<std::string> served{"http://127.0.0.1:8101/res/", "http://127.0.0.2:8102/"};
    loopback::GatewayOptions options;
    options.reply.set_gateway_ip("127.0.0.1");
    options.reply.set_gateway_port(7100);
    options.reply.set_url("");
    options.reply.add_version("$DEFAULT_RES$1$0$5");
    options.reply.set_is_ts(0);
    options.reply.set_timestamp(1700000000);
    options.reply.set_monday_0oclock_timestamp(1699833600);
    for (const std::string& address : served) {
        options.reply.add_cdn_list(address);
    }
    loopback::Gateway gateway(std::move(options));
    gateway.Start();

    VersionConn query("127.0.0.1", gateway.port(), 0, "0");
    query.Fetch();
    ASSERT_TRUE(engine::testing::PollUntil([&] { return !query.fetching; },
                                           [] { engine::Dispatcher::RunPending(); }));
    ASSERT_TRUE(query.fetched);
    const std::vector<std::string> cdnList(query.sc->cdn_list().begin(),
                                           query.sc->cdn_list().end());
    EXPECT_EQ(cdnList, served);
    query.Dispose();

    Settings({{"DEFAULT_RES", Group("DEFAULT_RES")}, {"PAINTING", Group("PAINTING")}},
             R"("cdnUrlList": ["http://package.invalid/"])");
    Carvosk* updater = Wake();
    ASSERT_NE(updater, nullptr);
    messages.clear();
    updater->SetCdnUrlList(cdnList);
    EXPECT_EQ(Infos(), served);
    const auto& groups = *updater->GetAllGroups();
    EXPECT_EQ(*groups[0]->cdnURLArr, served);
    EXPECT_EQ(*groups[1]->cdnURLArr, served);
    EXPECT_NE(groups[0]->cdnURLArr, groups[1]->cdnURLArr);
    EXPECT_EQ(updater->GetCdnUrlList(), served);
    EXPECT_EQ(updater->GetOriginalCdnUrlList(),
              std::vector<std::string>{"http://package.invalid/"});
}

}  // namespace
}  // namespace groups_test
