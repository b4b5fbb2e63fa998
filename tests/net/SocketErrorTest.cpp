/*
 * Checks the mapping from the operating system's errno values to the socket error numbering, and
 * from those codes to names. A parameterised test walks the table in both steps, errno to code and
 * code to name; a separate test covers values the table lacks.
 */
#include "platform/net/SocketError.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace engine {
namespace {

struct ErrnoCase {
    int osError;
    int code;
    const char* name;
};

class SocketErrorTable : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(SocketErrorTable, MapsTheOsErrorAndNamesIt) {
    const ErrnoCase& c = GetParam();
    EXPECT_EQ(SocketErrorFromErrno(c.osError), c.code);
    EXPECT_EQ(SocketErrorName(c.code), c.name);
}

// ENOTCONN, for example, must become 10057, and 10057 must be named "NotConnected".
INSTANTIATE_TEST_SUITE_P(Table, SocketErrorTable,
                         ::testing::Values(ErrnoCase{0, 0, "Success"},
                                           ErrnoCase{ENOTCONN, 10057, "NotConnected"},
                                           ErrnoCase{ECONNREFUSED, 10061, "ConnectionRefused"},
                                           ErrnoCase{ETIMEDOUT, 10060, "TimedOut"},
                                           ErrnoCase{ECONNRESET, 10054, "ConnectionReset"},
                                           ErrnoCase{ECONNABORTED, 10053, "ConnectionAborted"},
                                           ErrnoCase{ENETUNREACH, 10051, "NetworkUnreachable"},
                                           ErrnoCase{EHOSTUNREACH, 10065, "HostUnreachable"},
                                           ErrnoCase{ECANCELED, 995, "OperationAborted"}));

// An errno without an entry keeps its own number, and its text is that number in decimal. A code
// without a name gives an empty name, while 11001 has one although no errno above leads to it.
TEST(SocketError, CodesOutsideTheTablePassThroughAsTheOsReportsThem) {
    EXPECT_EQ(SocketErrorFromErrno(EADDRINUSE), EADDRINUSE);
    EXPECT_EQ(SocketErrorFromErrno(EPIPE), EPIPE);
    EXPECT_EQ(SocketErrorText(EPIPE), std::to_string(EPIPE));
    EXPECT_EQ(SocketErrorText(11001), "HostNotFound");
    EXPECT_EQ(ToCode(SocketError::HostNotFound), 11001);
    EXPECT_TRUE(SocketErrorName(123456).empty());
}

}  // namespace
}  // namespace engine
