#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ModesWorld.h"
#include "modes/GameModeFinite.h"
#include "modes/GameModeLevels.h"

// Keeps the mini-game and level-up callbacks, so a test decides when each screen ends.
class ScreenFlowUI : public RecordingUI {
public:
    void ShowFinalCrush(std::function<void(float)> complete, Callback hit) override {
        miniGameComplete = std::move(complete);
        miniGameHit = std::move(hit);
        ++miniGames;
    }
    void ShowLevelUp(Callback onComplete) override {
        levelUpClosed = std::move(onComplete);
        ++levelUps;
    }
    void Finish() override { ++finishes; }
    void ShowNotes(const std::string& text, float time) override { notes.push_back(text + "@" + std::to_string(time)); }
    void Win(int score, Callback) override { wins.push_back(score); }

    std::function<void(float)> miniGameComplete;
    Callback miniGameHit;
    Callback levelUpClosed;
    int miniGames = 0, finishes = 0;
    std::vector<std::string> notes;
    std::vector<int> wins;
};

// ModesWorld's scene with all three mode slots filled: the classic, a finite mode on
// the same column segments and a levels mode whose segment templates are columns of
// 2, 3 and 4 single-brick figures (their heights), so a tower shows which it used.
class ModeSlotsWorld : public ModesWorld {
protected:
    void BuildSlots(int towerFigures = 8) {
        flowUI = BuildField<ScreenFlowUI>();
        engine::GameObject* modes = engine::GameObject::Create("GameModes");
        mode = modes->AddComponent<GameModeClassic>();
        mode->stackPrefab = SegmentTemplate(8);
        mode->brickPrefab = BrickTemplate();
        finite = modes->AddComponent<GameModeFinite>();
        finite->stackPrefab = SegmentTemplate(8);
        finite->brickPrefab = BrickTemplate();
        levels = modes->AddComponent<GameModeLevels>();
        levels->stackPrefabs = {SegmentTemplate(2), SegmentTemplate(3), SegmentTemplate(4)};
        WakeManager(towerFigures, [this](GameplayManager& slots) {
            slots.gameModeFinite = finite;
            slots.gameModeLevels = levels;
            slots.figurePrefabs = {FigureTemplate("A"), FigureTemplate("B"), FigureTemplate("C")};
        });
    }

    // A one-brick figure template of that name.
    static engine::Template FigureTemplate(const std::string& name) {
        return engine::Template(name, [](engine::GameObject& root) {
            engine::GameObject* brick = engine::Instantiate(BrickTemplate(), root.transform());
            brick->transform()->SetLocalPosition({-0.1f, 0.0f, -0.1f});
            root.AddComponent<Figure>();
        });
    }

    static constexpr const char* kThreeFigures =
        R"({"figures":[{"n":"A","w":1,"l":-1},{"n":"B","w":1,"l":-1},{"n":"C","w":1,"l":-1}],"tower":[]})";

    void TearDown() override {
        GameModeLevels::dateTime.reset();
        ModesWorld::TearDown();
    }

    ScreenFlowUI* flowUI = nullptr;
    GameModeFinite* finite = nullptr;
    GameModeLevels* levels = nullptr;
};
