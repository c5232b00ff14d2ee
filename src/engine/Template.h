#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

class GameObject;
class Transform;

// A named factory for an object tree ("prefab"). Copies share one identity, so
// templates compare equal exactly when they come from the same definition.
class Template {
public:
    // Fills in the root object Instantiate made (named after the template).
    using Builder = std::function<void(GameObject& root)>;

    Template() = default;
    Template(std::string name, Builder builder);

    const std::string& name() const;
    bool valid() const { return static_cast<bool>(definition_); }
    bool operator==(const Template& other) const { return definition_ == other.definition_; }

private:
    friend GameObject* Instantiate(const Template&, Transform*);

    struct Definition {
        std::string name;
        Builder builder;
    };
    std::shared_ptr<const Definition> definition_;
};

// Builds a fresh tree: every Awake runs before this returns (after the builder has
// configured the components), Start on the next frame.
GameObject* Instantiate(const Template& source, Transform* parent = nullptr);
// Builds it on a later frame and hands it over; the callback gets nullptr if the
// parent died meanwhile.
void InstantiateAsync(const Template& source, Transform* parent, std::function<void(GameObject*)> done);

}  // namespace engine
