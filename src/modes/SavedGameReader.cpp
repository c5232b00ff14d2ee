/*
 * Parses a saved game in one pass and writes numbers directly into the fields of a GameSate. Read
 * tries ReadWrittenShape first, where Scanner walks the text and reports each object, array,
 * member name and number to Filler, which keeps a stack of open containers and decides which field
 * comes next. A false from either class travels up through the recursion and ends the scan. The
 * half-filled record is then dropped and GameSate::Parse reads the text from the start. Members
 * that do not occur in the text keep the value they had in the fresh record.
 */
#include "modes/SavedGameReader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace SavedGameReader {
namespace {

// Figures and Bricks are the two array kinds; the others are objects. An array frame has no member
// names, so it accepts objects only.
enum class Kind { Game, Figures, Figure, Bricks, Brick, Vector, Rotation };

// The member names of each object kind, in the order the game writes them.
constexpr const char* kGameMembers[] = {"timeSpent",    "score",      "scoreMultiplicator", "scoreCombo", "figures",
                                        "figureActive", "figureNext", "rotation",           "position"};
// A name's place in these lists is its member number, and the code below uses those numbers as
// literals: here 0 is position, 1 rotation, 2 colorIndex and 3 bricks. Reordering a list or
// inserting a name shifts the numbers, so StartArray, StartMemberObject, IntegerSlot and FloatSlot
// must change with it.
constexpr const char* kFigureMembers[] = {"position", "rotation", "colorIndex", "bricks"};
constexpr const char* kBrickMembers[] = {"x", "y", "z", "angleY"};
constexpr const char* kVectorMembers[] = {"x", "y", "z"};
constexpr const char* kRotationMembers[] = {"x", "y", "z", "w"};

// N is taken from the array itself, so a list can grow without a separate length to keep in step.
template <size_t N>
int IndexOf(const char* const (&names)[N], std::string_view key) {
    for (size_t i = 0; i < N; ++i) {
        if (key == names[i]) return static_cast<int>(i);
    }
    return -1;
}

// The same name can have different numbers in different kinds: position is 8 in a game but 0 in a
// figure. The array kinds fall to the default and know no name.
int MemberIndex(Kind kind, std::string_view key) {
    switch (kind) {
        case Kind::Game: return IndexOf(kGameMembers, key);
        case Kind::Figure: return IndexOf(kFigureMembers, key);
        case Kind::Brick: return IndexOf(kBrickMembers, key);
        case Kind::Vector: return IndexOf(kVectorMembers, key);
        case Kind::Rotation: return IndexOf(kRotationMembers, key);
        default: return -1;
    }
}

// One open object or array. The kind tells which type the untyped target really points to, so the
// two must always be pushed as a matching pair. A target inside a vector stays valid while its
// frame is open, because that vector grows only when its own array frame is on top again.
struct Frame {
    Kind kind;
    void* target;
    int pending = -1;    // member whose value comes next
    // One bit per member number, so no list of names may grow beyond the bits of an unsigned.
    unsigned seen = 0;  // members read so far, by index
};

// Fills a GameSate from the scanner's events. Any event the written shape does not
// have answers false, which stops the scan: the caller then reads the text the
// general way.
class Filler {
public:
    // expectedFigures: about how many figures the text holds, so the list grows once.
    Filler(GameSate& state, size_t expectedFigures) : state_(state), expectedFigures_(expectedFigures) {
        // The deepest path is game, figures, figure, bricks, brick: five frames, so the stack does
        // not reallocate during a scan.
        stack_.reserve(8);
    }

    // Each number is passed on in two forms, as a double for float fields and as an int when it
    // fits one. The field, known only in Number, picks the form it needs.
    bool Integer(int64_t value) { return Number(static_cast<double>(value), IntegerOf(value)); }
    bool Unsigned(uint64_t value) {
        const bool fits = value <= static_cast<uint64_t>(std::numeric_limits<int>::max());
        return Number(static_cast<double>(value), fits ? std::optional<int>(static_cast<int>(value)) : std::nullopt);
    }
    bool Float(double value) {
        // 3.0 counts as an integer, as the general reader takes it.
        const bool integral = std::trunc(value) == value &&
                              value >= static_cast<double>(std::numeric_limits<int>::lowest()) &&
                              value <= static_cast<double>(std::numeric_limits<int>::max());
        return Number(value, integral ? std::optional<int>(static_cast<int>(value)) : std::nullopt);
    }

