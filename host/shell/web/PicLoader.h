// One notice-picture download: the engine's web request for a URL, started when the loader is
// made, and the disposed flag that tells its download routine to end without calling back.
#pragma once

#include <memory>
#include <string>

namespace engine {
class WebRequest;
}

class PicLoader {
public:
    explicit PicLoader(std::string url);
    PicLoader(const PicLoader&) = delete;
    PicLoader& operator=(const PicLoader&) = delete;
    ~PicLoader();

    bool IsDispose() const { return _isDispose; }
    // Whether the request is done; false once the loader is destroyed.
    bool IsDown() const;
    // Logs the unload line, aborts and drops the request and marks the loader disposed. A second
    // call does nothing.
    void Destroy();

    const std::string& url() const { return url_; }
    // The request; null once destroyed.
    const std::shared_ptr<engine::WebRequest>& www() const { return www_; }

private:
    std::string url_;
    std::shared_ptr<engine::WebRequest> www_;
    bool _isDispose = false;
};
