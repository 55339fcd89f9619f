/*
 * Drives the menu scene's dialogs through their public calls and scripted taps, then checks their
 * state, their callbacks and the pixels drawn. A fixture loads the menu and keeps the dialog
 * registry. Its helpers turn world points into screen points, which serve both for tapping and for
 * sampling colours. The tests follow a common order: open a dialog, run frames until its animation
 * ends, act on it, and run frames again before checking that it has closed. Opening, closing and
 * tapping take effect over several frames, so the frame counts between steps are part of each
 * test.
 */
#include <gtest/gtest.h>

#include "platform/inbox.h"
#include "platform/object.h"

#include <any>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "content/dialogs/Dialogs.h"
#include "ui/util/CameraConfig.h"
#include "economy/currency/CurrencyManager.h"
#include "economy/shop/SplashCoinsShop.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/render.h"
#include "services/AudioManager.h"
#include "tests/support/HeadlessScreen.h"
#include "tests/support/MenuFixture.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/text/TextPresets.h"

using namespace DH;
using Engine::Rgba8;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// The menu scene drawn headless at 1280 x 720, with scripted taps.
class DialogSceneTest : public DH::Testing::MenuTest {
 protected:
  // The menu counts as loaded once the splash registry exists. A failed assertion here makes gtest
  // skip the test body, so the tests use registry without checking it again.
  void SetUp() override {
    MenuTest::SetUp();
    LoadMenu([] { return SplashController::Instance() != nullptr; }, 10, 300);
    registry = SplashController::Instance();
    ASSERT_NE(registry, nullptr);
  }
  // The screen point of a world point, and the pixel of the read-back (rows from the top).
  static Vector2 ScreenOf(Vector3 world) {
    // The result has its origin at the bottom left, as taps expect. Reading a pixel needs the row
    // flipped.
    Vector3 s = Engine::Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // A positive y offset moves up the screen. For a point at screen y 360 and an offset of -60, the
  // row read is 720 - 300 = 420, which is 60 pixels below the point. The 720 is the fixed output
  // height, so the image must have that size.
  Rgba8 PixelAt(const Engine::RgbaImage& img, Vector3 world, Vector2 offsetPixels = {0, 0}) {
    Vector2 s = ScreenOf(world);
    return img.At(static_cast<int>(s.x + offsetPixels.x), static_cast<int>(720 - (s.y + offsetPixels.y)));
  }
  // Compares channel by channel. For 0x2F6FB5 the parts are 47, 111 and 181, so with the default
  // tolerance red may lie from 35 to 59.
  static bool Near(Rgba8 p, uint32_t rgb, int tolerance = 12) {
    int r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
  }
  // Light pixels (the white texts) inside a box around a world point.
  int LightPixels(const Engine::RgbaImage& img, Vector3 world, int halfW, int halfH) {
    Vector2 s = ScreenOf(world);
    int n = 0;
    // Both ends are included: half sizes of 250 and 20 scan 501 x 41 pixels.
    for (int y = -halfH; y <= halfH; ++y)
      for (int x = -halfW; x <= halfW; ++x) {
        Rgba8 p = img.At(static_cast<int>(s.x) + x, static_cast<int>(720 - s.y) + y);
        // All three channels must exceed 200, so the blue panel and the green and red buttons do
        // not count, although red alone reaches 217 on the No button.
        if (p.r > 200 && p.g > 200 && p.b > 200) ++n;
      }
    return n;
  }
  // Taps the centre of the component as it stands now, so a dialog should have finished opening
  // first. The three frames let the tap be handled, yet are few enough that a closing animation is
  // still running afterwards.
  void TapOn(Engine::Component* c) {
    Engine::Input::Tap(ScreenOf(c->transform().position()));
    Frames(3);
  }
  // Draws one more frame first, so that the picture shows changes made since the last one.
  Engine::RgbaImage Picture() {
    Frames(1);
    return renderer->ReadPixels();
  }

  // Borrowed from the loaded scene and set again for each test.
  SplashController* registry = nullptr;
};

TEST_F(DialogSceneTest, QuestionBoxIsDrawnOverTheSceneAnsweredByATapAndClosedWithItsAnimation) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  YesNoMessageBox* box = registry->splashYesNoMessageBox.get();
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(YesNoMessageBox::instance(), box);
  Vector3 panelCentre = box->transform().position();
  Engine::RgbaImage before = Picture();
  // The panel's colour must be absent here beforehand, or finding it later would prove nothing
  // about the box.
  EXPECT_FALSE(Near(PixelAt(before, panelCentre, {0, -60}), 0x2F6FB5));

