#include "platform/render/RenderTexture.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace engine {
namespace {

// Textures may be let go of on any thread that held the last reference, so the list is locked.
std::mutex& LiveLock() {
    static std::mutex lock;
    return lock;
}

std::vector<RenderTexture*>& LiveTextures() {
    static std::vector<RenderTexture*> textures;
    return textures;
}

}  // namespace

RenderTexture::LiveEntry::LiveEntry(RenderTexture* texture) : texture_(texture) {
    std::lock_guard<std::mutex> guard(LiveLock());
    LiveTextures().push_back(texture_);
}

RenderTexture::LiveEntry::~LiveEntry() {
    std::lock_guard<std::mutex> guard(LiveLock());
    auto& textures = LiveTextures();
    textures.erase(std::remove(textures.begin(), textures.end(), texture_), textures.end());
}

bool RenderTexture::Create() {
    if (IsDestroyed()) {
        return false;
    }
    created_ = true;
    return true;
}

void RenderTexture::LoseDevice() {
    std::lock_guard<std::mutex> guard(LiveLock());
    for (RenderTexture* texture : LiveTextures()) {
        if (!texture->IsDestroyed()) {
            texture->Release();
        }
    }
}

}  // namespace engine
