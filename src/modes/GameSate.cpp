/*
 * Reads and writes the saved game as JSON, both ways in the serializer's Fast mode.
 */
#include "modes/GameSate.h"

#include "storage/JsonUtil.h"

using Zentro::JsonUtil;

GameSate GameSate::Parse(const std::string& text) {
    return JsonUtil::Deserialize<GameSate>(text, JsonUtil::SerializerMode::Fast);
}

std::string GameSate::ToJson() const {
    return JsonUtil::Serialize(*this, JsonUtil::SerializerMode::Fast);
}