  int yes = 0, no = 0;
  subs += box->onYesButtonClick.Subscribe([&] { ++yes; });
  subs += box->onNoButtonClick.Subscribe([&] { ++no; });
  std::map<YesNoMessageBox::ButtonType, std::string> labels{{YesNoMessageBox::ButtonType::Yes, "Yes"},
                                                           {YesNoMessageBox::ButtonType::No, "No"}};
  // The button set is passed as a number, so the enum value is cast. The map supplies the label of
  // each button by its type.
  box->ShowMessageBox("Do you really want to quit the game?", static_cast<int>(YesNoMessageBox::ButtonType::YesNo),
                      labels, "QUIT", TextMeshConfigurator::TextSize::None, -1);
  // The opening starts inside the call itself, before any frame has run.
  EXPECT_TRUE(box->tweenManager()->IsOpening());
  Frames(30);
  EXPECT_FALSE(box->tweenManager()->IsOpening());
  EXPECT_EQ(registry->GetTopSplash(), box);

  std::string path = (std::filesystem::path(::testing::TempDir()) / "dialog_question_box.png").string();
  // Removes a picture left by an earlier run, which could otherwise pass for the new one.
  std::remove(path.c_str());
  Frames(1);
  auto shot = DH::Testing::WriteAndReadScreenshot(*renderer, path);
  // Stops the test here, since the optional is dereferenced next.
  ASSERT_TRUE(shot.has_value());
  const Engine::RgbaImage& img = *shot;
  EXPECT_TRUE(Near(PixelAt(img, panelCentre, {0, -60}), 0x2F6FB5));                       // the panel
  // Sampled 90 pixels left of the centre to hit the button's fill. The label is looked for within
  // 40 pixels of the centre.
  EXPECT_TRUE(Near(PixelAt(img, box->btnYes->transform().position(), {-90, 0}), 0x3DBE4A));  // Yes
  EXPECT_TRUE(Near(PixelAt(img, box->btnNo->transform().position(), {-90, 0}), 0xD9443A));   // No
  EXPECT_FALSE(box->btnOk->gameObject().activeSelf());
  // The panel's blue where the button would be shows that it is not drawn, beyond merely being
  // inactive.
  EXPECT_TRUE(Near(PixelAt(img, box->btnOk->transform().position(), {0, 0}), 0x2F6FB5));   // Ok is hidden
  // The thresholds for text are low on purpose: they ask whether light glyphs are there at all,
  // not for an exact shape.
  EXPECT_GT(LightPixels(img, box->messageText->transform().position(), 250, 20), 40);       // the message
  EXPECT_GT(LightPixels(img, box->headerText->transform().position(), 60, 15), 20);         // the header
  EXPECT_GT(LightPixels(img, box->btnYes->transform().position(), 40, 15), 10);             // a label
  // The backdrop dims the scene around the panel.
  Rgba8 dimmed = PixelAt(img, {-11, 6, 0});
  // The same world point is read from the picture taken before opening, so the comparison does not
  // depend on what colour the scene has there.
  Rgba8 plain = PixelAt(before, {-11, 6, 0});
  EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, plain.r + plain.g + plain.b);

  TapOn(box->btnYes.get());
  // The answer is raised with the tap, while the box is still on its way out. Handlers therefore
  // run before the dialog is inactive.
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(no, 0);
  EXPECT_TRUE(box->tweenManager()->IsClosing());
  EXPECT_TRUE(box->gameObject().activeSelf());  // still closing
  Frames(30);
  EXPECT_FALSE(box->gameObject().activeSelf());
  EXPECT_FALSE(registry->HasOpenedSplases());
  Engine::RgbaImage after = Picture();
  EXPECT_FALSE(Near(PixelAt(after, panelCentre, {0, -60}), 0x2F6FB5));
}

