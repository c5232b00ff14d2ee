/*
 * Plain records whose JsonFields() returns a tuple pairing JSON keys with member pointers, so
 * generic code can reach the fields without knowing the type. BalanceRecord nests lists of the
 * other two. A field left out of its tuple stays invisible to such code.
 */
#pragma once

#include <string>
#include <vector>

#include "storage/JsonFields.h"

struct FigureRecord {
    std::string n;
    int w = 0;
    int l = 0;
    static constexpr auto JsonFields() {
        return std::tuple{Zentro::JsonField{"n", &FigureRecord::n}, Zentro::JsonField{"w", &FigureRecord::w},
                          Zentro::JsonField{"l", &FigureRecord::l}};
    }
};

struct SpeedRecord {
    int sc = 0;
    float sp = 0;
    static constexpr auto JsonFields() {
        return std::tuple{Zentro::JsonField{"sc", &SpeedRecord::sc}, Zentro::JsonField{"sp", &SpeedRecord::sp}};
    }
};

struct BalanceRecord {
    std::vector<FigureRecord> figures;
    std::vector<SpeedRecord> tower;
    static constexpr auto JsonFields() {
        return std::tuple{Zentro::JsonField{"figures", &BalanceRecord::figures},
                          Zentro::JsonField{"tower", &BalanceRecord::tower}};
    }
};
