/*
 * Pins down the ownership rules of RefPtr, partly at compile time and partly by running. The
 * static assertions fix which conversions exist; the tests then follow an object's reference count
 * through copies, moves, assignments and a parent node. Counted reports its destruction through an
 * int owned by the test, which must outlive it.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

using engine::Node;
using engine::Ref;
using engine::RefPtr;
using engine::Sprite;

// A raw pointer neither takes nor hands out ownership without saying so: `Node* raw =
// Node::create();` would hold a node whose only owner is a temporary.
static_assert(!std::is_convertible<RefPtr<Node>, Node*>::value,
              "a held node must not turn into a raw pointer implicitly");
static_assert(!std::is_convertible<Node*, RefPtr<Node>>::value,
              "a raw pointer must not be taken into ownership implicitly");
// is_constructible allows explicit constructors and is_convertible does not; the pair together
// shows that the constructor is explicit.
static_assert(std::is_constructible<RefPtr<Node>, Node*>::value,
              "taking a raw pointer is still possible when written out");
static_assert(!std::is_assignable<RefPtr<Node>&, Node*>::value,
              "assigning a raw pointer must be written out too");
static_assert(std::is_convertible<RefPtr<Sprite>, RefPtr<Node>>::value,
              "a held sprite is a held node");
static_assert(!std::is_convertible<RefPtr<Node>, RefPtr<Sprite>>::value,
              "a held node is not a held sprite");
static_assert(!std::is_convertible<RefPtr<Node>, bool>::value, "only an explicit test for null");
static_assert(std::is_constructible<bool, RefPtr<Node>>::value, "if (ptr) still works");

namespace {

// Counts its own destruction so a test sees exactly when the last owner let go.
class Counted : public Ref {
  public:
    explicit Counted(int& destroyed) : destroyed_(destroyed) {}
    ~Counted() override { ++destroyed_; }

  private:
    int& destroyed_;
};

}  // namespace

TEST(RefPtrTest, OwnersShareOneObjectAndTheLastOneDestroysIt) {
    int destroyed = 0;
    // A bare pointer for watching the count. It owns nothing and is valid only while some RefPtr
    // below holds the object.
    auto* raw = new Counted(destroyed);
    {
        RefPtr<Counted> first(raw);
        EXPECT_EQ(raw->getReferenceCount(), 1);
        {
            RefPtr<Counted> second = first;
            EXPECT_EQ(raw->getReferenceCount(), 2);
            // retainRef adds an owner to a held object, whereas the constructor used for first
            // takes over the count the object was born with.
            RefPtr<Counted> third = engine::retainRef(raw);
            EXPECT_EQ(raw->getReferenceCount(), 3);
            EXPECT_TRUE(third == first);
            EXPECT_TRUE(third == raw);
        }
        EXPECT_EQ(raw->getReferenceCount(), 1);
        EXPECT_EQ(destroyed, 0);
        // A move hands the reference on: the count stays 1 and the source becomes null.
        RefPtr<Counted> moved = std::move(first);
        EXPECT_FALSE(first);
        EXPECT_EQ(moved.get(), raw);
        EXPECT_EQ(raw->getReferenceCount(), 1);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(RefPtrTest, ReassigningLetsGoOfTheOldObjectAndKeepsSelfAssignmentSafe) {
    int destroyedA = 0;
    int destroyedB = 0;
    RefPtr<Counted> held(new Counted(destroyedA));
    RefPtr<Counted>& alias = held;
    // Both sides are the same pointer at a count of 1, so letting go of the old object before
    // taking the new one would destroy it here.
    held = alias;
    EXPECT_EQ(destroyedA, 0);
    EXPECT_EQ(held->getReferenceCount(), 1);
    held = RefPtr<Counted>(new Counted(destroyedB));
    EXPECT_EQ(destroyedA, 1);
    EXPECT_EQ(destroyedB, 0);
    held = nullptr;
    EXPECT_EQ(destroyedB, 1);
    EXPECT_FALSE(held);
}

TEST(RefPtrTest, AFactoryHandsOverTheOnlyOwnership) {
    RefPtr<Node> node = Node::create();
    ASSERT_TRUE(node);
    EXPECT_EQ(node->getReferenceCount(), 1);
    RefPtr<Node> parent = Node::create();
    parent->addChild(node.get());
    EXPECT_EQ(node->getReferenceCount(), 2);
    // From here on only the parent keeps the node alive, so the raw pointer is good for as long as
    // parent is.
    Node* child = node.get();
    node = nullptr;
    EXPECT_EQ(child->getReferenceCount(), 1);
    EXPECT_EQ(child->getParent(), parent.get());
}
