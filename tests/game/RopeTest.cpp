// The rope on its own: the starting row, a segment for each new furthest x stretched to the last
// one and turned by the climb speed, removal behind the head, and the scroll that keeps the head
// behind its line.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GameTestSupport.h"
#include "engine/Clock.h"
#include "engine/SpriteFrameCache.h"
#include "game/Rope.h"

using namespace engine;

namespace {

constexpr int kTag = 51;
constexpr int kStartTag = 52;

class RopeTest : public gametest::StageFixture {
  protected:
    void SetUp() override {
        StageFixture::SetUp();
        layer = Node::create();
        ropeFrame = RefPtr<SpriteFrame>(
            SpriteFrameCache::getInstance().getSpriteFrameByName(Rope::kFrameName));
        ASSERT_TRUE(ropeFrame);
    }

    // A rope whose head stands at (x, 240), with its starting row laid.
    bool build(float headX, Color3B color = Color3B::black()) {
        if (!rope.init(layer.get(), color, kTag, kStartTag,
                       [this](Sprite& segment) { laid.push_back(&segment); }))
            return false;
        head = rope.makeSegment();
        head->setPosition(headX, 240.f);
        rope.layStartRow(*head);
        return true;
    }

    float segmentHeight() const { return ropeFrame->getOriginalSize().height; }

    RefPtr<Node> layer;
    RefPtr<SpriteFrame> ropeFrame;
    RefPtr<Sprite> head;
    Rope rope;
    std::vector<Sprite*> laid;
};

TEST_F(RopeTest, NeedsTheRopeFrameWithASize) {
    struct Case {
        const char* what;
        Size size;  // in pixels; a negative width leaves the frame out
        bool built;
    };
    const Case cases[] = {
        {"the sheet's frame", ropeFrame->getOriginalSizeInPixels(), true},
        {"no frame", Size(-1.f, 0.f), false},
        {"no height", Size(20.f, 0.f), false},
        {"no width", Size(0.f, 20.f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteFrameCache::getInstance().removeAll();
        if (c.size.width >= 0.f) {
            RefPtr<Texture> texture(ropeFrame->getTexture());
            SpriteFrameCache::getInstance().addSpriteFrame(
                SpriteFrame::create(texture, Rect(0.f, 0.f, c.size.width, c.size.height), false,
                                    Vec2(), c.size),
                Rope::kFrameName);
        }
        Rope fresh;
        EXPECT_EQ(fresh.init(layer.get(), Color3B::black(), kTag, kStartTag), c.built);
        EXPECT_EQ(static_cast<bool>(fresh.makeSegment()), c.built);
    }
}

TEST_F(RopeTest, TheStartingRowRunsFromTheLeftEdgeToNineSegmentsPastTheHead) {
    struct Case {
        float headX;
        size_t segments;  // (int)(x / 10) + 9
    };
    for (const Case& c : {Case{80.f, 17u}, Case{5.f, 9u}, Case{119.f, 20u}}) {
        SCOPED_TRACE(c.headX);
        rope = Rope();
        laid.clear();
        layer->removeAllChildren();
        ASSERT_TRUE(build(c.headX, Color3B(10, 20, 30)));
        const RingQueue<Sprite*>& segments = rope.segments();
        ASSERT_EQ(segments.size(), c.segments);
        EXPECT_EQ(laid.size(), c.segments) << "every segment is handed to the layer's painter";
        for (size_t i = 0; i < segments.size(); ++i) {
            EXPECT_FLOAT_EQ(segments[i]->getPositionX(), 9.5f * static_cast<float>(i));
            EXPECT_EQ(segments[i]->getPositionY(), 240.f);
            EXPECT_EQ(segments[i]->getParent(), layer.get());
            EXPECT_EQ(segments[i]->getTag(), kStartTag);
            EXPECT_EQ(segments[i]->getLocalZOrder(), kStartTag);
            EXPECT_EQ(segments[i]->getColor(), Color3B(10, 20, 30));
        }
    }
}

TEST_F(RopeTest, LaysAStretchedTurnedSegmentAtEachNewFurthestX) {
    ASSERT_TRUE(build(80.f));
    const size_t row = rope.segments().size();
    struct Step {
        Vec2 head;
        float speedY;
        bool lays;
        float rotation;
    };
    const Step steps[] = {
        {Vec2(82.f, 240.f), 0.f, true, 0.f},        // level flight stays unturned
        {Vec2(84.f, 241.f), 0.5f, true, 194.688f},  // 97.344 / 0.5
        {Vec2(84.f, 243.f), -2.f, true, -48.672f},  // the same x again is still the furthest
        {Vec2(83.f, 244.f), 1.f, false, 0.f},       // behind the furthest x: nothing
        {Vec2(90.f, 236.f), -0.1f, true, -973.44f},
    };
    Vec2 last(80.f, 240.f);
    size_t expected = row;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.head.x);
        rope.follow(s.head, s.speedY);
        if (!s.lays) {
            EXPECT_EQ(rope.segments().size(), expected);
            continue;
        }
        ASSERT_EQ(rope.segments().size(), ++expected);
        Sprite* segment = rope.segments().back();
        EXPECT_EQ(segment->getPosition(), s.head);
        EXPECT_EQ(segment->getTag(), kTag);
        EXPECT_EQ(segment->getLocalZOrder(), kTag);
        EXPECT_NEAR(segment->getRotation(), s.rotation, 1e-3f);
        EXPECT_NEAR(segment->getScaleY(), s.head.distance(last) / segmentHeight() * 1.1f, 1e-5f);
        EXPECT_EQ(segment, laid.back());
        last = s.head;
    }
}

TEST_F(RopeTest, DropsWhatLiesPastTheDistanceOldestFirstAndReusesIt) {
    ASSERT_TRUE(build(80.f));
    // The row stands at 0, 9.5, 19, ...: a head at 100 with a distance of 85 drops the first two.
    rope.dropBehind(100.f, 85.f);
    ASSERT_EQ(rope.segments().size(), 15u);
    EXPECT_FLOAT_EQ(rope.segments().front()->getPositionX(), 19.f);
    EXPECT_EQ(layer->getChildrenCount(), 15u);

    rope.dropBehind(100.f, 81.f);
    ASSERT_EQ(rope.segments().size(), 15u) << "19 is exactly 81 behind: it stays";

    // Held here too, so that a new sprite cannot take the dropped one's address.
    RefPtr<Sprite> dropped(rope.segments().front());
    dropped->setOpacity(40);
    dropped->setScaleX(3.f);
    dropped->setColor(Color3B(1, 2, 3));
    rope.dropBehind(100.f, 80.f);
    EXPECT_EQ(dropped->getParent(), nullptr);
    rope.follow(Vec2(100.f, 240.f), 1.f);
    Sprite* next = rope.segments().back();
    EXPECT_EQ(next, dropped.get()) << "the last segment dropped is the next one laid";
    EXPECT_EQ(next->getParent(), layer.get());
    EXPECT_EQ(next->getOpacity(), 255);
    EXPECT_EQ(next->getScaleX(), 1.f);
    EXPECT_EQ(next->getColor(), Color3B::black());
}

TEST_F(RopeTest, TheLayerScrollsSoTheHeadStaysBehindItsLine) {
    struct Case {
        float layerX;
        float headX;
        float width;
        float scrolledX;
    };
    const Case cases[] = {
        {0.f, 100.f, 320.f, 0.f},      // line at 136: behind it
        {0.f, 136.f, 320.f, 0.f},      // on it
        {0.f, 136.5f, 320.f, -0.5f},   // half a point past it
        {0.f, 140.f, 320.f, -4.f},     // 4 past it
        {-50.f, 190.f, 320.f, -54.f},  // the line moves with the layer: 186
        {0.f, 210.f, 480.f, -6.f},     // landscape: 204
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headX);
        layer->setPositionX(c.layerX);
        Rope::scrollToHead(*layer, c.headX, c.width);
        EXPECT_NEAR(layer->getPositionX(), c.scrolledX, 1e-4f);
    }
    EXPECT_FLOAT_EQ(Rope::removeDistance(320.f, 5.f), 141.f);
    EXPECT_FLOAT_EQ(Rope::removeDistance(320.f, -2.f), 134.f);
}

