/*
 * Checks that text follows the chosen language, from a table look-up to the string a label finally
 * draws. The fixture writes a Persian and an English table into a temporary folder, opens a
 * preferences file beside them and loads the tables. Tests then switch languages through the
 * static Localization calls and read back either look-ups or labels. The preferences must be open
 * before Load, because Load takes the stored language from them.
 */
#include <gmock/gmock.h>

#include "EngineFixture.h"
#include "engine/Localization.h"
#include "engine/Widgets.h"

namespace {

class EngineLocalization : public EngineFixture {
  protected:
    TempDir dir;

    void SetUp() override {
        EngineFixture::SetUp();
        // The tables differ on purpose: Score has its placeholders in opposite orders, Count
        // exists only in Persian and Only exists only in English.
        dir.Write("fa.json", R"({"Play": "بازی", "Score": "{1} از {0}", "Count": "{0} سکه"})");
        dir.Write("en.json", R"({"Play": "Play", "Score": "{0} of {1}", "Only": "English only"})");
        Preferences::Open(dir.File("prefs.json"));
        Localization::Load(dir.pathString());
    }
};

TEST_F(EngineLocalization, LooksUpTheCurrentLanguageAndFallsBackToTheKey) {
    EXPECT_EQ(Localization::Language(), "Persian");
    EXPECT_EQ(Localization::Get("Play"), "بازی");
    // The English table has this key, yet a Persian look-up does not borrow from it; a miss gives
    // the key itself.
    EXPECT_EQ(Localization::Get("Only"), "Only");
    EXPECT_FALSE(Localization::Has("Only"));
    Localization::SetLanguage("English");
    EXPECT_EQ(Localization::Get("Play"), "Play");
    EXPECT_EQ(Localization::Get("Only"), "English only");
    EXPECT_EQ(Localization::Get("No such key"), "No such key");
}

TEST_F(EngineLocalization, FormatFillsPlaceholdersAfterLookUp) {
    // The arguments keep their numbers and the pattern decides the order: {1} stands first in
    // Persian, so 7 precedes 3.
    EXPECT_EQ(Localization::Format("Score", 3, 7), "7 از 3");
    EXPECT_EQ(Localization::Format("Count", std::string("12")), "12 سکه");
    Localization::SetLanguage("English");
    EXPECT_EQ(Localization::Format("Score", 3, 7), "3 of 7");
    // No table has this key, so the key becomes the pattern and its placeholder is still filled.
    EXPECT_EQ(Localization::Format("Missing {0}", "x"), "Missing x");
    EXPECT_EQ(Localization::Format("Score", 2000, 1234567), "2,000 of 1,234,567") << "whole numbers group";
    EXPECT_EQ(Localization::Format("Missing {0}", std::string("2000")), "Missing 2000") << "a text stays";
}

TEST_F(EngineLocalization, FormatTextLeavesWhatIsNotAFilledPlaceholder) {
    // With two arguments only {0} and {1} are filled. An index out of range, a non-number or an
    // unclosed brace stays as written, and doubled braces are no escape: in {{0}} just the inner
    // {0} is replaced.
    struct Case {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"{0}{0}-{1}", "aa-b"}, {"{2}", "{2}"},   {"{x}", "{x}"},   {"{}", "{}"},     {"{0", "{0"},
        {"}{0}{", "}a{"},       {"{10}", "{10}"}, {"{-1}", "{-1}"}, {"{{0}}", "{a}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Localization::FormatText(c.pattern, {"a", "b"}), c.expected) << c.pattern;
}

TEST_F(EngineLocalization, LanguageChoiceIsStoredAndUnknownOnesIgnored) {
    Localization::SetLanguage("English");
    Localization::SetLanguage("Klingon");
    EXPECT_EQ(Localization::Language(), "English");

    // Reopening reads the file again, so this shows that SetLanguage stored English and that the
    // unknown name did not overwrite it.
    Preferences::Open(dir.File("prefs.json"));
    EXPECT_EQ(Preferences::GetString("Language"), "English");
    Localization::Load(dir.pathString());
    EXPECT_EQ(Localization::Language(), "English");

    // A stored language that the tables do not have (an edited file, a language since removed).
    Preferences::SetString("Language", "Klingon");
    Localization::Load(dir.pathString());
    EXPECT_EQ(Localization::Language(), "Persian");
}

TEST_F(EngineLocalization, LabelsWithAKeyFollowTheLanguage) {
    auto& shown = Make("Shown").AddComponent<Label>();
    shown.SetKey("Play");
    auto& hiddenObject = Make("Hidden");
    auto& hidden = hiddenObject.AddComponent<Label>();
    // The key is set while the object is still active, so the label holds the Persian text when it
    // is hidden.
    hidden.SetKey("Play");
    hiddenObject.SetActive(false);
    auto& plain = Make("Plain").AddComponent<Label>();
    plain.text = "42";
    auto& gone = Make("Gone").AddComponent<Label>();
    gone.SetKey("Play");
    gone.gameObject().Destroy();
    Step();
    EXPECT_EQ(shown.text, "بازی");

    Localization::SetLanguage("English");
    EXPECT_EQ(shown.text, "Play");
    EXPECT_EQ(plain.text, "42");
    // An inactive label is passed over by the switch and catches up when it is activated again.
    EXPECT_EQ(hidden.text, "بازی");
    hiddenObject.SetActive(true);
    EXPECT_EQ(hidden.text, "Play");

    Localization::SetLanguage("Persian");
    EXPECT_EQ(shown.text, "بازی");
    EXPECT_EQ(hidden.text, "بازی");
}

TEST_F(EngineLocalization, PersianShowsPersianDigitsOutsideLatinWordsAndKeepsTheTextAsItIs) {
    auto& label = Make("Walls").AddComponent<Label>();
    struct Case {
        const char* text;
        const char* persian;
    };
    // A digit changes unless its word holds Latin letters, so Zuz7 and A1,000 stay. A comma
    // between converted digits becomes the Persian separator, while the one in "1, 2" is followed
    // by a space and stays.
    for (const Case& c :
         {Case{"دیوار 0 از 10", "دیوار ۰ از ۱۰"}, Case{"+30", "+۳۰"}, Case{"سطح 1", "سطح ۱"},
          Case{"#1234", "#۱۲۳۴"}, Case{"بازی", "بازی"}, Case{"Zuz7", "Zuz7"},
          Case{"Zuz7 سطح 2", "Zuz7 سطح ۲"}, Case{"+1,000", "+۱٬۰۰۰"},
          Case{"2,147,483,647 سکه", "۲٬۱۴۷٬۴۸۳٬۶۴۷ سکه"}, Case{"1, 2", "۱, ۲"}, Case{"A1,000", "A1,000"}}) {
        label.text = c.text;
        Localization::SetLanguage("Persian");
        EXPECT_EQ(label.Shown(), c.persian);
        EXPECT_EQ(label.text, c.text) << "what is sent or stored keeps its digits";
        Localization::SetLanguage("English");
        EXPECT_EQ(label.Shown(), c.text);
    }
}

TEST_F(EngineLocalization, SentencesAreDrawnInTheInterfacesDirectionAndNamesByTheirOwnLetters) {
    auto& keyed = Make("Keyed").AddComponent<Label>();
    keyed.SetFormat("Count", {"Sara"});
    auto& name = Make("Name").AddComponent<Label>();
    name.SetText("Sara!");
    auto& notice = Make("Notice").AddComponent<Label>();
    notice.sentence = true;
    notice.SetText("Sara سلام");
    // A label with a key, or one marked as a sentence, gets an invisible direction mark in front.
    // Without it, "Sara سلام" would take its direction from its first letter, a Latin one, even in
    // Persian.
    for (auto [language, mark] : {std::pair{"Persian", "\u200F"}, std::pair{"English", "\u200E"}}) {
        SCOPED_TRACE(language);
        Localization::SetLanguage(language);
        EXPECT_EQ(keyed.Drawn(), mark + keyed.Shown());
        EXPECT_EQ(notice.Drawn(), mark + notice.Shown());
        EXPECT_EQ(name.Drawn(), "Sara!");
    }
    name.SetText("");
    notice.SetText("");
    EXPECT_EQ(notice.Drawn(), "") << "nothing to lead";
}

TEST_F(EngineLocalization, ADamagedTableIsLoggedAndKeysShowThemselves) {
    dir.Write("en.json", "{\"Play\": ");
    // The capture starts after the fixture's own load, so the one error counted below comes from
    // the damaged table.
    LogCapture log;
    Localization::Load(dir.pathString());
    Localization::SetLanguage("English");
    EXPECT_EQ(Localization::Get("Play"), "Play");
    EXPECT_EQ(log.errors.size(), 1u);
}

}  // namespace
