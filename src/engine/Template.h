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
    // Turns a tree that a template of the same family built into the tree this one
    // builds, in place. Templates of one family build trees of one structure that
    // differ only in settings (meshes, materials, values), so re-dressing a spare tree
    // of another saves building one.
    using Restyler = std::function<void(GameObject& root)>;

    Template() = default;
    Template(std::string name, Builder builder);
    // `family` is any address the family's templates share.
    Template(std::string name, Builder builder, const void* family, Restyler restyler);

    const std::string& name() const;
    bool valid() const { return static_cast<bool>(definition_); }
    bool operator==(const Template& other) const { return definition_ == other.definition_; }

    bool restylable() const { return definition_ && definition_->restyler; }
    // Whether this template can re-dress the trees the other one builds.
    bool CanRestyle(const Template& other) const;
    // Re-dresses a tree built by a template this one CanRestyle; its components wake
    // together at the end, as Instantiate's do.
    void Restyle(GameObject& root) const;

private:
    friend GameObject* Instantiate(const Template&, Transform*);

    struct Definition {
        std::string name;
        Builder builder;
        const void* family = nullptr;
        Restyler restyler;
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