TEST_F(DialogSceneTest, ATapLandsOnlyOnTheFrontMostItem) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  YesNoMessageBox* box = registry->splashYesNoMessageBox.get();
  int yes = 0;
  subs += box->onYesButtonClick.Subscribe([&] { ++yes; });
  bool backdropTapped = false;
  // This item receives the taps that fall outside the panel, so the flag tells whether a tap went
  // through the button.
  subs += box->menuUIItem->onClick.Subscribe([&](const Engine::TouchInfo&) { backdropTapped = true; });
  box->ShowMessageBox("Sure?", "Yes", "No");
  Frames(30);
  // The button lies over the panel and the backdrop: only the button hears the tap.
  EXPECT_EQ(Engine::UICollider::Raycast(ScreenOf(box->btnNo->transform().position())),
            box->btnNo->btnUIItem());
  int noClicks = 0;
  subs += box->btnNo->OnButtonClick.Subscribe([&](Engine::Object* sender) {
    // The event passes the button itself as sender, not the box.
    EXPECT_EQ(sender, box->btnNo.get());
    ++noClicks;
  });
  TapOn(box->btnNo.get());
  EXPECT_EQ(noClicks, 1);
  EXPECT_FALSE(backdropTapped);
  // Lets the box finish closing, so that the next call opens it afresh.
  Frames(30);

  // A tap beside the panel goes to the backdrop, which closes the box without an answer.
  box->ShowMessageBox("Sure?");
  Frames(30);
  // Tapped by point because the backdrop's own centre lies behind the panel. The flag was still
  // false after the No tap, so only this tap can set it.
  Engine::Input::Tap(ScreenOf({-11, 6, 0}));
  Frames(3);
  EXPECT_TRUE(backdropTapped);
  Frames(30);
  EXPECT_FALSE(box->gameObject().activeSelf());
  // Covers both rounds: neither the No button nor the backdrop may raise the Yes event.
  EXPECT_EQ(yes, 0);
}

// The price is 1000 coins and the player has 600, so 400 are lacking. The box offers to cover them
// for 4 crystals, which the balance of 5 allows.
TEST_F(DialogSceneTest, MoneyBoxCoversMissingCoinsWithCrystals) {
  MessageBox* box = MessageBox::instance();
  ASSERT_NE(box, nullptr);
  CurrencyManager::SetMoney(600, CurrencyType::COINS);
  CurrencyManager::SetMoney(5, CurrencyType::CRYSTALS);
  int bought = 0, discarded = 0;
  std::any gotSender;
  CurrencyManager::TryBuy(
      CurrencyItem(1000, CurrencyType::COINS), CurrencyManager::REASON_OF_CHANGE::upgrade_part, std::string("part"),
      [&](std::any s) {
        ++bought;
        gotSender = s;
      },
      [&](std::any) { ++discarded; });
  Frames(30);
  EXPECT_EQ(registry->GetTopSplash(), box);
  EXPECT_NE(box->messageText->text().find("400"), std::string::npos);
  EXPECT_NE(box->messageText->text().find(TextPresets::Get(TextPresets::Use_crystals)), std::string::npos);
  EXPECT_EQ(box->btnText->text(), std::string("4") + TextPresets::CRYSTALS);
  // The conversion is optional, so its presence is asserted before it is read.
  ASSERT_TRUE(box->crystalsForConversion.has_value());
  EXPECT_EQ(box->crystalsForConversion->Money, 4);

  // Opening it again while it is up only replaces its texts and callbacks.
  Engine::Log::Capture cap;
  // Both calls count into the same variables. If the second added its callbacks instead of
  // replacing the first ones, the single tap below would give two purchases.
  CurrencyManager::TryBuy(CurrencyItem(1000, CurrencyType::COINS), CurrencyManager::REASON_OF_CHANGE::upgrade_part,
                          std::string("part"), [&](std::any s) {
                            ++bought;
                            gotSender = s;
                          },
                          [&](std::any) { ++discarded; });
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning, "SplashBase.OpenSplash : You try to open almost opened splash SplashMessageBox"));
  EXPECT_EQ(registry->CountOfOpenedSplases(), 1);

  TapOn(box->btnGetCoins.get());
  EXPECT_EQ(bought, 1);
  // The sender given to TryBuy comes back unchanged in type. A std::any_cast to another type would
  // throw.
  EXPECT_EQ(std::any_cast<std::string>(gotSender), "part");
  // 5 - 4 leaves 1 crystal. The 600 coins go in full, as the crystals paid for the other 400.
  EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::CRYSTALS).Balance(), 1);
  EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::COINS).Balance(), 0);
  Frames(30);
  EXPECT_FALSE(box->gameObject().activeSelf());
  EXPECT_EQ(box->reason, CurrencyManager::REASON_OF_CHANGE::none);  // the purchase context is gone

  // Too few crystals: the coin shop opens asking for them.
  CurrencyManager::SetMoney(600, CurrencyType::COINS);
  // The purchase above emptied the coins, so 600 are set again to get the same price of 4
  // crystals, now with only 2 in hand.
  CurrencyManager::SetMoney(2, CurrencyType::CRYSTALS);
  CurrencyManager::TryBuy(CurrencyItem(1000, CurrencyType::COINS), CurrencyManager::REASON_OF_CHANGE::upgrade_part,
                          {}, [&](std::any) { ++bought; }, [&](std::any) { ++discarded; });
  Frames(30);
  TapOn(box->btnGetCoins.get());
  Frames(30);
  SplashCoinsShop* shop = registry->splashCoinsShop.get();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(registry->GetTopSplash(), shop);
  EXPECT_TRUE(shop->gameObject().activeSelf());
  // The shop receives the whole price of 4, not the shortfall of 2.
  EXPECT_EQ(shop->needCrystals, 4);
  EXPECT_TRUE(shop->messageText->gameObject().activeSelf());
  // Still the count from the first purchase: being sent to the shop neither completes the purchase
  // nor takes crystals.
  EXPECT_EQ(bought, 1);
  EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::CRYSTALS).Balance(), 2);
}

