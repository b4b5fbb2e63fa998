// Encoding and decoding of the p10 protocol messages (proto2 wire format). The encoder leaves out
// every optional field whose value equals its default, as the protocol's peers expect, and writes
// required fields whatever their value; the decoder refuses a message without a required field.
// Undeclared fields survive a decode and re-encode.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/net/p10.pb.h"

namespace p10 {

// Every set field except optional ones equal to their defaults (nested messages alike); a
// missing required field is simply not written.
std::vector<std::uint8_t> Encode(const google::protobuf::Message& message);

// Replaces `message` with the decoded bytes. False, with the reason in `error` when given, for
// bytes that are no valid message of its type or that lack a required field.
bool Decode(std::span<const std::uint8_t> bytes, google::protobuf::Message& message,
            std::string* error = nullptr);

template <class M>
std::optional<M> Decode(std::span<const std::uint8_t> bytes, std::string* error = nullptr) {
    M message;
    if (!Decode(bytes, message, error)) {
        return std::nullopt;
    }
    return message;
}

// The message's store of undeclared fields; nullptr when it holds none and `createIfMissing`
// is false.
google::protobuf::UnknownFieldSet* GetExtensionObject(google::protobuf::Message& message,
                                                      bool createIfMissing);

}  // namespace p10