    // The outermost object is the game itself. Inside an array the new element is appended first
    // and its address becomes the target; anywhere else the pending member decides.
    bool StartObject() {
        if (stack_.empty()) return Push(Kind::Game, &state_);
        Frame& top = stack_.back();
        if (top.kind == Kind::Figures) return Push(Kind::Figure, &Figures(top).emplace_back());
        if (top.kind == Kind::Bricks) return Push(Kind::Brick, &Bricks(top).emplace_back());
        return StartMemberObject(top);
    }

    bool StartArray() {
        if (stack_.empty()) return false;
        Frame& top = stack_.back();
        // Take clears the pending member even when the number does not match. That does no harm,
        // since a mismatch returns false and ends the scan.
        if (top.kind == Kind::Game && Take(top) == 4) {
            state_.figures.reserve(expectedFigures_);
            return Push(Kind::Figures, &state_.figures);
        }
        if (top.kind == Kind::Figure && Take(top) == 3) {
            auto& bricks = static_cast<Figure::FigureState*>(top.target)->bricks;
            bricks.reserve(kUsualBricks);
            return Push(Kind::Bricks, &bricks);
        }
        return false;
    }

    bool Key(std::string_view name) {
        Frame& top = stack_.back();
        const int index = MemberIndex(top.kind, name);
        // Refuses an unknown name, a name whose predecessor still waits for its value, and a
        // repeated name. A second "score" finds bit 1 already set, for example, and the text goes
        // to the general reader.
        if (index < 0 || top.pending >= 0 || (top.seen & (1u << index))) return false;
        top.seen |= 1u << index;
        top.pending = index;
        return true;
    }

    // Members not seen are no error here: an empty object is accepted and leaves its target as it
    // was created.
    bool EndObject() {
        stack_.pop_back();
        return true;
    }
    bool EndArray() {
        stack_.pop_back();
        return true;
    }

private:
    static std::optional<int> IntegerOf(int64_t value) {
        if (!std::in_range<int>(value)) return std::nullopt;
        return static_cast<int>(value);
    }

    static std::vector<Figure::FigureState>& Figures(Frame& frame) {
        return *static_cast<std::vector<Figure::FigureState>*>(frame.target);
    }
    static std::vector<Brick::BrickState>& Bricks(Frame& frame) {
        return *static_cast<std::vector<Brick::BrickState>*>(frame.target);
    }

    // The member the value belongs to, now consumed; -1 inside an array.
    static int Take(Frame& frame) { return std::exchange(frame.pending, -1); }

    bool Push(Kind kind, void* target) {
        stack_.push_back(Frame{kind, target});
        return true;
    }

    // A member that holds a number or an array ends in false here, so an object given for "score"
    // (member 1) stops the scan.
    bool StartMemberObject(Frame& top) {
        const int member = Take(top);
        if (top.kind == Kind::Game) {
            switch (member) {
                case 5: return Push(Kind::Figure, &state_.figureActive);
                case 6: return Push(Kind::Figure, &state_.figureNext);
                case 7: return Push(Kind::Rotation, &state_.rotation);
                case 8: return Push(Kind::Vector, &state_.position);
                default: return false;
            }
        }
        if (top.kind == Kind::Figure) {
            auto* figure = static_cast<Figure::FigureState*>(top.target);
            if (member == 0) return Push(Kind::Vector, &figure->position);
            if (member == 1) return Push(Kind::Rotation, &figure->rotation);
        }
        return false;
    }

