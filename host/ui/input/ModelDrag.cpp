/*
 * Turns its own object into a click area and forwards the clicks. Init has to run first: it adds
 * the image and the button, whose click then reaches BtnCallBack. The event is looked up at the
 * click, so it can be replaced after Init.
 */
#include "host/ui/input/ModelDrag.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

void ModelDrag::Register() {
    engine::ComponentRegistry::Register<ModelDrag>(kTypeName);
}

void ModelDrag::Init() {
    engine::SceneObject* object = sceneObject();
    if (object == nullptr) {
        throw engine::NullReferenceError();
    }
    auto* image = object->AddComponent<engine::Image>();
    engine::Color color = image->color();
    color.a = 0.0f;
    image->set_color(color);
    // With a plain transform the cast gives null and the size is left alone.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(transform())) {
        rect->set_sizeDelta({4.0f, 6.0f});
    }
    auto* button = object->AddComponent<engine::Button>();
    // The listener keeps this component's memory while the button may still be clicked.
    button->onClick()->AddListener(
        engine::Callback<void()>::Bind(engine::HandleOf(this).shared(), &ModelDrag::BtnCallBack));
}

void ModelDrag::BtnCallBack() {
    if (!onModelClick) {
        throw engine::NullReferenceError();
    }
    onModelClick->Invoke();
}
