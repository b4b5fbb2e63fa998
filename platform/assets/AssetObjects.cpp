/*
 * Decodes the stored bytes as UTF-8 anew on each call.
 */
#include "platform/assets/TextAsset.h"
#include "platform/assets/TextFile.h"

namespace engine {

std::string TextAsset::text() const {
    return DecodeUtf8(bytes_);
}

}  // namespace engine
