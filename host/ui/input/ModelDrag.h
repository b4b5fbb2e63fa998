// An invisible click area over a model drawn behind the interface: Init adds a transparent
// image that still takes raycasts and a button whose click raises onModelClick. Main thread
// only.
#pragma once

#include <memory>

#include "platform/core/Callback.h"
#include "platform/core/Component.h"

class ModelDrag : public engine::Component {
public:
    static constexpr const char* kTypeName = "ModelDrag";

    static void Register();

    // Made with the component; scripts may replace it (none: the click is a missing-object
    // failure, logged by the button's event).
    std::shared_ptr<engine::Event<void()>> onModelClick = std::make_shared<engine::Event<void()>>();

    // An image of alpha 0 (its colour kept), a rect of 4 by 6, and a button calling BtnCallBack.
    void Init();
    void BtnCallBack();
};
