/*
 * Follows a classic game out to its saved JSON text and back. BuildGame sets up the scene,
 * SaveState writes it, and ResumeGame or LoadState rebuilds it from the text; the tests compare
 * the scene before and after, or the text with its parsed form. Others cover unreadable texts,
 * moments in which nothing is saved, and the two readers: ReadWrittenShape gives up on texts
 * unlike the writer's, and the answer of Read has to agree with GameSate::Parse.
 */
#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "ModesWorld.h"
#include "engine/math/Quaternion.h"
#include "modes/GameSate.h"
#include "modes/SavedGameReader.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

class SaveTest : public ModesWorld {
protected:
    // A settled tower, a figure in the hand, one in the preview, the field turned by an
    // angle whose floats have long decimal forms.
    void BuildGame(int towerFigures) {
        BuildScene(towerFigures);
        container->transform()->SetPositionAndRotation({0.0f, 0.37f, 0.0f}, Quaternion::Euler(0.0f, 37.3f, 0.0f));
        Figure* turned = MakeFigure(stack()->transform(), {0.0f, 3.0f, 0.0f}, {{0.1f, 0.0f, 0.1f}, {-0.1f, 0.0f, 0.1f}}, 2);
        // A brick turned on its own gives angleY something other than 0 to save and restore.
        turned->transform()->GetChild(1)->SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
        Figure* active = MakeFigure(container->transform(), {0.0f, kSpawnY, 0.0f},
                                    {{-0.1f, 0.0f, -0.1f}, {-0.1f, 0.2f, -0.1f}}, 1);
        active->SetActive();
        manager->figureActive = active;
        Figure* next = MakeFigure(containerNext->transform(), {0.0f, 0.0f, 0.0f}, {{0.1f, 0.0f, -0.1f}}, 0);
        // Kinematic, so gravity does not pull the preview figure away during the 120 frames below.
        next->SetKinematic(true);
        manager->figureNext = next;
        RunFrames(120);
        // Set after the frames have run, so that none of them can change the numbers the tests
        // look for.
        manager->timeSpent = 12.345f;
        manager->scoreCombo = 5;
        manager->scoreMultiplicator = 2;
        UserProgress::SetScore(37);
    }

    // The parts of a figure's state that two scenes are compared by. The bricks stay in the order
    // GetState lists them, because ExpectSameTower pairs them by index.
    struct FigureShot {
        Vector3 position;
        Quaternion rotation;
        int colorIndex;
        std::vector<Brick::BrickState> bricks;
    };

    // The tower as comparable records, sorted by height so creation order does not matter.
    std::vector<FigureShot> TowerShot() const {
        std::vector<FigureShot> shots;
        for (Figure* figure : SceneFigures()) {
            Figure::FigureState state = figure->GetState();
            shots.push_back({state.position, state.rotation, state.colorIndex, state.bricks});
        }
        std::sort(shots.begin(), shots.end(), [](const FigureShot& a, const FigureShot& b) {
            // Height decides first; x and then z only break ties, which keeps the order fixed for
            // figures at equal height.
            return std::tie(a.position.y, a.position.x, a.position.z) < std::tie(b.position.y, b.position.x, b.position.z);
        });
        return shots;
    }

    // Takes two shots sorted by TowerShot and pairs them by index. The size checks are ASSERTs
    // because the loops index b by the size of a. Such a failure leaves only this helper, and the
    // calling test goes on.
    static void ExpectSameTower(const std::vector<FigureShot>& a, const std::vector<FigureShot>& b) {
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "figure " << i);
            EXPECT_NEAR((a[i].position - b[i].position).magnitude(), 0.0f, 1e-4f);
            EXPECT_NEAR(Quaternion::Angle(a[i].rotation, b[i].rotation), 0.0f, 0.05f);
            EXPECT_EQ(a[i].colorIndex, b[i].colorIndex);
            ASSERT_EQ(a[i].bricks.size(), b[i].bricks.size());
            for (size_t k = 0; k < a[i].bricks.size(); ++k) {
                EXPECT_NEAR(a[i].bricks[k].x, b[i].bricks[k].x, 1e-4f);
                EXPECT_NEAR(a[i].bricks[k].y, b[i].bricks[k].y, 1e-4f);
                EXPECT_NEAR(a[i].bricks[k].z, b[i].bricks[k].z, 1e-4f);
                EXPECT_NEAR(std::fmod(a[i].bricks[k].angleY - b[i].bricks[k].angleY + 360.0f, 360.0f), 0.0f, 0.01f);
            }
        }
    }

    // ordered_json keeps members in the order of the text; plain nlohmann::json would sort them by
    // name and hide a changed order.
    static std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
        std::vector<std::string> keys;
        for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
        return keys;
    }
};

