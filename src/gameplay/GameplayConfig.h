#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "storage/JsonFields.h"

// One figure template of the balance: which template (by name), how often it is
// drawn relative to the others, and from which level on it may appear.
struct FigureObject {
    std::string n;
    int w = 0;
    // Negative: from the start.
    int l = -1;

    static constexpr auto JsonFields() {
        return std::tuple{Zentro::JsonField{"n", &FigureObject::n}, Zentro::JsonField{"w", &FigureObject::w},
                          Zentro::JsonField{"l", &FigureObject::l}};
    }
};

// One row of the speed table: from this score on the stack rises at this speed.
struct SpeedObject {
    int sc = 0;
    float sp = 0.0f;

    static constexpr auto JsonFields() {
        return std::tuple{Zentro::JsonField{"sc", &SpeedObject::sc}, Zentro::JsonField{"sp", &SpeedObject::sp}};
    }
};

// The balance record a game mode reads from remote JSON text.
struct GameplayConfig {
    std::vector<FigureObject> figures;
    std::vector<SpeedObject> tower;

    static constexpr auto JsonFields() {
        return std::tuple{Zentro::JsonField{"figures", &GameplayConfig::figures},
                          Zentro::JsonField{"tower", &GameplayConfig::tower}};
    }
};
