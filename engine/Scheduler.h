// Per-frame updates and timed call-backs of nodes. Call-backs run in the order they were
// scheduled, only while their node is running and not paused. Entries added during a frame
// start in the next frame; unscheduling from inside a call-back is safe.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
  public:
    // `interval` <= 0 means every frame; `repeatOnce` removes the entry after its first call.
    void schedule(Node* target, std::function<void(float)> callback, float interval,
                  const std::string& key, bool repeatOnce);
    void scheduleUpdate(Node* target);
    void unschedule(Node* target, const std::string& key);
    void unscheduleUpdate(Node* target);
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;
    bool isUpdateScheduled(const Node* target) const;

    // Entries added from here on belong to `frame` and first run in the frame after it.
    void beginFrame(uint64_t frame) { currentFrame_ = frame; }
    void tick(float dt);
    void clear();

  private:
    struct Entry {
        Node* target = nullptr;
        std::function<void(float)> callback;  // empty for the update entry
        std::string key;
        float interval = 0.f;
        float elapsed = 0.f;
        bool repeatOnce = false;
        bool isUpdate = false;
        bool dead = false;
        uint64_t addedFrame = 0;
    };
    Entry* find(const Node* target, const std::string& key, bool isUpdate);
    const Entry* find(const Node* target, const std::string& key, bool isUpdate) const;
    void compact();

    std::vector<Entry> entries_;
    uint64_t currentFrame_ = 0;
    int ticking_ = 0;
};

}  // namespace engine