TEST_F(SaveTest, SavedGameHoldsEveryFigureWithItsFieldsInOrder) {
    BuildGame(40);
    mode->SaveState();
    std::string text = savedText();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(engine::StoredSettings::Instance().GetString(GameModeClassic::SAVED_STATE), text)
        << "the classic mode forces the store out at once";

    auto json = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(Keys(json), (std::vector<std::string>{"timeSpent", "score", "scoreMultiplicator", "scoreCombo", "figures",
                                                    "figureActive", "figureNext", "rotation", "position"}));
    // The hand and the preview are not counted here, as each has a member of its own.
    EXPECT_EQ(json["figures"].size(), 41u) << "40 tower figures and the turned one";
    EXPECT_EQ(Keys(json["rotation"]), (std::vector<std::string>{"x", "y", "z", "w"}));
    EXPECT_EQ(Keys(json["figureActive"]), (std::vector<std::string>{"position", "rotation", "colorIndex", "bricks"}));
    EXPECT_EQ(Keys(json["figureActive"]["bricks"][0]), (std::vector<std::string>{"x", "y", "z", "angleY"}));
    EXPECT_TRUE(json["rotation"]["y"].is_number());

    // Every float reads back to exactly the value that was saved.
    GameSate state = GameSate::Parse(text);
    // Compared exactly, not with a tolerance: a writer that printed too few digits could pass a
    // near check and still let a game drift from save to save.
    Quaternion turn = container->transform()->rotation();
    EXPECT_EQ(state.rotation.x, turn.x);
    EXPECT_EQ(state.rotation.y, turn.y);
    EXPECT_EQ(state.rotation.w, turn.w);
    EXPECT_EQ(state.position.y, container->transform()->position().y);
    EXPECT_EQ(state.timeSpent, 12.345f);
    EXPECT_EQ(state.score, 37);
    EXPECT_EQ(state.scoreMultiplicator, 2);
    EXPECT_EQ(state.scoreCombo, 5);
    Figure::FigureState active = manager->figureActive->GetState();
    EXPECT_EQ(state.figureActive.position.x, active.position.x);
    EXPECT_EQ(state.figureActive.position.y, active.position.y);
    EXPECT_EQ(state.figureActive.rotation.y, active.rotation.y);
    EXPECT_EQ(state.figureActive.colorIndex, 1);
    EXPECT_EQ(state.figureNext.colorIndex, 0);
    EXPECT_EQ(state.figureNext.bricks.size(), 1u);
    // Parsing and writing again must give the same text to the last character, which also covers
    // fields not compared above.
    EXPECT_EQ(GameSate::Parse(state.ToJson()).ToJson(), text);
}

TEST_F(SaveTest, RestoringTwiceRebuildsTheSameTower) {
    BuildGame(12);
    // Taken before anything is saved. Both restores are compared with this shot and not with each
    // other, so small errors that add up would show.
    std::vector<FigureShot> original = TowerShot();
    Quaternion turn = container->transform()->rotation();
    mode->SaveState();
    std::string first = savedText();

    // With the score at 0, the 37 found after ResumeGame can only come from the saved text.
    UserProgress::SetScore(0);
    mode->ResumeGame();
    EXPECT_EQ(UserProgress::score(), 37);
    EXPECT_EQ(manager->scoreCombo, 5);
    EXPECT_EQ(manager->scoreMultiplicator, 2);
    EXPECT_FLOAT_EQ(manager->timeSpent, 12.345f);
    EXPECT_TRUE(mode->isGameInProgress);
    EXPECT_FALSE(manager->paused);
    // Held still while compared, as the pause menu over a resumed game holds it.
    manager->Pause(true);
    Tick();
    ExpectSameTower(TowerShot(), original);
    ASSERT_TRUE(manager->figureActive);
    EXPECT_TRUE(manager->figureActive->waitForDrop()) << "the restored hand is the player's figure again";
    EXPECT_EQ(borderTop->transform()->parent(), manager->figureActive->transform());
    ASSERT_TRUE(manager->figureNext);
    EXPECT_EQ(manager->figureNext->transform()->parent(), containerNext->transform());
    EXPECT_NEAR(manager->figureNext->transform()->localPosition().magnitude(), 0.0f, 1e-6f);
    EXPECT_NEAR(Quaternion::Angle(containerNext->transform()->rotation(), turn), 0.0f, 0.01f);

    mode->SaveState();
    mode->ResumeGame();
    manager->Pause(true);
    Tick();
    ExpectSameTower(TowerShot(), original);
    GameSate again = GameSate::Parse(savedText());
    // An equal count shows that the second save neither picked up a figure twice nor lost one.
    EXPECT_EQ(again.figures.size(), GameSate::Parse(first).figures.size());
}

