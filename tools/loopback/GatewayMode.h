// How the loopback gateway treats one accepted connection, and the text form of a mode that
// configurations and tests write ("answer", "raw 0A FF", "command 10999", "repeat 2", ...).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace loopback {

struct GatewayMode {
    enum class Kind { Answer, Silent, Close, Raw, Dribble, Compressed, Command, Repeat };

    Kind kind = Kind::Answer;
    // Raw: the payload of the one frame sent.
    std::vector<std::uint8_t> bytes;
    // Command: the command number of the answer; Repeat: how many answer frames.
    std::uint32_t number = 0;

    // The payload of "raw" without bytes: no valid message of any kind (a truncated varint).
    static std::vector<std::uint8_t> DefaultRawPayload();

    // "answer", "silent", "close", "raw [HEX...]", "dribble", "compressed", "command N" (N up to
    // 65535), "repeat N" (N from 1 to 1000). Hex bytes may be separated by spaces. Throws
    // std::invalid_argument naming the text for anything else.
    static GatewayMode Parse(std::string_view text);
    std::string Text() const;
};

inline constexpr std::uint32_t kMaxRepeat = 1000;

}  // namespace loopback
