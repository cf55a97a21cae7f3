// The circle against a sprite's rotated rectangle: strict contact, clockwise rotation about the
// anchor, and the corners of the box that the rectangle does not fill.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Node.h"
#include "stages/CircleCollision.h"

using namespace engine;

namespace {

// Checks isCircleCollidesSprite against a table of circles and then against a scaled and a missing
// sprite. Rows of CircleCase feed one parameterized test, which builds a bare node from the row,
// with its anchor at (100, 100), and compares the answer with the row's flag. Scale and null have
// tests of their own because the rows carry neither. Distances in the rows are chosen to sit just
// on or just beside the radius.
struct CircleCase {
    const char* what;
    Size size;
    Vec2 anchor;
    float rotation;
    Vec2 center;
    float radius;
    bool collides;
};

// GoogleTest finds this by argument lookup and prints the row's text in place of its raw bytes.
void PrintTo(const CircleCase& c, std::ostream* os) {
    *os << c.what;
}

class CircleCollisionTest : public ::testing::TestWithParam<CircleCase> {};

TEST_P(CircleCollisionTest, AnswersWhetherTheCircleReachesIntoTheRectangle) {
    const CircleCase& c = GetParam();
    RefPtr<Node> sprite = Node::create();
    sprite->setContentSize(c.size);
    sprite->setAnchorPoint(c.anchor);
    sprite->setRotation(c.rotation);
    // The position places the anchor, so (100, 100) is the point the rectangle turns about in each
    // row.
    sprite->setPosition(100.f, 100.f);
    EXPECT_EQ(isCircleCollidesSprite(c.center, c.radius, sprite.get()), c.collides) << c.what;
}

constexpr Vec2 kMiddle{0.5f, 0.5f};
// On a 40-point width this puts the pivot 6 points from the left end, leaving an arm of 34 to the
// right.
constexpr Vec2 kBladePivot{0.15f, 0.5f};

// Unturned about its middle, the box spans x 80 to 120 and y 90 to 110, so (123, 114) is 3 and 4
// from the corner, exactly 5 away. The diamond's face is 10 from its centre and (110, 110) is
// 14.14 away, a gap of 4.14 between the radii 4 and 4.2. Turned by 90, the blade spans y 66 to
// 106: (100, 70) lies in it and (100, 130) is 24 above.
INSTANTIATE_TEST_SUITE_P(
    Cases, CircleCollisionTest,
    ::testing::Values(
        CircleCase{"centre inside, tiny radius", {40, 20}, kMiddle, 0, {100, 100}, 0.01f, true},
        CircleCase{
            "edge grazed at exactly the radius", {40, 20}, kMiddle, 0, {130, 100}, 10.f, false},
        CircleCase{
            "edge reached just past the radius", {40, 20}, kMiddle, 0, {130, 100}, 10.01f, true},
        CircleCase{
            "corner grazed at exactly the radius", {40, 20}, kMiddle, 0, {123, 114}, 5.f, false},
        CircleCase{"corner reached", {40, 20}, kMiddle, 0, {123, 114}, 5.01f, true},
        CircleCase{"turned a quarter, the long side stands up",
                   {40, 20},
                   kMiddle,
                   90,
                   {100, 125},
                   6.f,
                   true},
        CircleCase{
            "unturned, the same circle misses", {40, 20}, kMiddle, 0, {100, 125}, 6.f, false},
        CircleCase{"diamond: inside its box but outside the diamond",
                   {20, 20},
                   kMiddle,
                   45,
                   {110, 110},
                   4.f,
                   false},
        CircleCase{"diamond: the same point with a larger circle",
                   {20, 20},
                   kMiddle,
                   45,
                   {110, 110},
                   4.2f,
                   true},
        CircleCase{"positive angles turn clockwise: the arm points down",
                   {40, 20},
                   kBladePivot,
                   90,
                   {100, 70},
                   2.f,
                   true},
        CircleCase{
            "the short stub above the pivot", {40, 20}, kBladePivot, 90, {100, 130}, 2.f, false},
        CircleCase{"the pivot is the anchor, not the centre",
                   {40, 20},
                   kBladePivot,
                   0,
                   {96, 100},
                   1.f,
                   true},
        CircleCase{"left of the pivot's stub", {40, 20}, kBladePivot, 0, {88, 100}, 1.f, false}));

TEST(CircleCollisionScaleTest, UsesTheScaledRectangle) {
    RefPtr<Node> sprite = Node::create();
    sprite->setContentSize(Size(20, 20));
    sprite->setAnchorPoint(kMiddle);
    sprite->setPosition(100.f, 100.f);
    // The right edge is at 110, a gap of 10. Scaled by 1.5 it moves to 115, and the gap of 5 is
    // under the radius.
    EXPECT_FALSE(isCircleCollidesSprite(Vec2(120, 100), 5.5f, sprite.get()));
    sprite->setScale(1.5f);
    EXPECT_TRUE(isCircleCollidesSprite(Vec2(120, 100), 5.5f, sprite.get()));
}

TEST(CircleCollisionScaleTest, NoSpriteIsNoCollisionAndALogLine) {
    // The capture has to exist before the call, or the line would be logged unseen.
    LogCapture cap;
    EXPECT_FALSE(isCircleCollidesSprite(Vec2(0, 0), 100.f, nullptr));
    EXPECT_TRUE(cap.contains("isCircleCollidesSprite"));
}

}  // namespace