TEST_F(DialogSceneTest, MoneyBoxCloseButtonDiscardsTheBackKeyDoesNot) {
  MessageBox* box = MessageBox::instance();
  CurrencyManager::SetMoney(0, CurrencyType::CRYSTALS);
  int discarded = 0;
  // Each call asks for 50 of the given currency and waits for the box to open. The price must
  // exceed the balance, because a purchase that can be paid shows no box.
  auto open = [&](CurrencyType type) {
    CurrencyManager::TryBuy(CurrencyItem(50, type), CurrencyManager::REASON_OF_CHANGE::buy_garage_slot, {},
                            [](std::any) {}, [&](std::any) { ++discarded; });
    Frames(30);
  };
  open(CurrencyType::CRYSTALS);
  // Crystals cannot be covered by another currency here, so the button offers to get some instead
  // of naming a price.
  EXPECT_EQ(box->btnText->text(), TextPresets::Get(TextPresets::GET) + TextPresets::CRYSTALS);
  TapOn(box->btn_x.get());
  EXPECT_EQ(discarded, 1);
  Frames(30);
  EXPECT_FALSE(box->gameObject().activeSelf());

  open(CurrencyType::TOKENS);
  EXPECT_FALSE(box->btnGetCoins->gameObject().activeSelf());  // only the message and the close button
  // Stands for the back key. The true result shows that there was an open dialog to hide.
  EXPECT_TRUE(registry->HideTopSplash());
  Frames(30);
  EXPECT_FALSE(box->gameObject().activeSelf());
  // The count stays at the one from the close button: hiding the box this way does not call the
  // discard callback.
  EXPECT_EQ(discarded, 1);
}

TEST_F(DialogSceneTest, PaidPurchaseSkipsTheBoxAndCopiesOfTheBoxAreShownWhereAsked) {
  CurrencyManager::SetMoney(300, CurrencyType::COINS);
  int bought = 0;
  // 300 - 200 leaves 100 coins. The second purchase of 200 is then short, but has no callback to
  // continue with, so it neither charges nor opens the box.
  CurrencyManager::TryBuy(CurrencyItem(200, CurrencyType::COINS), CurrencyManager::REASON_OF_CHANGE::upgrade_part, {},
                          [&](std::any) { ++bought; }, nullptr);
  CurrencyManager::TryBuy(CurrencyItem(200, CurrencyType::COINS), CurrencyManager::REASON_OF_CHANGE::upgrade_part, {},
                          nullptr, nullptr);  // no continuation: nothing at all
  EXPECT_EQ(bought, 1);
  EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::COINS).Balance(), 100);
  EXPECT_FALSE(registry->HasOpenedSplases());

  Engine::GameObject* holder = Engine::CreateGameObject("Holder");
  // The position is local to the given parent. This copy is active at once, unlike a copy of the
  // question box, which stays inactive until shown.
  MessageBox* copy = MessageBox::Instantiate({2, 1, 0}, &holder->transform());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->gameObject().activeSelf());
  EXPECT_EQ(copy->transform().localPosition(), (Vector3{2, 1, 0}));
  // Making a copy must not take over the shared instance, which the static calls use.
  EXPECT_EQ(MessageBox::instance(), registry->splashMessageBox.get());
}

