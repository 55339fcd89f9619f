// The animated number text.
#include <gtest/gtest.h>

#include "support/GameFixture.h"
#include "ui/text/CounterText.h"
#include "ui/text/TextFormatter.h"

namespace {

// Drives a CounterText through its setters and frame steps, checking the shown text, the reported
// values and the live flights. SetUp builds the counter, its text and a factory for the flying
// difference text; a handler on OnValueChanged appends to seen. Tests that first set a starting
// value clear seen afterwards, so only the change under test is compared.
class TextCounterTest : public DH::Testing::GameTest {
 protected:
  Engine::SubscriptionSet subs;  // the fixture's handlers, ended with the test
  void SetUp() override {
    GameTest::SetUp();
    rt().BeginBuild();
    Engine::GameObject* go = Engine::CreateGameObject("counter");
    Engine::GameObject* textGo = Engine::CreateGameObject("value", &go->transform());
    auto* mesh = textGo->AddComponent<Engine::TextMesh>();
    text = textGo->AddComponent<ShadowTextMesh>();
    text->mainMesh = Engine::Ref(mesh);
    text->needToTranslate = false;
    counter = go->AddComponent<CounterText>();
    counter->textMesh = Engine::Ref(text);
    counter->flightText = {"flight", [] {
                             Engine::GameObject* f = Engine::CreateGameObject("flight");
                             auto* m = f->AddComponent<Engine::TextMesh>();
                             auto* s = f->AddComponent<ShadowTextMesh>();
                             s->mainMesh = Engine::Ref(m);
                             s->needToTranslate = false;
                             return f;
                           }};
    subs += counter->OnValueChanged.Subscribe([this](int v) { seen.push_back(v); });
    rt().EndBuild();
  }
  // Searches the counter's children, where a live flight is parented, and skips one already being
  // destroyed; with none left the result is an empty string.
  std::string FlightText() {
    for (Engine::Transform* c : counter->transform().children())
      if (c->gameObject().name() == "flight" && !c->gameObject().IsDestroying())
        return c->gameObject().GetComponent<ShadowTextMesh>()->text();
    return "";
  }
  CounterText* counter = nullptr;
  ShadowTextMesh* text = nullptr;
  std::vector<int> seen;
};

}  // namespace

TEST_F(TextCounterTest, FirstValueShowsAtOnce) {
  counter->SetWithAnimation(500);
  EXPECT_EQ(text->text(), "500");
  EXPECT_EQ(seen, std::vector<int>{500});
  EXPECT_EQ(counter->OldValue(), 500);
}

TEST_F(TextCounterTest, SmallIncreasePulsesThenShows) {
  counter->SetWithoutAnimation(100);
  seen.clear();
  // A rise of 10 counts as small: 100 stays on show until the pulse has run, then 110 appears
  // without any reported value.
  counter->SetWithAnimation(110);
  EXPECT_EQ(text->text(), "100");
  EXPECT_EQ(counter->liveFlights(), 0);
  rt().RunFrames(30);
  EXPECT_EQ(text->text(), "110");
  EXPECT_TRUE(seen.empty());  // settled without counting steps
  EXPECT_NEAR(text->transform().localScale().x, 1.f, 1e-4f);
}

TEST_F(TextCounterTest, LargeIncreaseFliesPulsesAndCountsInTwentySteps) {
  counter->SetWithoutAnimation(100);
  seen.clear();
  counter->SetWithAnimation(1000);
  // The target is recorded at once, while the shown number still has to catch up. It climbs by 900
  // / 20 = 45 a step, so 145 is reported first and 1000 last.
  EXPECT_EQ(counter->OldValue(), 1000);
  EXPECT_EQ(FlightText(), "+900");
  rt().RunFrames(120);
  EXPECT_EQ(text->text(), "1000");
  // Must stop the test on a wrong count, since front and back need a non-empty vector.
  ASSERT_EQ(seen.size(), 20u);
  EXPECT_EQ(seen.front(), 145);
  EXPECT_EQ(seen.back(), 1000);
  EXPECT_EQ(counter->liveFlights(), 0);
  EXPECT_NEAR(text->transform().localScale().x, 1.f, 1e-4f);
}

TEST_F(TextCounterTest, DecreaseShowsAtOnceAndFliesMinus) {
  counter->SetWithoutAnimation(1000);
  seen.clear();
  counter->Formatter = [](int v) { return TextFormatter::FormatNumber(v); };
  counter->SetWithAnimation(100);
  EXPECT_EQ(text->text(), "100");
  // A drop is not counted through: 100 is reported a single time, and the flight carries 100 -
  // 1000 = -900.
  EXPECT_EQ(seen, std::vector<int>{100});
  EXPECT_EQ(FlightText(), "-900");
  counter->gameObject().SetActive(false);  // disabling drops the live flights
  rt().RunFrames(1);
  EXPECT_EQ(counter->liveFlights(), 0);
}
