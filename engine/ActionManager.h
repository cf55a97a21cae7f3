// Runs the actions of every node, in the order they were started. An action run during a frame
// takes its first step in the next frame; each step adds the frame's time.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Action.h"
#include "engine/Ref.h"

namespace engine {

class Action;
class Node;

class ActionManager {
  public:
    void addAction(const RefPtr<Action>& action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    // Entries added from here on belong to `frame` and first run in the frame after it.
    void beginFrame(uint64_t frame) { currentFrame_ = frame; }
    void tick(float dt);
    void clear();

  private:
    struct Entry {
        RefPtr<Action> action;
        Node* target = nullptr;
        uint64_t addedFrame = 0;
        bool dead = false;
    };
    void compact();

    std::vector<Entry> entries_;
    uint64_t currentFrame_ = 0;
    int ticking_ = 0;
    // Some entry is marked dead and waits for compact.
    bool hasDead_ = false;
};

}  // namespace engine
