// The request-head reader our HTTP servers share: heads that arrive in pieces, bytes after the
// head kept for the next request, and heads too large or malformed.
#include <gtest/gtest.h>

#include "platform/net/HttpRequestHead.h"

namespace {

using engine::HttpHeadReader;

TEST(HttpHeadReader, ReadsAHeadByteByByteAndKeepsWhatFollows) {
    const std::string bytes =
        "GET /a?b=1 HTTP/1.1\r\nHost: x\r\nConnection:  close \r\nno colon\r\n\r\nGET /next";
    HttpHeadReader reader;
    HttpHeadReader::State state = HttpHeadReader::State::NeedMore;
    // Single bytes split each line end, and the blank line that closes the head, over several
    // calls. Bytes fed after that leave the state at Complete and gather in rest().
    for (char c : bytes) {
        state = reader.Feed(std::string_view(&c, 1));
    }
    ASSERT_EQ(state, HttpHeadReader::State::Complete);
    EXPECT_EQ(reader.head().method, "GET");
    EXPECT_EQ(reader.head().target, "/a?b=1");
    EXPECT_EQ(reader.head().version, "HTTP/1.1");
    // Three lines follow the request line, but the one without a colon is dropped rather than
    // refused.
    EXPECT_EQ(reader.head().headers.size(), 2u);
    EXPECT_EQ(reader.head().Header("connection"), "close");
    EXPECT_EQ(reader.rest(), "GET /next");
    // The leftover "GET /next" becomes the start of the second head, completed by the text added
    // here.
    EXPECT_EQ(reader.Restart(reader.TakeRest() + " HTTP/1.1\r\n\r\n"),
              HttpHeadReader::State::Complete);
    EXPECT_EQ(reader.head().target, "/next");
    EXPECT_TRUE(reader.rest().empty());
}

TEST(HttpHeadReader, RefusesHeadsTooLargeOrMalformed) {
    HttpHeadReader small(32);
    // Refused although no line has ended yet, so a sender can't make the reader buffer without
    // limit.
    EXPECT_EQ(small.Feed(std::string(40, 'a')), HttpHeadReader::State::TooLarge);
    HttpHeadReader exact(32);
    // This head is well formed and complete but 48 bytes long, so the limit of 32 holds even when
    // everything comes in one call.
    EXPECT_EQ(exact.Feed("GET /" + std::string(30, 'a') + " HTTP/1.1\r\n\r\n"),
              HttpHeadReader::State::TooLarge);
    for (const char* head :
         {"GET\r\n\r\n", "GET /x\r\n\r\n", " /x HTTP/1.1\r\n\r\n", "GET /x \r\n\r\n"}) {
        // Each bad head needs a new reader, as the state of the last one would carry over.
        HttpHeadReader reader;
        EXPECT_EQ(reader.Feed(head), HttpHeadReader::State::Malformed) << head;
    }
}

}  // namespace
