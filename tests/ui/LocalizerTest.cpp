/*
 * Follows texts from key and value arrays, or from JSON files, through the process-wide Localizer
 * to the labels that show them. A test installs a locale with AddLocale and then reads either
 * Localizer::Get or a label's text. Because the installed locale is static state, the fixture
 * resets it in both of its store hooks. The last two tests leave locales aside and check which
 * labels on an object the text field components read and write.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/GameObject.h"
#include "render/ui/Label.h"
#include "support/TestWorld.h"
#include "ui/text/LocaleAsset.h"
#include "ui/text/LocalizableObject.h"
#include "ui/text/Localizer.h"
#include "ui/text/TextFieldProxy.h"
#include "ui/text/TextFields.h"

namespace {

// Keys and values pair up by index. GetLocale throws std::invalid_argument for arrays of different
// length or a repeated key, and the helper lets that through to the caller.
std::shared_ptr<const ILocale> LocaleOf(std::vector<std::string> keys, std::vector<std::string> values) {
    LocaleAsset asset;
    asset.m_Keys = std::move(keys);
    asset.m_Values = std::move(values);
    return asset.GetLocale();
}

// Without these resets a locale installed by one test would still answer in the next, and the
// checks that expect no locale would depend on test order.
class LocalizerTest : public TestWorld {
protected:
    void OpenStores() override { Localizer::Reset(); }
    void CloseStores() override { Localizer::Reset(); }
};

TEST_F(LocalizerTest, GetFallsBackToTheKeyAndBreaksLinesAtMarks) {
    EXPECT_EQ(Localizer::Get("DAILY_THIS_MONTH"), "DAILY_THIS_MONTH") << "no locale installed";

    // A #n# mark becomes a line break wherever it stands, and two adjoining marks give two breaks,
    // so "#n#A#n##n#B#n#" reads "\nA\n\nB\n". A key with an empty value counts as present and
    // gives the empty text, not the key.
    Localizer::AddLocale(LocaleOf({"GREETING", "TWO_LINES", "MARKS", "EMPTY"},
                                  {"HELLO", "FIRST#n#SECOND", "#n#A#n##n#B#n#", ""}));
    struct Case {
        const char* key;
        const char* expected;
    };
    for (const Case& c : {Case{"GREETING", "HELLO"}, Case{"TWO_LINES", "FIRST\nSECOND"}, Case{"MARKS", "\nA\n\nB\n"},
                          Case{"EMPTY", ""}, Case{"DAILY_THIS_MONTH", "DAILY_THIS_MONTH"}}) {
        EXPECT_EQ(Localizer::Get(c.key), c.expected) << c.key;
    }
}

TEST_F(LocalizerTest, AddLocaleReplacesTheEarlierOneAndTellsSubscribers) {
    int raised = 0;
    // Declared after the counter, so the connection is destroyed before the variable that its
    // callback captures by reference.
    engine::ScopedConnection connection = Localizer::m_EventLocaleAdded.Connect([&] { ++raised; });
    Localizer::AddLocale(LocaleOf({"A", "B"}, {"first a", "first b"}));
    // The second locale replaces the first as a whole and is not merged into it, which is why "B"
    // falls back to its key below.
    Localizer::AddLocale(LocaleOf({"A"}, {"second a"}));
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(Localizer::Get("A"), "second a");
    EXPECT_EQ(Localizer::Get("B"), "B") << "keys of the replaced locale are gone";
}

TEST_F(LocalizerTest, LocaleAssetRejectsMismatchedArraysAndDuplicateKeys) {
    EXPECT_THROW(LocaleOf({"A", "B"}, {"a"}), std::invalid_argument);
    EXPECT_THROW(LocaleOf({"A", "A"}, {"a", "b"}), std::invalid_argument);
    auto locale = LocaleOf({"A"}, {"a"});
    // A preset text shows that a failed TryToGet leaves its output argument untouched.
    std::string text = "unchanged";
    EXPECT_TRUE(locale->Has("A"));
    EXPECT_FALSE(locale->Has("B"));
    EXPECT_FALSE(locale->TryToGet("B", text));
    EXPECT_EQ(text, "unchanged");
}

TEST_F(LocalizerTest, LocaleFilesThatAreNotObjectsOfTextsGiveNone) {
    // Wrong shapes and absent files are reported by an empty result and not by an exception: here
    // an array instead of an object, a number instead of a text, and a file that does not exist.
    EXPECT_FALSE(LocaleAsset::FromJson(nlohmann::json::array({"A"})));
    EXPECT_FALSE(LocaleAsset::FromJson(nlohmann::json{{"A", 3}}));
    EXPECT_FALSE(LocaleAsset::LoadFile(dataDir() / "missing.json"));
    EXPECT_FALSE(InstallEnglishLocale(dataDir()));
    EXPECT_EQ(Localizer::locale(), nullptr) << "a failed install leaves keys showing as themselves";
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "missing.json"));
}

TEST_F(LocalizerTest, EnglishLocaleGivesEveryKeyTheGameShowsARealText) {
    const char* assets = std::getenv("TURNSTACK_ASSETS");
    // Stops the test when the variable is unset, since the null pointer would otherwise be passed
    // on as a path.
    ASSERT_NE(assets, nullptr) << "the test runs with TURNSTACK_ASSETS set to the assets folder";
    ASSERT_TRUE(InstallEnglishLocale(assets));
    for (const char* key : {"DAILY_THIS_MONTH", "DAILY_PROGRESS", "DAILY_CUP_NONE", "DAILY_CUP_BRONZE",
                            "DAILY_CUP_SILVER", "DAILY_CUP_GOLD", "DAILY_SOLVED", "DAILY_UNTIL_NEXT",
                            "DAILY_FTUE_PART_1", "DAILY_FTUE_PART_2", "DAILY_FTUE_PART_3"}) {
        std::string text = Localizer::Get(key);
        // Get answers a missing key with the key itself, so a different text proves that the entry
        // exists. The empty check is still needed, because an empty value is returned as it stands
        // and also differs from the key.
        EXPECT_NE(text, key);
        EXPECT_FALSE(text.empty()) << key;
    }
    EXPECT_NE(Localizer::Get("DAILY_SOLVED").find("{1}"), std::string::npos) << "the solved text shows count and days";
}

TEST_F(LocalizerTest, LabelsTakeTheirTextAtStartAndWhenALocaleArrives) {
    auto* basic = engine::GameObject::Create("Basic");
    // Both kinds of text use the same Label class and are told apart by richText; switching it off
    // makes this the basic kind.
    basic->AddComponent<uikit::Label>()->richText = false;
    basic->AddComponent<TextFieldProxy>();
    basic->AddComponent<LocalizableTextField>("DAILY_PROGRESS");
    auto* rich = engine::GameObject::Create("Rich");
    rich->AddComponent<uikit::Label>();
    rich->AddComponent<LocalizableTextFieldTMP>("DAILY_CUP_GOLD");
    // The labels take their text during this frame. With no locale installed they show their keys.
    Tick();
    EXPECT_EQ(basic->GetComponent<uikit::Label>()->text, "DAILY_PROGRESS");
    EXPECT_EQ(rich->GetComponent<uikit::Label>()->text, "DAILY_CUP_GOLD");

    // No Tick follows, so the labels must refresh within the AddLocale call itself.
    Localizer::AddLocale(LocaleOf({"DAILY_PROGRESS", "DAILY_CUP_GOLD"}, {"IN PROGRESS", "GOLD#n#CUP"}));
    EXPECT_EQ(basic->GetComponent<uikit::Label>()->text, "IN PROGRESS");
    EXPECT_EQ(rich->GetComponent<uikit::Label>()->text, "GOLD\nCUP");

    engine::Destroy(rich);
    // Runs a frame so that the destruction has taken effect before the next locale is announced to
    // the labels that remain.
    Tick();
    Localizer::AddLocale(LocaleOf({"DAILY_PROGRESS"}, {"LATER"}));
    EXPECT_EQ(basic->GetComponent<uikit::Label>()->text, "LATER") << "a destroyed label leaves the others refreshing";
}

// With both kinds on one object the proxy reads the basic label but writes to both. With neither
// it reads an empty text and black, and writing has no effect.
TEST_F(LocalizerTest, TextFieldProxyReadsOneLabelAndWritesEvery) {
    struct Case {
        const char* name;
        bool basic, rich;
        const char* readText;
    };
    for (const Case& c : {Case{"none", false, false, ""}, Case{"basic", true, false, "basic"},
                          Case{"rich", false, true, "rich"}, Case{"both", true, true, "basic"}}) {
        SCOPED_TRACE(c.name);
        auto* object = engine::GameObject::Create(c.name);
        uikit::Label* basic = nullptr;
        uikit::Label* rich = nullptr;
        if (c.basic) {
            basic = object->AddComponent<uikit::Label>();
            basic->richText = false;
            basic->text = "basic";
            basic->color = engine::Color{1, 0, 0, 1};
        }
        if (c.rich) {
            rich = object->AddComponent<uikit::Label>();
            rich->text = "rich";
            rich->color = engine::Color{0, 0, 1, 1};
        }
        auto* proxy = object->AddComponent<TextFieldProxy>();
        EXPECT_EQ(proxy->text(), c.readText);
        // Repeats the order of preference for reading: the basic label, then the rich one, then
        // black when there is no label.
        engine::Color expectedColor = c.basic ? basic->color : c.rich ? rich->color : engine::Color::black();
        EXPECT_EQ(proxy->color(), expectedColor);

        proxy->SetText("new");
        proxy->SetColor(engine::Color::white());
        for (uikit::Label* label : {basic, rich}) {
            if (label == nullptr) continue;
            EXPECT_EQ(label->text, "new");
            EXPECT_EQ(label->color, engine::Color::white());
        }
        // An object without labels still reads empty after SetText, so the proxy does not keep a
        // copy of the text itself.
        EXPECT_EQ(proxy->text(), c.basic || c.rich ? "new" : "");
    }
}

TEST_F(LocalizerTest, SingleKindTextFieldsUseOnlyTheirLabel) {
    auto* object = engine::GameObject::Create("Both");
    auto* basic = object->AddComponent<uikit::Label>();
    basic->richText = false;
    auto* rich = object->AddComponent<uikit::Label>();
    auto* basicField = object->AddComponent<TextFieldUGUI>();
    auto* richField = object->AddComponent<TextFieldTMProUGUI>();
    basicField->SetText("plain");
    // The rich field writes second on purpose for the check: if it touched both labels, the basic
    // one would now hold the tagged text instead of "plain".
    richField->SetText("<b>rich</b>");
    EXPECT_EQ(basic->text, "plain");
    EXPECT_EQ(rich->text, "<b>rich</b>");
    EXPECT_EQ(basicField->text(), "plain");
    EXPECT_EQ(richField->text(), "<b>rich</b>");
}

}  // namespace
