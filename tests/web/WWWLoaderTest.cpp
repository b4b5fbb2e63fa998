// The web loader: merged requests for one URL, error deliveries, and where LoadFile and
// LoadStreamingAsset send their requests.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "host/shell/web/WWWLoader.h"
#include "host/shell/web/WebTexts.h"
#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/net/testing/LoopbackHttpServer.h"
#include "tests/web/WebTestSupport.h"

namespace engine {
namespace {

using Bytes = std::shared_ptr<std::vector<uint8_t>>;
using testing::LoopbackHttpResponse;
using testing::LoopbackHttpServer;

std::vector<uint8_t> BytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// A loopback port that nothing listens on: bound once, then closed again.
uint16_t ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the system to pick a free one;
    // getsockname then reads back which it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), size), 0);
    EXPECT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size), 0);
    ::close(fd);
    // The port is stored in network byte order and must be converted before it goes into a URL as
    // text.
    return ntohs(address.sin_port);
}

// Records every delivery with the caller's label.
struct Deliveries {
    struct Delivery {
        std::string label;
        Bytes bytes;
    };
    std::vector<Delivery> list;

    // The label is copied into the action, so each delivery names the call it belongs to even when
    // several share a URL. The action also points at this object, which must outlive the load.
    BytesAction To(std::string label) {
        return BytesAction::FromFunctor(
            [this, label](Bytes bytes) {
                list.push_back({label, std::move(bytes)});
            },
            this);
    }
};

class WWWLoaderTest : public WebTest {
protected:
    WWWLoaderTest() {
        // The object is kept as well as the loader, because one test deactivates and destroys it
        // to stop the loads.
        object = SceneObject::Create("WWWLoader");
        loader = object->AddComponent<WWWLoader>();
        server.SetResponse("/data.bin", {200, "OK", {}, "payload"});
    }

    // Writes below the folder that `streaming` names, the read-only side of the lookup; Persistent
    // below writes the downloaded side.
    void Packaged(const std::string& relative, const std::string& text) {
        temp.Write("pkg/assets/" + relative, text);
    }
    void Persistent(const std::string& relative, const std::string& text) {
        temp.Write("data/files/" + relative, text);
    }

    LoopbackHttpServer server;
    std::shared_ptr<SceneObject> object;
    WWWLoader* loader = nullptr;
    Deliveries got;
};

TEST_F(WWWLoaderTest, OneUrlAskedTwiceInAFrameMakesOneRequestAndALaterCallANewOne) {
    ASSERT_EQ(WWWLoader::Inst(), loader);
    const std::string url = server.Url("/data.bin");
    loader->LoadURL(url, got.To("first"));
    loader->LoadURL(url, got.To("second"));
    // An unfinished load is tracked by its URL, and the second call joins that entry instead of
    // sending a request.
    EXPECT_TRUE(loader->IsInFlight(url));
    EXPECT_TRUE(got.list.empty());  // never inside the call

    ASSERT_TRUE(StepUntil([&] { return got.list.size() == 2; }));
    EXPECT_EQ(server.RequestCount("/data.bin"), 1u);
    EXPECT_EQ(got.list[0].label, "first");
    EXPECT_EQ(got.list[1].label, "second");
    ASSERT_NE(got.list[0].bytes, nullptr);
    // The pointers are compared, not the contents: merged callers share one vector, so a callback
    // that changes it changes it for the others.
    EXPECT_EQ(got.list[0].bytes, got.list[1].bytes);  // the same array
    EXPECT_EQ(*got.list[0].bytes, BytesOf("payload"));
    EXPECT_FALSE(loader->IsInFlight(url));

    // Finished results are not kept; once the entry is gone the same URL goes to the server again.
    loader->LoadURL(url, got.To("third"));
    ASSERT_TRUE(StepUntil([&] { return got.list.size() == 3; }));
    EXPECT_EQ(server.RequestCount("/data.bin"), 2u);
    EXPECT_EQ(*got.list[2].bytes, BytesOf("payload"));
    EXPECT_TRUE(Logged(LogType::Error).empty());
}