TEST_F(RopeTest, EverySegmentAndTheHeadSwellFallOffTheBottomAndFade) {
    gameLayer->addChild(layer.get());
    ASSERT_TRUE(build(100.f));
    layer->addChild(head.get());
    std::vector<Node*> falling;
    for (Sprite* segment : rope.segments()) falling.push_back(segment);
    falling.push_back(head.get());
    std::vector<Vec2> from;
    for (Node* node : falling) from.push_back(node->getPosition());

    engine::seedRandom(99);
    rope.fall(*head, 480.f);
    // Four draws a node, in order: a replay of a death draws the same numbers after it.
    const uint32_t after = engine::random32();
    engine::seedRandom(99);
    for (size_t i = 0; i < 4 * falling.size(); ++i) engine::random32();
    EXPECT_EQ(engine::random32(), after);

    step(30);  // half a second: at the top of the swell
    for (Node* node : falling) {
        EXPECT_GE(node->getScaleX(), 1.2f - 1e-4f);
        EXPECT_LE(node->getScaleX(), 1.4f + 1e-4f);
    }
    step(96);  // 2.1 s: every fall (1.4 to 1.9 s) and fade (to 1.25 s) is over
    for (size_t i = 0; i < falling.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(falling[i]->getScaleX(), 1.f, 1e-4f);
        EXPECT_EQ(falling[i]->getOpacity(), 0);
        EXPECT_NEAR(falling[i]->getPositionY(), from[i].y - 480.f, 1e-3f);
        const float drift = falling[i]->getPositionX() - from[i].x;
        EXPECT_GE(drift, 0.f);
        EXPECT_LE(drift, 50.f);
    }
}

class MarginStageLayer : public StageLayer {
  public:
    using StageLayer::ropeRemoveMargin;
};

using StageRopeTest = gametest::StageFixture;

TEST_F(StageRopeTest, TheStageDropsItsRopeAtItsOwnMargin) {
    for (float margin : {5.f, 40.f, -20.f}) {
        SCOPED_TRACE(margin);
        gameLayer->removeAllChildren();
        MarginStageLayer* stage = build<MarginStageLayer>();
        ASSERT_TRUE(stage);
        stage->ropeRemoveMargin = margin;
        stage->gameStart();
        // Held near the middle, long past the starting row.
        for (int frame = 0; frame < 240; ++frame) {
            if (stage->getPlayer()->getPositionY() < 240.f)
                stage->touchBegan(Vec2());
            else
                stage->touchEnded(Vec2());
            step(1);
        }
        ASSERT_FALSE(stage->getIsGameEnd());
        const float limit = 320.f * 0.425f + margin;
        const float behind =
            stage->getPlayer()->getPositionX() - stage->getRopes().front()->getPositionX();
        // A segment is laid every 2 points, and one goes as soon as it is past the limit.
        EXPECT_LE(behind, limit);
        EXPECT_GT(behind, limit - 2.f);
    }
}

}  // namespace
