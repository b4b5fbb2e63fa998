/*
 * Sends its web request on construction and holds it until Destroy aborts and releases it.
 */
#include "host/shell/web/PicLoader.h"

#include "host/shell/web/WebTexts.h"
#include "platform/core/Log.h"
#include "platform/net/WebRequest.h"

// url_ is declared before www_, so Get reads the filled member rather than the moved-from
// parameter.
PicLoader::PicLoader(std::string url) : url_(std::move(url)), www_(engine::WebRequest::Get(url_)) {
    www_->Send();
}

PicLoader::~PicLoader() = default;

bool PicLoader::IsDown() const {
    return www_ != nullptr && www_->isDone();
}

void PicLoader::Destroy() {
    if (_isDispose) {
        return;
    }
    engine::Log::Info(web_texts::kUnloadPic + www_->options().url);
    www_->Abort();
    www_.reset();
    _isDispose = true;
}
