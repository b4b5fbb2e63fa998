// docs/protocol.md read back: its frame-cutting and framing examples are what the code does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "host/net/PackStream.h"
#include "host/net/ReceiveWindow.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The lines of the page's fenced block tagged `example=<name>`.
std::vector<std::string> Example(const std::string& name) {
    // If the page can't be opened, getline fails at once and the result is empty, so the callers
    // check the number of lines before looping over them.
    std::ifstream in(GAMEHOST_SOURCE_DIR "/docs/protocol.md");
    std::vector<std::string> lines;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("```", 0) == 0) {
            // Closing fences start with the same backticks, so a fence met inside the block ends
            // it, whatever its tag. Outside, only a fence carrying the tag opens one, and blocks
            // sharing a tag add up.
            inside = !inside && line.find("example=" + name) != std::string::npos;
            continue;
        }
        if (inside && !line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Characters that aren't hex digits are skipped, so "08 3F" gives 0x08, 0x3F, and an odd last
// digit is dropped. Letters a to f inside ordinary words count as digits, so callers must cut
// labels off first.
Bytes Hex(const std::string& text) {
    Bytes bytes;
    std::string digits;
    for (char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
    }
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// Text of spaces alone becomes empty: the first erase removes it whole, and npos + 1 wraps to 0 in
// the second.
std::string Trim(std::string text) {
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// "cmd idx flag payload" per frame, then "length-error n" when cutting stopped there.
std::string Describe(const std::vector<std::shared_ptr<Packet>>& packets,
                     const ReceiveContext& context) {
    std::string text;
    for (const auto& packet : packets) {
        if (!text.empty())
            text += "; ";
        std::ostringstream frame;
        frame << packet->cmd() << ' ' << packet->idx() << ' ' << (packet->isCompressed() ? 2 : 0)
              << ' ';
        // A dash stands for an empty payload, so a frame keeps its four columns.
        if (packet->data()->empty()) {
            frame << '-';
        }
        for (std::uint8_t b : *packet->data()) {
            static const char* kDigits = "0123456789ABCDEF";
            frame << kDigits[b >> 4] << kDigits[b & 15];
        }
        text += frame.str();
    }
    if (const auto* error = std::get_if<FrameLengthError>(&context.userToken)) {
        text += "; length-error " + std::to_string(error->length);
    }
    return text;
}

// One window and one context serve the whole stream, because a frame cut short by a slice is
// continued from the context. The slice must be from 1 to 1024: zero would loop forever, and more
// would overrun the window.
std::string Cut(const Bytes& stream, std::size_t slice) {
    ReceiveWindow window(1024);
    ReceiveContext context;
    window.initBuffer(context);
    std::vector<std::shared_ptr<Packet>> all;
    for (std::size_t at = 0; at < stream.size(); at += slice) {
        const std::size_t n = std::min(slice, stream.size() - at);
        std::memcpy(context.buffer->data() + context.offset, stream.data() + at, n);
        context.bytesTransferred = n;
        auto packets = window.ParsePackets(context);
        all.insert(all.end(), packets.begin(), packets.end());
    }
    return Describe(all, context);
}

TEST(ProtocolDocs, FrameExamplesCutAsShown) {
    const auto lines = Example("frames");
    // Without a minimum, a renamed tag or a missing page would leave nothing to loop over and the
    // test would pass.
    ASSERT_GE(lines.size(), 4u);
    for (const std::string& line : lines) {
        const auto arrow = line.find("=>");
        ASSERT_NE(arrow, std::string::npos) << line;
        // The flag is shown as written in the example (0 or 2): only those two are used there.
        const Bytes stream = Hex(line.substr(0, arrow));
        const std::string expected = Trim(line.substr(arrow + 2));
        EXPECT_EQ(Cut(stream, 1024), expected) << line;
        // Feeding single bytes must give the same text as one large receive, so the result can't
        // depend on where receives split.
        EXPECT_EQ(Cut(stream, 1), expected) << line;
    }
}

TEST(ProtocolDocs, FramingExamplesWriteAsShown) {
    const auto lines = Example("framing");
    ASSERT_GE(lines.size(), 1u);
    for (const std::string& line : lines) {
        const auto command = line.find("command");
        const auto arrow = line.find("=>");
        ASSERT_TRUE(command != std::string::npos && arrow != std::string::npos) << line;
        // The word "payload" is cut off because its a, d and a would be read as hex digits.
        const Bytes payload = Hex(
            line.substr(std::string("payload").size(), command - std::string("payload").size()));
        // 7 is the length of "command"; stoul skips the spaces after it and stops at the first
        // character that isn't a digit.
        const auto cmd = static_cast<std::uint32_t>(std::stoul(line.substr(command + 7)));
        PackStream stream(static_cast<int>(payload.size()) + 7);
        // The length leaves out its own two bytes but counts flag, command and index: a 5-byte
        // payload writes 10 in a 12-byte frame.
        stream.WriteUint16(static_cast<std::uint32_t>(payload.size()) + 5);
        stream.WriteUint8(0);
        stream.WriteUint16(cmd);
        stream.WriteUint16(0);
        stream.WriteBuffer(std::make_shared<Bytes>(payload));
        EXPECT_EQ(*stream.ToArray(), Hex(line.substr(arrow + 2))) << line;
    }
}

}  // namespace
