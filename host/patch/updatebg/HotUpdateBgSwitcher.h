// The update screen's background: shows a random picture of the downloadable list when the
// screen starts and steps to the next one on a touch. Pictures come from the bundles
// "updatebg/<name>" that "updatebg/bginfolist" lists, loaded through the resource manager with
// each bundle reference given back at once (the bundles stay loaded). Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "host/patch/updatebg/BgInfoList.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Button;
class Image;
class Sprite;
}  // namespace engine

class HotUpdateBgSwitcher : public engine::Component {
public:
    static constexpr const char* kTypeName = "HotUpdateBgSwitcher";
    static constexpr const char* bgPath = "updatebg";
    static constexpr const char* bgInfoPath = "updatebg/bginfolist";
    static void Register();

    // Finds the child "bg" (reported as a failed start-up step when missing) and reads the list.
    void Awake() override;
    // Shows the start picture and arms the touch.
    void Start() override;
    void OnDestroy() override;

    int bgIndex() const { return bg_index_; }
    // At or past the end of the list, or without a list, stores 0.
    void set_bgIndex(int value);
    // The press handler of changeBtn: the next picture, unless one is loading.
    void ChangeBg();

    engine::Handle<engine::Image> bgImage;
    std::optional<BgInfoList> bgInfoList;
    engine::Handle<engine::Button> changeBtn;
    std::map<std::string, std::shared_ptr<engine::Sprite>> sprites;  // by bundle path
    BgUpdateState loadState = BgUpdateState::IDLE;
    bool isExit = false;

private:
    void LoadList();
    void ShowStartBg();
    void ShowBg(const std::shared_ptr<engine::Sprite>& sprite);
    std::string BundlePath() const;

    int bg_index_ = 0;
    bool list_read_ = false;
};
