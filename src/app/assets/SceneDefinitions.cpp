/*
 * Reads the figure and segment data from JSON text into plain structs, checking each entry against
 * the tower's grid and turns. The Read functions throw on a bad entry, and the list loops catch,
 * log and go on to the next one. ParseDocument turns unusable text into an empty object, so later
 * steps need no separate failure path.
 */
#include "app/assets/SceneDefinitions.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Log.h"

namespace app {

namespace {

using nlohmann::json;

constexpr float kHalfCell = 0.1f;
constexpr float kLayer = 0.2f;
constexpr float kTolerance = 1e-3f;

// The side check takes the absolute value, so -0.1 and 0.1 both pass while 0 fails. The height is
// measured in layers: y = 0.4 is 2 layers and passes, y = 0.3 is 1.5 and fails.
bool OnColumnGrid(const engine::Vector3& brick) {
    auto isHalfCell = [](float v) { return std::fabs(std::fabs(v) - kHalfCell) < kTolerance; };
    const float layers = brick.y / kLayer;
    return isHalfCell(brick.x) && isHalfCell(brick.z) && std::fabs(layers - std::round(layers)) < kTolerance;
}

// Negative and larger turns pass too: -90 is -1 quarter and 450 is 5, while 45 is 0.5 and fails.
bool IsQuarterTurn(float degrees) {
    const float quarters = degrees / 90.0f;
    return std::fabs(quarters - std::round(quarters)) < kTolerance;
}

// Runs while an error is being reported, so it checks the type at each step instead of throwing on
// a malformed entry.
std::string NameOf(const json& entry) {
    if (entry.is_object() && entry.contains("name") && entry["name"].is_string()) return entry["name"].get<std::string>();
    return "(unnamed)";
}

json ParseDocument(std::string_view text, const char* what) {
    // The last argument turns parse exceptions off; bad text then comes back as a discarded value,
    // tested on the next line.
    json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        engine::Log::Error(std::string(what) + ": the text is not a JSON object");
        return json::object();
    }
    return document;
}

// Throws json exceptions on a missing or mistyped field; the callers skip the entry.
FigureDefinition ReadFigure(const json& entry) {
    FigureDefinition figure;
    figure.name = entry.at("name").get<std::string>();
    for (const json& brick : entry.at("bricks")) {
        engine::Vector3 position{brick.at("x").get<float>(), brick.at("y").get<float>(), brick.at("z").get<float>()};
        if (!OnColumnGrid(position)) throw std::invalid_argument("a brick lies off the two-by-two column grid");
        figure.bricks.push_back(position);
    }
    // An empty brick list passes the loop unnoticed, so it needs its own check.
    if (figure.bricks.empty()) throw std::invalid_argument("the figure has no bricks");
    return figure;
}

std::vector<FigureDefinition> ReadFigureList(const json& document, const char* key) {
    std::vector<FigureDefinition> figures;
    // The contains test must come first: operator[] on a const json requires the key to exist.
    if (!document.contains(key) || !document[key].is_array()) {
        engine::Log::Error(std::string("figures.json: no \"") + key + "\" list");
        return figures;
    }
    for (const json& entry : document[key]) {
        try {
            figures.push_back(ReadFigure(entry));
        } catch (const std::exception& error) {
            engine::Log::Error("figures.json: skipped figure " + NameOf(entry) +
                               ": " + error.what());
        }
    }
    return figures;
}

SegmentFigure ReadSegmentFigure(const json& entry) {
    SegmentFigure figure;
    figure.templateName = entry.at("template").get<std::string>();
    const json& position = entry.at("position");
    if (!position.is_array() || position.size() != 3) throw std::invalid_argument("position needs three numbers");
    figure.position = {position[0].get<float>(), position[1].get<float>(), position[2].get<float>()};
    // These three fields may be left out and default to 0, but a value of the wrong type still
    // throws.
    figure.yaw = entry.value("yaw", 0.0f);
    figure.flip = entry.value("flip", 0.0f);
    figure.color = entry.value("color", 0);
    if (!IsQuarterTurn(figure.yaw)) throw std::invalid_argument("yaw must be a multiple of 90");
    // Stricter than the yaw check: -180 or 360 is refused although it is a whole number of quarter
    // turns.
    if (std::fabs(figure.flip) > kTolerance && std::fabs(figure.flip - 180.0f) > kTolerance) {
        throw std::invalid_argument("flip must be 0 or 180");
    }
    return figure;
}

SegmentDefinition ReadSegment(const json& entry) {
    SegmentDefinition segment;
    segment.name = entry.at("name").get<std::string>();
    segment.height = entry.at("height").get<int>();
    if (segment.height <= 0) throw std::invalid_argument("height must be positive");
    // A placement that throws here costs the whole segment, because the exception leaves
    // ReadSegment before the segment is returned.
    for (const json& figure : entry.at("figures")) segment.figures.push_back(ReadSegmentFigure(figure));
    return segment;
}

}  // namespace

FigureDefinitions ParseFigureDefinitions(std::string_view jsonText) {
    const json document = ParseDocument(jsonText, "figures.json");
    FigureDefinitions definitions;
    // A failed parse has already been logged and arrives here as an empty object; returning now
    // avoids two more errors about missing lists.
    if (document.empty()) return definitions;
    definitions.figures = ReadFigureList(document, "figures");
    definitions.tutorial = ReadFigureList(document, "tutorial");
    return definitions;
}

std::vector<SegmentDefinition> ParseSegmentDefinitions(std::string_view jsonText) {
    const json document = ParseDocument(jsonText, "segments.json");
    std::vector<SegmentDefinition> segments;
    if (!document.contains("segments") || !document["segments"].is_array()) {
        // An empty document gets no message here, since a parse failure was reported by
        // ParseDocument.
        if (!document.empty()) engine::Log::Error("segments.json: no \"segments\" list");
        return segments;
    }
    for (const json& entry : document["segments"]) {
        try {
            segments.push_back(ReadSegment(entry));
        } catch (const std::exception& error) {
            engine::Log::Error("segments.json: skipped segment " + NameOf(entry) +
                               ": " + error.what());
        }
    }
    return segments;
}

// Binary mode keeps the bytes as stored, without newline translation. An empty result handed to
// one of the parsers logs a second error there, as empty text is not JSON.
std::string ReadTextFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        engine::Log::Error("cannot read " + path);
        return {};
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace app
