// The web loader component of the start scene: reads whole resources (any URL, a packaged
// file, or the resolved file of a bundle path) through the engine's web request and hands the
// bytes to a callback in a later frame. Requests for one URL made while it is in flight are
// merged into that request; every caller gets the same bytes, in the order they asked.
#pragma once

#include <string>
#include <unordered_map>

#include "host/shell/web/WebCallbacks.h"
#include "platform/core/Component.h"

class WWWLoader : public engine::Component {
public:
    static void Register();
    // The instance registered when its component woke; null before.
    static WWWLoader* Inst() { return inst; }

    void Awake() override;
    void OnDestroy() override;

    void LoadURL(const std::string& url, const BytesAction& onLoaded);
    // The packaged-asset folder joined with `path`, as a plain path (no scheme).
    void LoadStreamingAsset(const std::string& path, const BytesAction& onLoaded);
    // `path` is a short bundle path; a file that does not exist is answered inside the call with
    // null bytes. Throws NullReferenceError when `onLoaded` is empty.
    void LoadFile(const std::string& path, const BytesAction& onLoaded);

    // Whether a request for exactly this URL is in flight (its callbacks are waiting).
    bool IsInFlight(const std::string& url) const { return cachedCallbacks.count(url) != 0; }
    std::size_t inFlightCount() const { return cachedCallbacks.size(); }

private:
    engine::Routine LoadRoutine(std::string url, BytesAction callback);

    static inline WWWLoader* inst = nullptr;
    // URL (exact text) -> the merged callback of its request in flight; an entry exists exactly
    // while that request is in flight.
    std::unordered_map<std::string, BytesAction> cachedCallbacks;
};