    // A number for the pending member: floats take any number that fits a float,
    // integers only whole numbers that fit an int.
    bool Number(double value, std::optional<int> integer) {
        // A bare number as the whole text has no frame to belong to.
        if (stack_.empty()) return false;
        Frame& top = stack_.back();
        const int member = Take(top);
        if (member < 0) return false;
        // Integer fields are looked up first. A null from both lookups means the member expects an
        // object or an array, not a number.
        if (int* slot = IntegerSlot(top, member)) {
            if (!integer) return false;
            *slot = *integer;
            return true;
        }
        float* slot = FloatSlot(top, member);
        if (!slot) return false;
        // A value such as 1e39 is a valid double but too large for a float, and casting it would
        // be undefined, so it is refused.
        if (std::isfinite(value) && std::abs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
            return false;
        }
        *slot = static_cast<float>(value);
        return true;
    }

    int* IntegerSlot(Frame& frame, int member) {
        // Members 1 to 3 are score, scoreMultiplicator and scoreCombo, in the order of the array
        // below. For scoreCombo the member is 3, which picks counters[2].
        if (frame.kind == Kind::Game && member >= 1 && member <= 3) {
            int* counters[] = {&state_.score, &state_.scoreMultiplicator, &state_.scoreCombo};
            return counters[member - 1];
        }
        if (frame.kind == Kind::Figure && member == 2) return &static_cast<Figure::FigureState*>(frame.target)->colorIndex;
        return nullptr;
    }

    // The axes arrays are indexed without a bounds check. That holds because the member number
    // came from the name list of the same kind, so each array must have as many entries as its
    // list, in the same order.
    float* FloatSlot(Frame& frame, int member) {
        switch (frame.kind) {
            case Kind::Game: return member == 0 ? &state_.timeSpent : nullptr;
            case Kind::Brick: {
                auto* brick = static_cast<Brick::BrickState*>(frame.target);
                float* axes[] = {&brick->x, &brick->y, &brick->z, &brick->angleY};
                return axes[member];
            }
            case Kind::Vector: {
                auto* vector = static_cast<engine::Vector3*>(frame.target);
                float* axes[] = {&vector->x, &vector->y, &vector->z};
                return axes[member];
            }
            case Kind::Rotation: {
                auto* rotation = static_cast<engine::Quaternion*>(frame.target);
                float* axes[] = {&rotation->x, &rotation->y, &rotation->z, &rotation->w};
                return axes[member];
            }
            default: return nullptr;
        }
    }

    // Room for a usual figure, so most brick lists are allocated once.
    static constexpr size_t kUsualBricks = 4;

    GameSate& state_;
    size_t expectedFigures_;
    std::vector<Frame> stack_;
};

// The JSON grammar, narrowed to what the game writes: objects, arrays, numbers, and
// member names of plain letters. A text outside it (strings, literals, escapes, a
// byte-order mark) is not scanned but left to the general reader; numbers read to
// the same value as there (both round correctly, and an integer too large for 64
// bits becomes a float).
class Scanner {
public:
    Scanner(std::string_view text, Filler& filler) : text_(text), filler_(filler) {}

    // Succeeds only when a single value fills the whole text apart from white space; anything left
    // after it counts as failure.
    bool Run() {
        SkipSpace();
        if (!Value()) return false;
        SkipSpace();
        return pos_ == text_.size();
    }

private:
    // Recurses through Object and Array. The depth is bounded by Filler, which refuses a container
    // where the written shape has none, so deeply nested text cannot exhaust the call stack.
    bool Value() {
        if (pos_ >= text_.size()) return false;
        const char c = text_[pos_];
        if (c == '{') return Object();
        if (c == '[') return Array();
        if (c == '-' || IsDigit(c)) return Number();
        return false;
    }

    bool Object() {
        ++pos_;
        if (!filler_.StartObject()) return false;
        SkipSpace();
        // The empty object is handled before the loop, since the loop demands a name. For the same
        // reason a comma directly before the closing brace fails.
        if (Skip('}')) return filler_.EndObject();
        for (;;) {
            SkipSpace();
            std::string_view name;
            if (!Name(name)) return false;
            SkipSpace();
            // The name must reach Filler before the value is scanned, because the value is stored
            // by the member that Key left pending.
            if (!Skip(':') || !filler_.Key(name)) return false;
            SkipSpace();
            if (!Value()) return false;
            SkipSpace();
            if (Skip('}')) return filler_.EndObject();
            if (!Skip(',')) return false;
        }
    }