TEST_F(WWWLoaderTest, AnErrorStatusLogsTwoLinesAndDeliversTheErrorPage) {
    server.SetResponse("/gone", {404, "Not Found", {}, "no such page"});
    const std::string url = server.Url("/gone");
    loader->LoadURL(url, got.To("a"));
    ASSERT_TRUE(StepUntil([&] { return got.list.size() == 1; }));
    // The order is fixed: first the line with the URL, then the status line.
    EXPECT_EQ(Logged(LogType::Error),
              (std::vector<std::string>{web_texts::kLoadError + url, "HTTP/1.1 404 Not Found"}));
    ASSERT_NE(got.list[0].bytes, nullptr);
    // The body of a failed reply is delivered like any other, so a callback cannot tell a 404 from
    // a success by its bytes alone.
    EXPECT_EQ(*got.list[0].bytes, BytesOf("no such page"));
}

TEST_F(WWWLoaderTest, AnUnreachableAddressLogsTwoLinesAndDeliversAnEmptyArray) {
    const std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x";
    loader->LoadURL(url, got.To("a"));
    ASSERT_TRUE(StepUntil([&] { return got.list.size() == 1; }));
    const auto errors = Logged(LogType::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], web_texts::kLoadError + url);
    // The second line comes from the transport and its wording may vary, so it only has to be
    // non-empty.
    EXPECT_FALSE(errors[1].empty());
    ASSERT_NE(got.list[0].bytes, nullptr);  // an array, not "no bytes"
    EXPECT_TRUE(got.list[0].bytes->empty());
}

TEST_F(WWWLoaderTest, LoadFileReadsThePackagedAndTheDownloadedCopy) {
    Packaged("AssetBundles/ui/main", "packaged main");
    Packaged("AssetBundles/ui/both", "packaged both");
    Persistent("AssetBundles/ui/both", "downloaded both");
    // The name is lowered before the lookup: "UI/Main" finds the bundle stored as ui/main.
    loader->LoadFile("UI/Main", got.To("main"));
    loader->LoadFile("ui/both", got.To("both"));
    ASSERT_TRUE(StepUntil([&] { return got.list.size() == 2; }));
    // These are two different URLs, so their order of arrival is not fixed and each result is
    // matched by its label.
    for (const auto& delivery : got.list) {
        ASSERT_NE(delivery.bytes, nullptr) << delivery.label;
        const std::string text(delivery.bytes->begin(), delivery.bytes->end());
        // Where both copies exist, the downloaded one wins over the packaged one.
        EXPECT_EQ(text, delivery.label == "main" ? "packaged main" : "downloaded both");
    }
    EXPECT_TRUE(Logged(LogType::Error).empty());
}

TEST_F(WWWLoaderTest, RequestUrlsOfFilesAndPackagedAssets) {
    // The fake only records requests here and nothing answers them. No frame is stepped either, so
    // each URL must have been requested inside its call.
    auto http = UseFakeHttp();
    Packaged("AssetBundles/ui/main", "p");
    Packaged("AssetBundles/char/hero.dr", "p");
    Packaged("AssetBundles/ui/both", "p");
    Persistent("AssetBundles/ui/both", "d");
    loader->LoadFile("ui/main", got.To("a"));
    // Only char/hero.dr exists in the package, so the name without an ending has to resolve to the
    // stored one.
    loader->LoadFile("Char/Hero", got.To("b"));
    loader->LoadFile("ui/both", got.To("c"));
    loader->LoadStreamingAsset("ClientConfig", got.To("d"));
    // An empty name requests the streaming folder itself, without a trailing slash.
    loader->LoadStreamingAsset("", got.To("e"));
    std::vector<std::string> urls;
    for (const auto& request : http->requests()) {
        urls.push_back(request.url);
    }
    EXPECT_EQ(urls, (std::vector<std::string>{
                        streaming + "/AssetBundles/ui/main",       // packaged: as it is
                        streaming + "/AssetBundles/char/hero.dr",  // under its stored name
                        "file://" + persistent + "/AssetBundles/ui/both",
                        streaming + "/ClientConfig",
                        streaming,
                    }));
}

