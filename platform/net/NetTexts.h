// Fixed texts of the network services, quoted by the code and its tests alike.
#pragma once

namespace engine::net_texts {

// A name that resolved to no address, or a resolver that gave no text of its own.
inline constexpr const char* kHostNotFound = "No such host is known.";

// HTTP request errors that do not come from libcurl's own messages.
inline constexpr const char* kRequestAborted = "Request aborted";
inline constexpr const char* kRequestTimeout = "Request timeout";
inline constexpr const char* kBodyTooLarge = "Response body exceeds the request's size limit";
inline constexpr const char* kHeadersTooLarge = "Response headers exceed the size limit";
inline constexpr const char* kFileWriteFailed = "Cannot write the download file: ";
inline constexpr const char* kUnsupportedMethod = "Unsupported request method: ";
inline constexpr const char* kNoRoute = "Cannot connect to destination host";
// Prefix of a protocol error's text, followed by the response code ("HTTP error 404") when the
// server sent no status line of its own.
inline constexpr const char* kHttpErrorPrefix = "HTTP error ";

}  // namespace engine::net_texts
