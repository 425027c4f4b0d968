// The window's design: its texts in both languages, pinned as the window was designed,
// and a table that holds together (every parent, label and option names a control that
// is there, each page option has one control, each control's tab order is its own).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "core/language.h"
#include "core/window_design.h"
#include "pixtile/version.h"

namespace pixtile::design {
namespace {

class WindowDesignTest : public ::testing::Test {
protected:
  // Sets Japanese again because TextsInBothLanguages switches to English while it checks shown().
  void TearDown() override { setLanguage(Language::japanese); }
};

// Searches the menus first, each menu's own name before its items, and then the controls; a name
// found nowhere gives empty Words, so a missing name fails the comparisons with empty strings
// instead of crashing.
Words textOf(std::string_view name) {
  for (const Menu& menu : menus()) {
    if (menu.name == name) {
      return menu.text;
    }
    for (const MenuItem& item : menu.items) {
      if (item.name == name) {
        return item.text;
      }
    }
  }
  const Control* found = control(name);
  return found != nullptr ? found->text : Words{};
}

TEST_F(WindowDesignTest, TextsInBothLanguages) {
  const struct {
    const char* name;
    std::string japanese;
    std::string english;
  } cases[] = {
      {"File1", "&File", "&File"},
      {"Exit1", "E&xit", "E&xit"},
      {"Help1", "&Help", "&Help"},
      {"About1", "&About", "&About"},
      {"RadioButton1", "テーブルで表示する。", "Show as a table."},
      {"RadioButton2", "テキストで表示する。", "Show as text."},
      {"Label1", "CELLSPACING", "CELLSPACING"},
      {"Label2", "TD HEIGHT/WIDTH", "TD HEIGHT/WIDTH"},
      {"Label3", "FONT SIZE", "FONT SIZE"},
      {"Label4", "CHAR", "CHAR"},
      {"Label5", "BGCOLOR", "BGCOLOR"},
      {"Button1", "ＨＴＭＬを作成", "Create HTML"},
      {"Label6", "戻る", "Back"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Words words = textOf(c.name);
    EXPECT_EQ(words.japanese, c.japanese);
    EXPECT_EQ(words.english, c.english);
    // shown() follows the language set at call time, not when the Words were copied: the same copy
    // gives English here and Japanese two lines down.
    setLanguage(Language::english);
    EXPECT_EQ(words.shown(), c.english);
    setLanguage(Language::japanese);
    EXPECT_EQ(words.shown(), c.japanese);
  }
  // The caption joins the string literal and PIXTILE_VERSION at compile time and is the same in
  // both languages.
  EXPECT_EQ(window().caption.japanese, "Pixtile ver." PIXTILE_VERSION);
  EXPECT_EQ(window().caption.english, "Pixtile ver." PIXTILE_VERSION);
  EXPECT_EQ(window().applicationTitle.shown(), "Pixtile");

  // Every text has both languages; the About text as many lines in each.
  for (const Control& c : controls()) {
    // A control has text in both languages or in neither.
    EXPECT_EQ(c.text.japanese.empty(), c.text.english.empty()) << c.name;
  }
  for (const WebText& text : webTexts()) {
    EXPECT_FALSE(text.words.japanese.empty() || text.words.english.empty()) << text.key;
  }
  const Words about = control("Memo1")->text;
  // Matching newline counts keep the About text's lines in step between the languages.
  EXPECT_EQ(std::count(about.japanese.begin(), about.japanese.end(), '\n'),
            std::count(about.english.begin(), about.english.end(), '\n'));
  EXPECT_EQ(about.japanese.substr(0, about.japanese.find('\n')), "このソフトはフリーソフトです。");
  EXPECT_EQ(about.english.substr(0, about.english.find('\n')), "This is free software.");
}

// The option texts a page starts with, as designed.
TEST_F(WindowDesignTest, PageOptionsStartAsDesigned) {
  const std::pair<PageOption, std::pair<std::string, std::string>> cases[] = {
      {PageOption::bgColor, {"ComboBox1", "BLACK"}}, {PageOption::cellSpacing, {"ComboBox2", "2"}},
      {PageOption::cellSize, {"ComboBox3", "2"}},    {PageOption::fontSize, {"ComboBox4", "1"}},
      {PageOption::character, {"Edit1", "●"}},
  };
  for (const auto& [option, expected] : cases) {
    EXPECT_EQ(controlOf(option).name, expected.first);
    EXPECT_EQ(initialText(option), expected.second);
  }
  // The count check makes the cases cover every entry of kPageOptions, so a new page option cannot
  // go untested.
  EXPECT_EQ(std::size(cases), std::size(kPageOptions));
}

TEST_F(WindowDesignTest, EveryNameLeadsToAControlThatIsThere) {
  // Names are recorded in table order, so a parent listed after its child fails the parent check.
  std::set<std::string_view> made;
  // Tab orders are kept per parent: the same number may repeat under different parents but not
  // under one.
  std::map<std::string_view, std::set<int>> tabOrders;
  std::map<PageOption, int> options;
  for (const Control& c : controls()) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_TRUE(made.insert(c.name).second) << "named twice";
    // A parent is made before what lies in it.
    EXPECT_TRUE(c.parent.empty() || made.contains(c.parent));
    if (c.tabOrder) {
      EXPECT_TRUE(tabOrders[c.parent].insert(*c.tabOrder).second) << "tab order " << *c.tabOrder << " twice";
    }
    if (!c.focusControl.empty()) {
      // Only labels may name a control to focus, and that control must exist.
      EXPECT_EQ(c.kind, Kind::label);
      EXPECT_NE(control(c.focusControl), nullptr);
    }
    if (c.option) {
      ++options[*c.option];
    }
    if (c.kind == Kind::optionBox) {
      // An option box must start with one of its own items.
      EXPECT_NE(std::find(c.items.begin(), c.items.end(), c.initial), c.items.end()) << "starts with an item";
    }
    for (const Event& event : c.events) {
      // Every event handler's name begins with the name of its control.
      EXPECT_TRUE(event.handler.starts_with(c.name)) << event.handler;
    }
  }
  // Counts come from the table; a page option with no control reads as zero here and fails.
  for (const PageOption option : kPageOptions) {
    EXPECT_EQ(options[option], 1) << nameOf(option);
  }
  EXPECT_EQ(control("NoSuchControl"), nullptr);
}

TEST_F(WindowDesignTest, StartPictureIsARampFromBlackToDarkCyan) {
  const Place& area = control("Image1")->place;
  // Red stays zero while green and blue are equal, checked at the origin, at (5, 3) and at the far
  // corner of Image1's area.
  EXPECT_EQ(startPicture(0, 0), Colour::fromRgb(0, 0, 0));
  EXPECT_EQ(startPicture(5, 3), Colour::fromRgb(0, 5, 5));
  EXPECT_EQ(startPicture(area.width - 1, area.height - 1), Colour::fromRgb(0, 76, 76));
}

}  // namespace
}  // namespace pixtile::design
