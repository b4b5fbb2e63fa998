// docs/net.md read back: its socket-error table and its URL examples are what the code does.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "platform/net/SocketError.h"
#include "platform/net/UrlResolution.h"

namespace engine {
namespace {

// Reads the page in one go. A file that can't be opened gives an empty string, which shows up
// later as a missing marker or a wrong row count.
std::string Page() {
    std::ifstream in(GAMEHOST_SOURCE_DIR "/docs/net.md");
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string Trim(std::string text) {
    // Text of spaces alone is emptied here, as the search gives npos. The next search then gives
    // npos too, and npos + 1 wraps to 0, a valid position to erase from.
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream stream(line);
    // getline gives no extra cell after a closing bar, so a table row has an empty first cell but
    // no empty last one.
    for (std::string cell; std::getline(stream, cell, '|');) {
        cells.push_back(Trim(cell));
    }
    return cells;
}

TEST(NetDocs, TheSocketErrorTableIsTheCodesTable) {
    // The keys must match the trimmed first column letter for letter, remark in brackets included.
    const std::map<std::string, int> errnos = {{"ENOTCONN", ENOTCONN},
                                               {"ECONNREFUSED", ECONNREFUSED},
                                               {"ETIMEDOUT", ETIMEDOUT},
                                               {"ECONNRESET", ECONNRESET},
                                               {"ECONNABORTED", ECONNABORTED},
                                               {"ENETUNREACH", ENETUNREACH},
                                               {"EHOSTUNREACH", EHOSTUNREACH},
                                               {"ECANCELED (a cancelled operation)", ECANCELED},
                                               {"0", 0}};
    std::stringstream page(Page());
    int rows = 0;
    for (std::string line; std::getline(page, line);) {
        std::vector<std::string> cells = Cells(line);
        // "| ENOTCONN | 10057 `NotConnected` |" splits into "", name, code.
        if (cells.size() != 3 || errnos.count(cells[1]) == 0) {
            continue;
        }
        // For "10057 `NotConnected`" the code is the text before the first space, and the name is
        // what stands between the two backquotes.
        std::string code = cells[2].substr(0, cells[2].find(' '));
        std::string name = cells[2].substr(cells[2].find('`') + 1);
        name = name.substr(0, name.find('`'));
        EXPECT_EQ(SocketErrorFromErrno(errnos.at(cells[1])), std::stoi(code)) << line;
        EXPECT_EQ(SocketErrorName(std::stoi(code)), name) << line;
        ++rows;
    }
    // Rows with an unknown name are skipped silently above, so this count is what catches a
    // renamed, lost or repeated row.
    EXPECT_EQ(rows, 9);
}

TEST(NetDocs, TheUrlExamplesResolveAsShown) {
    const std::string page = Page();
    const std::string open = "```text example=url-resolution\n";
    std::size_t begin = page.find(open);
    ASSERT_NE(begin, std::string::npos);
    begin += open.size();
    // Without a closing fence the length is huge, and substr stops at the end of the page.
    std::stringstream block(page.substr(begin, page.find("```", begin) - begin));
    int rows = 0;
    for (std::string line; std::getline(block, line);) {
        std::vector<std::string> cells = Cells(line);
        ASSERT_EQ(cells.size(), 3u) << line;
        EXPECT_EQ(ResolveUrlReference(cells[0], cells[1]), cells[2]) << line;
        ++rows;
    }
    EXPECT_GE(rows, 6);
}

}  // namespace
}  // namespace engine
