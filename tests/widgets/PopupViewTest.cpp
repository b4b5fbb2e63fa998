// The notice pop-up: its parts found by name at wake, the notice form, and the answers that call
// back once each and hide the view.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "host/ui/popup/InfomationPopupView.h"
#include "platform/core/Errors.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "tests/ui/UiFixture.h"

namespace {

using engine::SceneObject;
using ::testing::ElementsAre;

class PopupViewTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        root = SceneObject::Create("NoticePopup");
        root->SetActive(false);  // the parts exist before the view wakes
        auto* frame = Child("Frame", root.get());
        // The names matter: the view finds its parts by them. They sit under "Frame" and not
        // directly under the root, so the search has to go deeper than direct children.
        for (const char* name : {"Close", "Confirm", "Refuse"}) {
            Child(name, frame)->AddComponent<engine::Button>();
        }
        Child("Title", frame)->AddComponent<engine::Text>();
        notification = Child("Notification", frame)->AddComponent<engine::Text>();
        view = root->AddComponent<InfomationPopupView>();
        // Activation wakes the view, which looks up its parts at that moment; anything added later
        // would be too late for it.
        root->SetActive(true);
    }
    SceneObject* Child(const std::string& name, SceneObject* parent) {
        auto child = SceneObject::Create(name);
        child->transform()->SetParent(parent->transform(), false);
        // The raw pointer outlives the local owner because the parent now holds the child. It is
        // valid as long as the root lives, which the fixture ensures for its own tree.
        return child.get();
    }
    engine::Button* ButtonNamed(const std::string& name) {
        return view->Find<engine::Button>(name);
    }
    void Open() {
        view->Show(true);
        view->SetContent("Maintenance at 10:00");
    }

    std::shared_ptr<SceneObject> root;
    engine::Text* notification = nullptr;
    InfomationPopupView* view = nullptr;
    std::vector<bool> answers;
};

TEST_F(PopupViewTest, SetContentShowsTheNoticeForm) {
    // Both parts are hidden first, so the checks below show that SetContent itself switches them
    // on.
    ButtonNamed("Confirm")->sceneObject()->SetActive(false);
    notification->sceneObject()->SetActive(false);
    Open();
    EXPECT_TRUE(ButtonNamed("Confirm")->sceneObject()->activeSelf());
    EXPECT_TRUE(ButtonNamed("Refuse")->sceneObject()->activeSelf());
    EXPECT_EQ(view->Find<engine::Text>("Title")->text(), "通知");
    EXPECT_EQ(InfomationPopupView::TITLE_TONGZHI, "通知");
    EXPECT_TRUE(notification->sceneObject()->activeSelf());
    EXPECT_EQ(notification->text(), "Maintenance at 10:00");
    EXPECT_TRUE(errors.empty());
}

TEST_F(PopupViewTest, EachAnswerCallsBackOnceAndHidesTheView) {
    // One registration serves all four rounds below, so an answer must not use up the callback.
    view->SetCallback(InfomationPopupView::PopupCallbackFunc::FromFunctor(
        [this](bool option) { answers.push_back(option); }, this));
    for (const char* name : {"Confirm", "Close", "Refuse", "Confirm"}) {
        // Each answer deactivates the root, so the view has to be opened again before the next
        // button.
        Open();
        ASSERT_TRUE(view->showing());
        // Invokes the button's event directly, so no event system or pointer position is needed.
        ButtonNamed(name)->onClick()->Invoke();
        EXPECT_FALSE(view->showing()) << name;
        EXPECT_FALSE(root->activeSelf()) << name;
    }
    // Confirm answers true, Close and Refuse false. Exactly four entries for four clicks rule out
    // a double call, and the repeated Confirm shows that earlier refusals leave nothing behind.
    EXPECT_THAT(answers, ElementsAre(true, false, false, true));
}

TEST_F(PopupViewTest, WithoutACallbackAnAnswerOnlyHides) {
    Open();
    ButtonNamed("Refuse")->onClick()->Invoke();
    EXPECT_FALSE(view->showing());
    EXPECT_FALSE(root->activeSelf());
    // Having no callback is a valid state, so nothing may be logged for it.
    EXPECT_TRUE(errors.empty());
}

TEST_F(PopupViewTest, AMissingPartIsLoggedAtWakeAndRaisedWhereUsed) {
    auto other = SceneObject::Create("Partial");
    other->SetActive(false);
    // Confirm is the only part here, and it hangs directly under the root. Close, Refuse, Title
    // and Notification are all absent, yet waking logs a single error.
    Child("Confirm", other.get())->AddComponent<engine::Button>();
    auto* partial = other->AddComponent<InfomationPopupView>();
    other->SetActive(true);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_THROW(partial->SetContent("x"), engine::NullReferenceError);

    // The part that exists still answers.
    int answered = 0;
    partial->SetCallback(InfomationPopupView::PopupCallbackFunc::FromFunctor(
        [&answered](bool) { ++answered; }, &answered));
    // The failed SetContent must not keep the view from opening, and Confirm must have been wired
    // at wake in spite of the logged error.
    partial->Show(true);
    partial->Find<engine::Button>("Confirm")->onClick()->Invoke();
    EXPECT_EQ(answered, 1);
    EXPECT_FALSE(partial->showing());
}

}  // namespace
