/*
 * Carries out each action's whole effect in one execute call; those that act on a node do nothing
 * while no target is set.
 */
#include "engine/InstantActions.h"

#include "engine/Node.h"

namespace engine {

RefPtr<CallFunc> CallFunc::create(std::function<void()> callback) {
    return RefPtr<CallFunc>(new CallFunc(std::move(callback)));
}

void CallFunc::execute() {
    if (callback_) callback_();
}

void Show::execute() {
    if (target_) target_->setVisible(true);
}

void Hide::execute() {
    if (target_) target_->setVisible(false);
}

void RemoveSelf::execute() {
    if (target_) target_->removeFromParent(true);
}

}  // namespace engine
