// Body sinks, header lines and result classification shared by the HTTP backends.
#include "platform/net/HttpInternal.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/core/Checkpoint.h"
#include "platform/net/NetTexts.h"

namespace engine::http_internal {
namespace {

// Stores a response body, reads response header lines and turns the way a request ended into an
// HttpResult. A backend makes a DownloadSink for the request, passes body chunks to Write and then
// calls BuildResult, which picks the outcome, closes the sink and takes the body out of it. The
// sink's error text doubles as its failed state: once set, further writes are refused, and
// BuildResult reports it unless the request was aborted. AddHeaderLine fills the ResponseHead that
// goes into the same call.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

DownloadSink::DownloadSink(const HttpRequestOptions& options) : options_(options) {
    if (options.downloadFile.empty()) {
        return;
    }
    // The folders first: a download into a folder that does not exist yet is written, not
    // refused. Nothing is removed again on failure; only the file is the transfer's.
    const std::filesystem::path folder = options.downloadFile.parent_path();
    std::error_code folderError;
    // A bare file name has an empty parent path, and there is no folder to make.
    if (!folder.empty() && !std::filesystem::is_directory(folder, folderError)) {
        std::filesystem::create_directories(folder, folderError);
        if (folderError) {
            error_ = std::string(net_texts::kFileWriteFailed) + options.downloadFile.string() +
                     ": " + folderError.message();
            return;
        }
    }
    file_.reset(std::fopen(options.downloadFile.c_str(), "wb"));
    if (!file_) {
        error_ = std::string(net_texts::kFileWriteFailed) + options.downloadFile.string() + ": " +
                 std::strerror(errno);
    }
}

bool DownloadSink::Write(const char* data, std::size_t size) {
    if (failed()) {
        return false;
    }
    if (file_) {
        if (std::fwrite(data, 1, size, file_.get()) != size) {
            error_ = std::string(net_texts::kFileWriteFailed) + options_.downloadFile.string() +
                     ": " + std::strerror(errno);
            return false;
        }
        // The first chunk is flushed so that its bytes have left the stdio buffer when the
        // checkpoint is reached; later chunks are left to normal buffering.
        if (!partialPassed_) {
            partialPassed_ = true;
            std::fflush(file_.get());
            Checkpoint(checkpoint::kFilePartial);
        }
    } else {
        // Written as a subtraction because adding the sizes could wrap; the first test keeps the
        // subtraction from wrapping. With a limit of 100 and 60 bytes held, a chunk of 40 fits
        // exactly, while one of 50 fails since 60 > 50, and none of it is stored or counted.
        if (size > options_.maxMemoryBytes || body_.size() > options_.maxMemoryBytes - size) {
            error_ = net_texts::kBodyTooLarge;
            return false;
        }
        body_.insert(body_.end(), data, data + size);
    }
    written_ += size;
    return true;
}

bool DownloadSink::Close(bool succeeded) {
    if (options_.downloadFile.empty()) {
        return true;
    }
    bool closed = true;
    if (file_) {
        // release() gives up ownership first, so FileCloser does not close the same file again.
        closed = std::fclose(file_.release()) == 0;
        if (!closed && error_.empty()) {
            error_ = std::string(net_texts::kFileWriteFailed) + options_.downloadFile.string();
        }
    }
    if ((!succeeded || !closed) && options_.removeFileOnFailure) {
        std::error_code ignored;
        std::filesystem::remove(options_.downloadFile, ignored);
    }
    return closed;
}

HttpResult BuildResult(const TransportEnd& end, ResponseHead head, DownloadSink& sink) {
    HttpResult result;
    result.responseCode = head.status;
    result.headers = std::move(head.headers);
    result.downloadedBytes = sink.written();
    if (end.aborted) {
        result.outcome = HttpOutcome::Aborted;
        result.error = net_texts::kRequestAborted;
    } else if (sink.failed()) {
        result.outcome = HttpOutcome::DataProcessingError;
        result.error = sink.error();
    } else if (end.timedOut) {
        result.outcome = HttpOutcome::ConnectionError;
        result.error = net_texts::kRequestTimeout;
    } else if (!end.error.empty()) {
        result.outcome = HttpOutcome::ConnectionError;
        result.error = end.error;
    } else if (head.status >= 400) {
        result.outcome = HttpOutcome::ProtocolError;
        result.error = head.statusLine.empty()
                           ? net_texts::kHttpErrorPrefix + std::to_string(head.status)
                           : head.statusLine;
    } else {
        result.outcome = HttpOutcome::Success;
    }
    // Closing writes out what stdio still buffers, so a full disk may show only here and turn a
    // success into a data processing error. An earlier failure keeps its own outcome and text.
    if (!sink.Close(result.succeeded()) && result.succeeded()) {
        result.outcome = HttpOutcome::DataProcessingError;
        result.error = sink.error();
    }
    // Taken whatever the outcome, so the body of a 404 held in memory still reaches the caller.
    result.body = sink.TakeBody();
    return result;
}

bool AddHeaderLine(std::string_view line, ResponseHead& head) {
    std::string_view text = Trim(line);
    if (text.empty()) {
        return true;
    }
    if (text.substr(0, 5) == "HTTP/") {
        // Drops the status and headers of the previous response, so only those of the last one
        // remain.
        head = ResponseHead{};
        head.statusLine = std::string(text);
        std::size_t space = text.find(' ');
        if (space != std::string_view::npos) {
            // For "HTTP/1.1 404 Not Found" the space is at 8 and the three characters from 9 give
            // 404. A code that is not wholly numeric leaves the status at 0.
            std::string_view code = text.substr(space + 1, 3);
            long status = 0;
            auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), status);
            if (error == std::errc() && end == code.data() + code.size()) {
                head.status = status;
            }
        }
        return true;
    }
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return false;
    }
    // Only the first colon splits, so "Date: 10:20:30" gives the value "10:20:30".
    head.headers.push_back(
        {std::string(Trim(text.substr(0, colon))), std::string(Trim(text.substr(colon + 1)))});
    return true;
}

}  // namespace engine::http_internal
