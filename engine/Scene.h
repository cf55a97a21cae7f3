// The root of what is on screen.
#pragma once

#include "engine/Node.h"

namespace engine {

class Scene : public Node {
  public:
    static RefPtr<Scene> create();
    bool init() override;
};

}  // namespace engine
