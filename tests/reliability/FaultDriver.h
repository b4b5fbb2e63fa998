// The driven CDN of the fault matrices: answers the driven HTTP backend's pending requests by URL
// path with the served bytes, or with a fault for the first K requests of one path.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/net/FakeHttpBackend.h"

namespace reliability {

// Stands in for a download server in tests: once per call, it walks the fake backend's pending
// transfers and settles them, using the URL path to pick the served bytes or the configured fault.
// Served bytes, fault settings and per-path request history all live in one object, so setting up
// content and fault comes before the first answering call. The history outlasts healing, which
// lets a test check both the failed attempts and the retry that follows them in one sequence.
enum class Fault { BadMd5, CutShort, Dropped, NotFound, HostDown, Held, MalformedList };

inline const char* Name(Fault fault) {
    switch (fault) {
        case Fault::BadMd5: return "bad MD5";
        case Fault::CutShort: return "body cut short";
        case Fault::Dropped: return "dropped connection";
        case Fault::NotFound: return "404";
        case Fault::HostDown: return "CDN host down";
        case Fault::Held: return "held";
        case Fault::MalformedList: return "malformed list";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "?";
}

// Answers the driven backend's pending requests once per frame: the served bytes by URL path,
// except that the faulty path's first `faulty` requests (every one when negative) get the fault.
// A held request gets no answer at all unless `heldTimesOut` (its stall limit passing).
class DrivenCdn {
public:
    explicit DrivenCdn(std::shared_ptr<engine::FakeHttpBackend> fake) : fake_(std::move(fake)) {}

    void Serve(const std::string& path, const std::string& bytes) { served_[path] = bytes; }
    // Replaces the previous fault, as only one path can be faulty at a time. The request counts
    // are not reset, so `faulty` is measured against all requests the path has had on this object.
    void SetFault(Fault fault, const std::string& path, int faulty, bool heldTimesOut) {
        fault_ = fault;
        faultyPath_ = path;
        faulty_ = faulty;
        heldTimesOut_ = heldTimesOut;
    }
    // A limit of 0 makes `seen >= faulty_` true for any count, so the path is served normally from
    // its next request. Transfers already held stay held, because they are skipped before this
    // limit is looked at.
    void Heal() { faulty_ = 0; }

    void Answer() {
        for (const auto& transfer : fake_->pending()) {
            // This test has to come before the counting below: a held transfer can turn up in
            // pending() on later frames, and it must count as one request, not one per frame.
            if (held_.count(transfer.get()) != 0) {
                continue;
            }
            const std::string url = transfer->options().url;
            const std::string path = url.substr(url.find('/', std::string("http://").size()));
            const int seen = requests_[path]++;
            lines_[path].push_back(url[std::string("http://cdn").size()] - '0');
            const auto served = served_.find(path);
            // `seen` is the count before this request, so a limit of 2 faults the requests with
            // `seen` 0 and 1 and serves the third.
            if (path != faultyPath_ || (faulty_ >= 0 && seen >= faulty_)) {
                if (served == served_.end()) {
                    fake_->Respond(transfer, engine::FakeHttpResponse(404, "no such file"));
                } else {
                    fake_->Respond(transfer, engine::FakeHttpResponse(200, served->second));
                }
                continue;
            }
            const std::string bytes = served == served_.end() ? std::string() : served->second;
            switch (fault_) {
                case Fault::BadMd5: {
                    std::string changed = bytes;
                    // Flips one bit of the first byte, so 'b' becomes 'B'. The length stays the
                    // same, which leaves the content hash as the way to notice the change.
                    changed[0] = static_cast<char>(changed[0] ^ 0x20);
                    fake_->Respond(transfer, engine::FakeHttpResponse(200, changed));
                    break;
                }
                case Fault::CutShort:
                    // Half the body is reported against the full length before the failure, for
                    // example 2500 of 5000 bytes.
                    fake_->Progress(transfer, bytes.size() / 2, static_cast<int64_t>(bytes.size()));
                    fake_->Fail(transfer, "transfer closed with outstanding read data remaining");
                    break;
                case Fault::Dropped:
                    fake_->Fail(transfer, "Empty reply from server");
                    break;
                case Fault::NotFound:
                    fake_->Respond(transfer, engine::FakeHttpResponse(404, "Not Found"));
                    break;
                case Fault::HostDown:
                    fake_->Fail(transfer, "Couldn't connect to server");
                    break;
                case Fault::Held:
                    if (heldTimesOut_) {
                        fake_->TimeOut(transfer);
                    } else {
                        held_.insert(transfer.get());
                    }
                    break;
                case Fault::MalformedList:
                    // A successful response whose only line has two fields, where the lists here
                    // carry three (path, size, MD5), so the failure lies in the content and not in
                    // the transfer.
                    fake_->Respond(transfer, engine::FakeHttpResponse(200, "ui/a,12\n"));
                    break;
            }
        }
    }
    int Requests(const std::string& path) const {
        const auto found = requests_.find(path);
        return found == requests_.end() ? 0 : found->second;
    }
    // Address numbers in request order, with the healed requests after the faulty ones; a path
    // never requested gives an empty vector.
    std::vector<int> Lines(const std::string& path) const {
        const auto found = lines_.find(path);
        return found == lines_.end() ? std::vector<int>{} : found->second;
    }

private:
    std::shared_ptr<engine::FakeHttpBackend> fake_;
    std::map<std::string, std::string> served_;
    std::map<std::string, int> requests_;
    std::map<std::string, std::vector<int>> lines_;
    // Used only for identity; the pointers are compared and never dereferenced.
    std::set<const engine::HttpTransfer*> held_;
    Fault fault_ = Fault::Dropped;
    std::string faultyPath_;
    int faulty_ = 0;
    bool heldTimesOut_ = true;
};

}  // namespace reliability