TEST_F(DialogSceneTest, PostedMessagesWaitWhileADialogIsOpen) {
  MessageBox* box = MessageBox::instance();
  YesNoMessageBox* question = registry->splashYesNoMessageBox.get();
  question->ShowMessageBox("Busy");
  Frames(30);
  // The open question holds this message back: it is stored as the waiting message and the message
  // box stays closed.
  MessageBox::setMessage(std::string("Coupon accepted"));
  EXPECT_FALSE(box->gameObject().activeSelf());
  EXPECT_EQ(MessageBox::waitingMessage(), std::optional<std::string>("Coupon accepted"));
  question->CloseSplash();
  Frames(30);
  // True means that a waiting message was shown. The second call below returns false, since that
  // message has been used up.
  EXPECT_TRUE(MessageBox::ShowOffer());
  EXPECT_TRUE(box->gameObject().activeSelf());
  EXPECT_EQ(box->messageText->text(), "Coupon accepted");
  EXPECT_FALSE(box->btnGetCoins->gameObject().activeSelf());
  EXPECT_FALSE(MessageBox::ShowOffer());

  // With no dialog up a posted message shows at once.
  box->CloseSplash();
  // The box has to finish closing first, so that no dialog counts as open when the next message is
  // posted.
  Frames(30);
  MessageBox::setMessage(std::string("Hello"));
  // Checked without running a frame: the box becomes active within setMessage, and nothing is left
  // waiting.
  EXPECT_TRUE(box->gameObject().activeSelf());
  EXPECT_FALSE(MessageBox::waitingMessage().has_value());
}

TEST_F(DialogSceneTest, QuestionBoxMasksLabelsAndCopies) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  YesNoMessageBox* box = registry->splashYesNoMessageBox.get();
  using BT = YesNoMessageBox::ButtonType;
  // The mask combines the buttons as bits: 3 is the Yes and No pair, 4 is Ok, 7 is 3 + 4 and shows
  // all three, and 0 shows none.
  struct Case {
    int mask;
    bool yes, no, ok;
  };
  for (Case c : {Case{3, true, true, false}, Case{4, false, false, true}, Case{0, false, false, false},
                 Case{7, true, true, true}}) {
    box->ShowMessageBox("m", c.mask, std::nullopt, "ignored", TextMeshConfigurator::TextSize::None, -1);
    EXPECT_EQ(box->btnYes->gameObject().activeSelf(), c.yes) << c.mask;
    EXPECT_EQ(box->btnNo->gameObject().activeSelf(), c.no) << c.mask;
    EXPECT_EQ(box->btnOk->gameObject().activeSelf(), c.ok) << c.mask;
    // Each case must be closed completely before the next, or the box would be opened while still
    // up.
    box->CloseSplash();
    Frames(30);
  }
  EXPECT_EQ(box->headerText->text(), "");  // no button texts: the header stays as it was
  box->SetButtonText(BT::Ok, "Fine");
  EXPECT_EQ(box->GetButtonText(BT::Ok), std::optional<std::string>("Fine"));
  // YesNo names a pair of buttons, so there is no single label to return.
  EXPECT_FALSE(box->GetButtonText(BT::YesNo).has_value());

  YesNoMessageBox* copy = YesNoMessageBox::Instantiate({1, 0, 0}, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, box);
  EXPECT_FALSE(copy->gameObject().activeSelf());
  EXPECT_EQ(copy->splashName, SplashNames::SplashYesNoMessageBox);
  EXPECT_EQ(YesNoMessageBox::instance(), box);
  int okCopy = 0;
  subs += copy->onOkButtonClick.Subscribe([&] { ++okCopy; });
  copy->ShowMessageBox("copy", "OK");
  Frames(30);
  // The copy has the same splash name as the original. Once shown, it is the one the registry
  // returns for that name, although the shared instance stays the original.
  EXPECT_EQ(registry->GetSplash(SplashNames::SplashYesNoMessageBox), copy);
  TapOn(copy->btnOk.get());
  EXPECT_EQ(okCopy, 1);
}

