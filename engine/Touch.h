// One finger: an id and its locations in design points.
#pragma once

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Touch : public Ref {
  public:
    Touch(int id, const Vec2& location)
        : id_(id), start_(location), previous_(location), location_(location) {}

    int getId() const { return id_; }
    const Vec2& getLocation() const { return location_; }
    const Vec2& getPreviousLocation() const { return previous_; }
    const Vec2& getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    // The object taken up again for a new finger, as if just made with these.
    void restart(int id, const Vec2& location) {
        id_ = id;
        start_ = previous_ = location_ = location;
        over_ = false;
    }

    // The finger has lifted or was cancelled; no listener may claim it any more.
    bool isOver() const { return over_; }
    void markOver() { over_ = true; }

    void moveTo(const Vec2& location) {
        previous_ = location_;
        location_ = location;
    }

  private:
    int id_;
    Vec2 start_;
    Vec2 previous_;
    Vec2 location_;
    bool over_ = false;
};

}  // namespace engine
