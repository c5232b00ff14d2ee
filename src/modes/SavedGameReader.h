#pragma once

#include <optional>
#include <string_view>

#include "modes/GameSate.h"

// Reads a saved game straight into its records, without building the JSON tree first:
// a tower of hundreds of figures is restored while the player waits. Only the exact
// shape the game writes is read this way; anything else (a null, a text value, an
// unknown or repeated member, a value of another type, a syntax error) goes to
// GameSate::Parse, which answers it as it always has, error texts included.
namespace SavedGameReader {

// The record, or none when the text is not in the written shape.
std::optional<GameSate> ReadWrittenShape(std::string_view text);

// The same record GameSate::Parse gives, and the same exception when it throws.
GameSate Read(const std::string& text);

}  // namespace SavedGameReader
