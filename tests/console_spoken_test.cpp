// The lines a view that speaks is told: each finished row, and each question's prompt once,
// before its answer, whether the keys come one at a time or typed ahead; and what the program
// asks while it waits (the line so far and its caret).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/report.h"
#include "fake_view.h"

namespace qv {
namespace {

using Kind = SpokenLine::Kind;

// Records what it is told, and what the program asks at each wait.
class SpeakingView : public test::FakeView {
 public:
  bool speaks = true;
  std::vector<SpokenLine> told;
  std::vector<Question> asked;
  const Screen* screen = nullptr;

  bool EnterGraphics(const Screen& s) override {
    screen = &s;
    return FakeView::EnterGraphics(s);
  }
  void WaitForKey(KeyBuffer& keys) override {
    asked.push_back(screen->Asking());
    FakeView::WaitForKey(keys);
  }
  bool Speaks() const override { return speaks; }
  void Say(const SpokenLine& line) override { told.push_back(line); }
};

// Two rows, then a number asked for at row 13; "Redo from start" asks again.
std::vector<SpokenLine> AskInches(SpeakingView& view, bool typedAhead, const std::string& keys) {
  Console console(view);
  if (typedAhead) {
    for (char c : keys) console.keys().Push(c == '\n' ? Key::Enter : CharKey(c));
  } else {
    view.Type(keys);
  }
  console.SetGraphicsMode();
  console.PlaceCursor(5, 28);
  console.PrintLine("Quadrivox");
  console.PlaceCursor(7, 10);
  console.PrintText("No line end here");
  console.PlaceCursor(13, 10);
  console.LineInput("How many inches", PromptForm::QuestionMark, FieldKind::Double);
  return view.told;
}

TEST(SpokenLines, EachRowOnceFinishedAndEachPromptBeforeItsAnswer) {
  const std::vector<SpokenLine> expected = {
      {Kind::Row, "                           Quadrivox"},
      {Kind::Prompt, "         How many inches?"},
      {Kind::Row, "         How many inches? abc"},
      {Kind::Row, "Redo from start"},
      {Kind::Prompt, "How many inches?"},
      {Kind::Row, "How many inches? 10"},
  };
  for (bool typedAhead : {false, true}) {
    SpeakingView view;
    EXPECT_EQ(AskInches(view, typedAhead, "abc\n10\n"), expected) << "typed ahead: " << typedAhead;
  }
}

TEST(SpokenLines, NothingIsMadeForAViewThatDoesNotSpeak) {
  SpeakingView view;
  view.speaks = false;
  EXPECT_TRUE(AskInches(view, false, "10\n").empty());
}

TEST(SpokenLines, TheQuestionHoldsTheLineAndItsCaretAtEachWait) {
  SpeakingView view;
  view.Type("12").Press(Key::Left).Press(Key::Home).Type("\n");
  Console console(view);
  console.SetGraphicsMode();
  console.PlaceCursor(13, 10);
  console.LineInput("Number", PromptForm::QuestionMark, FieldKind::Double);
  ASSERT_EQ(view.asked.size(), 5u);
  const std::vector<std::pair<std::string, std::size_t>> expected = {
      {"", 0}, {"1", 1}, {"12", 2}, {"12", 1}, {"12", 0}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(view.asked[i].open) << i;
    EXPECT_EQ(view.asked[i].text, expected[i].first) << i;
    EXPECT_EQ(view.asked[i].caret, expected[i].second) << i;
    EXPECT_EQ(view.asked[i].number, view.asked[0].number) << "one question: " << i;
  }
  EXPECT_FALSE(console.screen().Asking().open) << "answered";
}

TEST(SpokenLines, TheExitPauseIsAQuestionOfItsOwn) {
  SpeakingView view;
  view.Type("x");
  Console console(view);
  console.SetGraphicsMode();
  ExitPause(console);
  ASSERT_EQ(view.told.size(), 2u);
  EXPECT_EQ(view.told[0], (SpokenLine{Kind::Prompt, "Hit any key to return to system"}));
  EXPECT_EQ(view.told[1], (SpokenLine{Kind::Row, "Hit any key to return to system"}));
}

}  // namespace
}  // namespace qv
