#pragma once

#include <memory>

namespace engine {

// Base of everything a weak Handle may point at. The life record outlives the
// object, so a handle can always ask whether its target still exists. It is made
// when the first handle is taken: most pieces of a brick visual never get one, and
// a visual is made of dozens.
class Object {
public:
    struct Life {
        bool alive = true;
    };

    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() {
        if (life_) life_->alive = false;
    }

    const std::shared_ptr<Life>& life() const {
        if (!life_) life_ = std::make_shared<Life>(Life{alive_});
        return life_;
    }
    // Read on every object of a walk: kept beside the object too, so asking costs no
    // trip to the separately allocated record.
    bool alive() const { return alive_; }

protected:
    void MarkDestroyed() {
        alive_ = false;
        if (life_) life_->alive = false;
    }

private:
    mutable std::shared_ptr<Life> life_;
    bool alive_ = true;
};

}  // namespace engine