TEST_F(SaveTest, RestoredFiguresIgnoreContactsForASecond) {
    BuildGame(4);
    mode->SaveState();
    mode->ResumeGame();
    Tick();
    std::vector<Figure*> restored = SceneFigures();
    ASSERT_FALSE(restored.empty());
    for (Figure* figure : restored) EXPECT_TRUE(figure->ignoreTriggers);
    RunSeconds(1.2);
    for (Figure* figure : SceneFigures()) EXPECT_FALSE(figure->ignoreTriggers);
}

// One brick height and where the floor must end up. A brick is 0.2 high, so a centre at -1.0 has
// its underside at -1.0 - 0.1 = -1.1 and the floor goes down to it; a centre at 0.1 has its
// underside at 0.0 and the floor stays.
struct FloorCase {
    const char* name;
    float belowFloor;  // brick centre height relative to the floor
    float floorAfter;  // relative to the floor before
};

TEST_F(SaveTest, FloorMovesBelowARestoredBrickThatLiesUnderIt) {
    const FloorCase cases[] = {
        {"brick under the floor", -1.0f, -1.1f},
        {"brick above the floor", 0.1f, 0.0f},
    };
    BuildScene(60);
    for (const auto& c : cases) {
        // Read anew for each case: the first one leaves the floor lower, and the second starts
        // from there.
        float floorBefore = floorY();
        Vector3 floorAt = stack()->floor->transform()->position();
        GameSate state;
        // The state takes over the container's present rotation and position, so loading does not
        // move the field and a change in height is the floor's own.
        state.rotation = container->transform()->rotation();
        state.position = container->transform()->position();
        Figure::FigureState deep;
        deep.position = {0.0f, floorBefore + c.belowFloor, 0.0f};
        deep.colorIndex = 1;
        deep.bricks = {{-0.1f, 0.0f, -0.1f, 0.0f}};
        state.figures = {deep};
        ASSERT_TRUE(mode->LoadState(state.ToJson()));
        Vector3 floorNow = stack()->floor->transform()->position();
        EXPECT_NEAR(floorNow.y - floorBefore, c.floorAfter, 1e-4f) << c.name;
        EXPECT_FLOAT_EQ(floorNow.x, floorAt.x) << c.name;
        EXPECT_FLOAT_EQ(floorNow.z, floorAt.z) << c.name;
    }
}

TEST_F(SaveTest, UnreadableSavedGameIsKeptButNotResumed) {
    // Broken at different depths: no JSON at all, an array in place of the object, and wrong types
    // at the top, inside a brick and for a whole rotation.
    const char* texts[] = {
        "{not json",
        "[1, 2]",
        R"({"score": "high"})",
        R"({"figures": [{"bricks": [{"x": "left"}]}]})",
        R"({"rotation": 5})",
    };
    BuildScene(6);
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // The log is emptied for each text, or the error of an earlier one would satisfy the check
        // below.
        ClearLog();
        Zentro::DataStorage::SetString(GameModeClassic::SAVED_STATE, text, false);
        std::vector<Figure*> before = SceneFigures();
        EXPECT_FALSE(mode->saveGameAvailable());
        EXPECT_FALSE(manager->saveGameAvailable());
        mode->ResumeGame();
        EXPECT_FALSE(mode->LoadState(text));
        Tick();
        // The lists hold pointers, so equality means the same figures in the same order, not
        // rebuilt copies.
        EXPECT_EQ(SceneFigures(), before) << "the scene is left as it was";
        EXPECT_FALSE(mode->isGameInProgress);
        EXPECT_EQ(savedText(), text) << "the text stays for inspection";
        EXPECT_TRUE(LogContains(engine::LogLevel::Error, "saved game"));
        int menus = ui->mainMenus;
        mode->OnStart();
        EXPECT_EQ(ui->mainMenus, menus + 1) << "no game to resume: the main menu";
    }
    EXPECT_EQ(ui->pauseMenus, 0);
}

struct GuardCase {
    const char* name;
    std::function<void(GameplayManager&)> arrange;
};

TEST_F(SaveTest, NothingIsSavedInUnstableMoments) {
    const GuardCase cases[] = {
        {"tutorial", [](GameplayManager& m) { m.ftueStep = GameplayManager::FtueStep::Drop; }},
        {"game over", [](GameplayManager& m) { m.completed = true; }},
        {"empty hand", [](GameplayManager& m) { m.figureActive = nullptr; }},
        {"turning", [](GameplayManager& m) { m.figureActive->OnRotate(true); }},
        {"flipping", [](GameplayManager& m) { m.figureActive->OnFlip(); }},
    };
    BuildGame(6);
    // Kept because the empty-hand case clears figureActive; the figure itself stays in the scene
    // and is given back after each case.
    Figure* hand = manager->figureActive.get();
    for (const auto& c : cases) {
        // A marker, not a saved game: it is only compared as text, and a write by SaveState would
        // replace it.
        Zentro::DataStorage::SetString(GameModeClassic::SAVED_STATE, "previous", false);
        c.arrange(*manager);
        mode->SaveState();
        EXPECT_EQ(savedText(), "previous") << c.name;
        // Undo: let any animation end and give the hand back.
        RunSeconds(0.5);
        manager->ftueStep = GameplayManager::FtueStep::Completed;
        manager->completed = false;
        manager->figureActive = hand;
    }
    // The counter-check with every guard lifted: without it, a SaveState that never writes would
    // pass all the cases.
    mode->SaveState();
    EXPECT_NE(savedText(), "previous") << "the stable game is saved";
}

