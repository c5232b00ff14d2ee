/*
 * Builds object trees from named builder functions and re-dresses existing trees in place. A
 * template is a shared pointer to one immutable definition, so copies are cheap and compare by
 * that pointer. Instantiate and Restyle both run user code between the current world's
 * BeginWakeDeferral and EndWakeDeferral, and log what it throws so the deferral still ends.
 * InstantiateAsync queues a call to Instantiate on the engine's next frame.
 */
#include "engine/Template.h"

#include <exception>

#include "engine/Assert.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

Template::Template(std::string name, Builder builder)
    : definition_(std::make_shared<Definition>(Definition{std::move(name), std::move(builder), nullptr, {}})) {}

// Without a family the restyler is dropped, so restylable() is false and two templates with null
// families can't match in CanRestyle.
Template::Template(std::string name, Builder builder, const void* family, Restyler restyler)
    : definition_(std::make_shared<Definition>(
          Definition{std::move(name), std::move(builder), family, family ? std::move(restyler) : Restyler{}})) {}

bool Template::CanRestyle(const Template& other) const {
    return restylable() && other.restylable() && definition_->family == other.definition_->family;
}

void Template::Restyle(GameObject& root) const {
    ENGINE_ASSERT(restylable(), "Restyle needs a template that was defined with a family and a restyler");
    World& world = World::Current();
    world.BeginWakeDeferral();
    try {
        definition_->restyler(root);
    } catch (const std::exception& e) {
        Log::Exception("restyling as '" + name() + "' threw: " + e.what());
    } catch (...) {
        Log::Exception("restyling as '" + name() + "' threw a non-standard exception");
    }
    world.EndWakeDeferral();
}

const std::string& Template::name() const {
    static const std::string none;
    return definition_ ? definition_->name : none;
}

GameObject* Instantiate(const Template& source, Transform* parent) {
    ENGINE_ASSERT(source.valid(), "Instantiate needs a template that was defined with a builder");
    World& world = World::Current();
    world.BeginWakeDeferral();
    GameObject* root = GameObject::Create(source.name(), parent);
    try {
        // valid() only checks that a definition exists, so an empty builder is accepted and gives
        // a bare root. A builder that throws leaves the tree as far as it got, and the caller
        // still receives its root.
        if (source.definition_->builder) source.definition_->builder(*root);
    } catch (const std::exception& e) {
        Log::Exception("building '" + source.name() + "' threw: " + e.what());
    } catch (...) {
        Log::Exception("building '" + source.name() + "' threw a non-standard exception");
    }
    world.EndWakeDeferral();
    return root;
}

void InstantiateAsync(const Template& source, Transform* parent, std::function<void(GameObject*)> done) {
    ENGINE_ASSERT(source.valid(), "InstantiateAsync needs a template that was defined with a builder");
    Handle<Transform> parentHandle(parent);
    // An empty handle alone can't tell "no parent was asked for" from "the parent has died"; this
    // flag separates the two when the callback runs.
    bool hadParent = parent != nullptr;
    Engine::Current().RunNextFrame([source, parentHandle, hadParent, done = std::move(done)] {
        GameObject* made = nullptr;
        if (hadParent && !parentHandle) {
            Log::Warning("InstantiateAsync of '" + source.name() + "' dropped: its parent was destroyed");
        } else {
            made = Instantiate(source, parentHandle.get());
        }
        if (done) done(made);
    });
}

}  // namespace engine