    bool Array() {
        ++pos_;
        if (!filler_.StartArray()) return false;
        SkipSpace();
        if (Skip(']')) return filler_.EndArray();
        for (;;) {
            SkipSpace();
            if (!Value()) return false;
            SkipSpace();
            if (Skip(']')) return filler_.EndArray();
            if (!Skip(',')) return false;
        }
    }

    // The name is a view into the text, so nothing is copied. Any character other than a letter
    // ends the loop, and the missing closing quote then makes the scan fail.
    bool Name(std::string_view& name) {
        if (!Skip('"')) return false;
        const size_t start = pos_;
        while (pos_ < text_.size() && IsLetter(text_[pos_])) ++pos_;
        name = text_.substr(start, pos_ - start);
        return Skip('"');
    }

    // Checks the number's form first and converts afterwards, so that from_chars sees only text
    // the JSON grammar allows. A whole number is tried as a 64-bit integer; one with a fraction or
    // an exponent goes directly to double.
    bool Number() {
        const size_t start = pos_;
        const bool negative = Skip('-');
        // A leading zero stands alone; a digit after it ends the scan at the next token.
        if (!Skip('0') && !SkipDigits()) return false;
        bool whole = true;
        if (Skip('.')) {
            if (!SkipDigits()) return false;
            whole = false;
        }
        if (Skip('e') || Skip('E')) {
            // Takes at most one sign: after a plus, a minus is left standing and SkipDigits fails
            // on it.
            if (!Skip('+')) Skip('-');
            if (!SkipDigits()) return false;
            whole = false;
        }
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        // Negative and non-negative numbers are split because from_chars accepts a minus only for
        // signed types, while the unsigned type reaches twice as far upwards.
        if (whole && negative) {
            int64_t value = 0;
            if (std::from_chars(first, last, value).ec == std::errc{}) return filler_.Integer(value);
        } else if (whole) {
            uint64_t value = 0;
            if (std::from_chars(first, last, value).ec == std::errc{}) return filler_.Unsigned(value);
        }
        // Also reached by whole numbers beyond 64 bits: 18446744073709551616 overflows the
        // unsigned parse and is read again here as a double.
        double value = 0;
        // Out of a double's range the general reader gives infinity or zero: left to it.
        if (std::from_chars(first, last, value).ec != std::errc{}) return false;
        return filler_.Float(value);
    }

    bool SkipDigits() {
        const size_t start = pos_;
        while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
        return pos_ > start;
    }

    bool Skip(char c) {
        if (pos_ >= text_.size() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }

    void SkipSpace() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
            ++pos_;
        }
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    std::string_view text_;
    Filler& filler_;
    size_t pos_ = 0;
};

// Every figure written has one colour index, so their count bounds the tower's figures.
size_t FiguresBound(std::string_view text) {
    // The hand and the preview carry this name too, so a save with both and ten tower figures
    // counts twelve. The result only sizes a reserve, so a count that is too high costs a little
    // memory and nothing else.
    constexpr std::string_view kMarker = "\"colorIndex\"";
    size_t count = 0;
    for (size_t at = text.find(kMarker); at != std::string_view::npos; at = text.find(kMarker, at + kMarker.size())) {
        ++count;
    }
    return count;
}

}  // namespace

std::optional<GameSate> ReadWrittenShape(std::string_view text) {
    GameSate state{};
    Filler filler(state, FiguresBound(text));
    // Filler writes through a reference into the local record, so a failed scan leaves its partial
    // data there and nothing reaches the caller.
    if (!Scanner(text, filler).Run()) return std::nullopt;
    return state;
}

GameSate Read(const std::string& text) {
    if (std::optional<GameSate> state = ReadWrittenShape(text)) return std::move(*state);
    return GameSate::Parse(text);
}

}  // namespace SavedGameReader