TEST_F(WWWLoaderTest, LoadFileOfAMissingBundleAnswersInsideTheCallWithNoBytes) {
    auto http = UseFakeHttp();
    loader->LoadFile("ui/missing", got.To("a"));
    ASSERT_EQ(got.list.size(), 1u);
    // Null bytes mean the file was not found, while an unreachable address gives an empty array;
    // callers can tell the two apart.
    EXPECT_EQ(got.list[0].bytes, nullptr);
    // The warning names the packaged path, the last place a bundle could have been.
    EXPECT_EQ(Logged(LogType::Warning),
              (std::vector<std::string>{web_texts::kFileNotFound + streaming +
                                        "/AssetBundles/ui/missing"}));
    EXPECT_EQ(loader->inFlightCount(), 0u);
    EXPECT_TRUE(http->requests().empty());
    // The callback is required, whether or not the file exists.
    EXPECT_THROW(loader->LoadFile("ui/missing", {}), NullReferenceError);
}

TEST_F(WWWLoaderTest, ACallbackMissingFromEveryCallerFailsAfterItsEntryIsRemoved) {
    auto http = UseFakeHttp();
    const std::string url = "http://cdn.test/a";
    // LoadURL accepts an empty callback and fails only at delivery, whereas LoadFile throws inside
    // the call.
    loader->LoadURL(url, {});
    ASSERT_EQ(http->pending().size(), 1u);
    http->Respond(http->pending()[0], {200, "x"});
    // The entry has to go before the callback is invoked; otherwise the exception would leave the
    // URL in flight and later calls would join a load that never ends.
    ASSERT_TRUE(StepUntil([&] { return !loader->IsInFlight(url); }));
    EXPECT_EQ(Logged(LogType::Exception).size(), 1u);
    // A caller with a callback merged behind one without is still served.
    loader->LoadURL(url, {});
    loader->LoadURL(url, got.To("b"));
    // The answered request has left the pending list and the two new calls were merged, so index 0
    // is their one request.
    http->Respond(http->pending()[0], {200, "y"});
    ASSERT_TRUE(StepUntil([&] { return got.list.size() == 1; }));
    EXPECT_EQ(*got.list[0].bytes, BytesOf("y"));
}

TEST_F(WWWLoaderTest, StoppedLoadsNeverCallBackAndLeaveTheirUrlFree) {
    auto http = UseFakeHttp();
    const std::string url = "http://cdn.test/a";
    loader->LoadURL(url, got.To("before"));
    object->SetActive(false);  // stops the loader's routines; the request is dropped
    EXPECT_FALSE(loader->IsInFlight(url));
    object->SetActive(true);
    loader->LoadURL(url, got.To("after"));
    // Two requests show that the call after the stop started afresh instead of joining the dropped
    // load.
    EXPECT_EQ(http->RequestCount(url), 2u);
    for (const auto& pending : http->pending()) {
        http->Respond(pending, {200, "z"});
    }
    ASSERT_TRUE(StepUntil([&] { return !got.list.empty(); }));
    // One more frame, so a late delivery to "before" would still be caught by the count below.
    NextFrame();
    ASSERT_EQ(got.list.size(), 1u);
    EXPECT_EQ(got.list[0].label, "after");

    loader->LoadURL(url, got.To("destroyed"));
    // Destroys the loader together with its object, so `loader` must not be used from here on.
    Object::DestroyImmediate(object.get());
    for (const auto& pending : http->pending()) {
        http->Respond(pending, {200, "z"});
    }
    for (int i = 0; i < 3; ++i) {
        NextFrame();
    }
    EXPECT_EQ(got.list.size(), 1u);
    // The destroyed loader gives up its registration, which leaves Inst() null instead of
    // dangling.
    EXPECT_EQ(WWWLoader::Inst(), nullptr);
}

TEST_F(WWWLoaderTest, ASecondLoaderWarnsAndTheFirstStaysRegistered) {
    SceneObject::Create("Other")->AddComponent<WWWLoader>();
    // The newcomer does not take over: callers that go through Inst() keep the loader holding the
    // loads in flight.
    EXPECT_EQ(WWWLoader::Inst(), loader);
    EXPECT_EQ(Logged(LogType::Warning), (std::vector<std::string>{web_texts::kWWWLoaderSingleton}));
}

}  // namespace
}  // namespace engine
