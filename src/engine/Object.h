#pragma once

#include <memory>

namespace engine {

// Base of everything a weak Handle may point at. The life record outlives the
// object, so a handle can always ask whether its target still exists.
class Object {
public:
    struct Life {
        bool alive = true;
    };

    Object() : life_(std::make_shared<Life>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->alive = false; }

    const std::shared_ptr<Life>& life() const { return life_; }
    bool alive() const { return life_->alive; }

protected:
    void MarkDestroyed() { life_->alive = false; }

private:
    std::shared_ptr<Life> life_;
};

}  // namespace engine