TEST_F(SaveTest, TheDirectReaderReadsAWrittenGameAsTheGeneralReaderDoes) {
    BuildGame(40);
    mode->SaveState();
    const std::string written = savedText();
    // Each of these must take the direct path. The long whole number in the last one is about
    // 1e20, above the 64-bit limit of about 1.8e19 but well inside the range of a float.
    const std::string variants[] = {
        written,
        // Members in another order, some absent, whole floats and integers written as 3.0.
        R"({"figures": [{"bricks": [{"angleY": 90, "x": 0.1, "y": -0.2}], "colorIndex": 2.0,
             "rotation": {"w": 1, "y": 0}}, {}], "score": 12, "position": {"y": -3.5},
            "figureNext": {"position": {"x": 1e-3, "y": 2, "z": -0}}, "timeSpent": 7})",
        R"({})",
        R"({"figures": [], "figureActive": {"bricks": []}})",
        // Every kind of blank, exponents, and a whole number past 64 bits for a float.
        " \t\r\n{ \"timeSpent\" :\n-2.5E-3 ,\"position\":{\"x\":99999999999999999999,\"y\":-0,\"z\":1e+2}}\n",
    };
    for (const std::string& text : variants) {
        SCOPED_TRACE(text.substr(0, 120));
        std::optional<GameSate> direct = SavedGameReader::ReadWrittenShape(text);
        ASSERT_TRUE(direct.has_value()) << "a text in the written shape went the slow way";
        // The states are compared by what they write, so members absent from the text must get the
        // same defaults from both readers.
        EXPECT_EQ(direct->ToJson(), GameSate::Parse(text).ToJson());
    }
    // Two readers that both dropped figures would still agree with each other; the count rules
    // that out.
    EXPECT_EQ(SavedGameReader::ReadWrittenShape(written)->figures.size(), 41u);
}

TEST_F(SaveTest, AnyOtherTextIsAnsweredByTheGeneralReader) {
    // These leave the written shape through unknown or repeated members, wrong types, bad number
    // forms or stray text. Some only pass a limit: 3000000000 is above the 32-bit int maximum of
    // 2147483647, 1e39 above the float maximum of about 3.4e38, and 1e400 above the double maximum
    // of about 1.8e308.
    const char* texts[] = {
        R"({"score": null, "timeSpent": 2})",
        R"({"score": 3, "note": "by hand"})",
        R"({"score": 3, "score": 4})",
        R"({"figures": [{"colorIndex": 1, "colorIndex": 2}]})",
        R"({"position": {"x": 1, "q": 2}})",
        R"({"figureActive": {"bricks": [{"x": 1, "x": 2}]}})",
        R"({"score": 3.5})",
        R"({"score": 3000000000})",
        R"({"timeSpent": 1e39})",
        R"({"score": true})",
        R"({"figures": {}})",
        R"({"rotation": 5})",
        R"({"figures": [{"bricks": [{"x": "left"}]}]})",
        R"([1, 2])",
        R"(7)",
        R"({"score": 3} trailing)",
        R"({"score": 3,})",
        R"({"score": 01})",
        R"({"score": -})",
        R"({"timeSpent": 1.})",
        R"({"timeSpent": .5})",
        R"({"timeSpent": 1e})",
        R"({"timeSpent": 1e400})",
        R"({"sc\u006fre": 3})",
        "\xEF\xBB\xBF{\"score\": 3}",
        "{not json",
        "",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(SavedGameReader::ReadWrittenShape(text).has_value());
        // The expected answer is taken from Parse and not written down: either its JSON or, behind
        // a prefix, the message it throws. Read must match it down to the error text.
        std::string expected;
        try {
            expected = GameSate::Parse(text).ToJson();
        } catch (const std::exception& error) {
            expected = std::string("throws: ") + error.what();
        }
        std::string actual;
        try {
            actual = SavedGameReader::Read(text).ToJson();
        } catch (const std::exception& error) {
            actual = std::string("throws: ") + error.what();
        }
        EXPECT_EQ(actual, expected);
    }
}

}  // namespace
