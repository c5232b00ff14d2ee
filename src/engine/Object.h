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
    // Read on every object of a walk: kept beside the object too, so asking costs no
    // trip to the separately allocated record.
    bool alive() const { return alive_; }

protected:
    void MarkDestroyed() {
        alive_ = false;
        life_->alive = false;
    }

private:
    std::shared_ptr<Life> life_;
    bool alive_ = true;
};

}  // namespace engine
