#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "gameplay/Figure.h"
#include "gameplay/MathJson.h"
#include "storage/JsonFields.h"

// The saved game: the whole tower, the hand, the preview, the turn of the play field
// and the score counters, as one JSON object with its members in this order. Floats
// are written through their shortest text, which reads back to the same float.
struct GameSate {
    float timeSpent = 0;
    int score = 0;
    int scoreMultiplicator = 0;
    int scoreCombo = 0;
    // Every figure of the tower, except the hand and the preview.
    std::vector<Figure::FigureState> figures;
    Figure::FigureState figureActive;
    Figure::FigureState figureNext;
    // World pose of the turning container.
    engine::Quaternion rotation;
    engine::Vector3 position;

    static constexpr auto JsonFields() {
        return std::tuple{Zentro::JsonField{"timeSpent", &GameSate::timeSpent},
                          Zentro::JsonField{"score", &GameSate::score},
                          Zentro::JsonField{"scoreMultiplicator", &GameSate::scoreMultiplicator},
                          Zentro::JsonField{"scoreCombo", &GameSate::scoreCombo},
                          Zentro::JsonField{"figures", &GameSate::figures},
                          Zentro::JsonField{"figureActive", &GameSate::figureActive},
                          Zentro::JsonField{"figureNext", &GameSate::figureNext},
                          Zentro::JsonField{"rotation", &GameSate::rotation},
                          Zentro::JsonField{"position", &GameSate::position}};
    }

    // Throws (nlohmann's parse error or Zentro::JsonError) for text that is not such a record.
    static GameSate Parse(const std::string& text);
    std::string ToJson() const;
};