TEST_F(DialogSceneTest, MissingSpriteAndTextKeyShowPlaceholdersAndWarnOnce) {
  Engine::Log::Capture cap;
  YesNoMessageBox* box = registry->splashYesNoMessageBox.get();
  box->btnOk->btnFirstSprite()->SetSpriteId(9999);
  box->ShowMessageBox(TextPresets::Get("NO_SUCH_TEXT_KEY"), "OK");
  // A second lookup of the same key, to prove that the warning is not repeated.
  TextPresets::Get("NO_SUCH_TEXT_KEY");
  Frames(30);
  Engine::RgbaImage img = Picture();
  Frames(2);
  EXPECT_EQ(box->messageText->text(), "#NO_SUCH_TEXT_KEY#");
  // Near a corner of the 32-pixel placeholder (grown by the scene's zoom), clear of the label.
  const float z = CameraConfig::CameraZoomFactor();
  // The square reaches 16 pixels from its centre, so 13 lies 3 inside the edge. Both grow with the
  // zoom, hence the factor on each offset.
  Rgba8 p = PixelAt(img, box->btnOk->transform().position(), {-13 * z, 13 * z});
  EXPECT_GT(p.r, 200);  // the magenta placeholder square
  EXPECT_LT(p.g, 80);
  EXPECT_GT(p.b, 200);
  EXPECT_GT(LightPixels(img, box->messageText->transform().position(), 200, 20), 20);
  EXPECT_EQ(cap.Count(Engine::LogLevel::Warning, "NO_SUCH_TEXT_KEY"), 1);
  // The sprite was drawn over many frames by now, yet its id is reported once.
  EXPECT_EQ(cap.Count(Engine::LogLevel::Warning, "9999"), 1);
}

TEST_F(DialogSceneTest, ClickPlaysTheClickSoundBeforeTheHandlers) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  YesNoMessageBox* box = registry->splashYesNoMessageBox.get();
  box->ShowMessageBox("m", "OK");
  Frames(30);
  int clicks = 0;
  bool soundFirst = false;
  subs += box->btnOk->OnButtonClick.Subscribe([&](Engine::Object*) {
    ++clicks;
    // Read inside the handler, because the order matters: the sound must already be active when
    // the handler runs.
    soundFirst = AudioManager::IsFxActive(AudioManager::ClipNameID::Click_base);
  });
  TapOn(box->btnOk.get());
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(soundFirst);
  Frames(30);

  box->ShowMessageBox("m", "OK");
  Frames(30);
  // The button now leaves its own sound out. The frames run since the first click also matter, as
  // a sound still active from it would be seen by the handler.
  box->btnOk->useDefSound = false;
  TapOn(box->btnOk.get());
  EXPECT_EQ(clicks, 2);
  // The first click left this true, so false shows that the handler ran again and found no sound.
  EXPECT_FALSE(soundFirst);
}

}  // namespace

// Texts that the scene's dialogs show by key follow a switch made while they are closed, as they
// do one made while they are open; a text set as plain text stays as it was set.
TEST_F(DialogSceneTest, DialogTextsFollowALanguageSwitchMadeWhileTheyAreClosed) {
  // Sets the starting language explicitly, as the English texts below depend on it.
  ASSERT_TRUE(Engine::Localization::SetLanguage(Engine::LanguageCode::EN));
  YesNoMessageBox* box = registry->splashYesNoMessageBox.get();
  ASSERT_NE(box, nullptr);
  ASSERT_FALSE(box->gameObject().activeInHierarchy());
  Engine::TextMesh* header = nullptr;
  // The argument true includes inactive objects, which is needed because the shop is closed.
  for (Engine::TextMesh* t : registry->splashCoinsShop->gameObject().GetComponentsInChildren<Engine::TextMesh>(true))
    if (t->gameObject().name() == "HeaderText") header = t;
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(box->btnYesText->text(), "Yes");
  EXPECT_EQ(header->text(), "Get free crystals");

  ASSERT_TRUE(Engine::Localization::SetLanguage(Engine::LanguageCode::DE));
  box->ShowMessageBox("?");
  Frames(20);
  ASSERT_TRUE(box->gameObject().activeInHierarchy());
  EXPECT_EQ(box->btnYesText->text(), "Ja");
  EXPECT_EQ(box->btnNoText->text(), "Nein");
  EXPECT_EQ(header->text(), "Gratis-Kristalle");  // still closed: read when asked
  // While open, a switch shows at the next frame's drawing.
  ASSERT_TRUE(Engine::Localization::SetLanguage(Engine::LanguageCode::EN));
  Frames(1);
  EXPECT_EQ(box->btnYesText->text(), "Yes");
  // The new text has also been built into the mesh by that frame, so nothing is left to commit.
  EXPECT_FALSE(box->btnYesText->needsCommit());
  // A caller's own label replaces the key.
  box->ShowMessageBox("?", "Sure", "Never");
  EXPECT_EQ(box->btnYesText->text(), "Sure");
  ASSERT_TRUE(Engine::Localization::SetLanguage(Engine::LanguageCode::DE));
  // A label still bound to its key would read "Ja" here.
  EXPECT_EQ(box->btnYesText->text(), "Sure");
}
