// A TrueType label made with the text, font, size and alignment of a label made lately takes up
// that texture again, even from a label that is gone (a retry builds its screens anew with the
// same texts): no rasterising and no upload. Uploads are counted by a backend that copies each
// texture it has not seen, as the window's does.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "support/EngineFixture.h"

namespace {

using engine::Label;
using engine::RefPtr;

class UploadCountingBackend : public engine::NullRenderBackend {
  public:
    UploadCountingBackend() : NullRenderBackend(640, 960) {}
    ~UploadCountingBackend() override {
        for (engine::Texture* texture : seen_)
            if (texture->backendOwner == this) texture->backendOwner = nullptr;
    }
    void drawTriangles(engine::Texture* texture, const engine::Vertex*, int, const int*,
                       int) override {
        if (!texture || texture->backendOwner == this) return;
        texture->backendOwner = this;
        seen_.push_back(texture);
        ++uploads;
    }
    void releaseTexture(engine::Texture* texture) override {
        texture->backendOwner = nullptr;
        seen_.erase(std::remove(seen_.begin(), seen_.end(), texture), seen_.end());
    }
    int uploads = 0;

  private:
    std::vector<engine::Texture*> seen_;
};

class LabelTextTextureTest : public testsupport::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::FileUtils::getInstance().setAssetRoot(std::string(TWINESTEP_SOURCE_DIR) +
                                                      "/assets");
        engine::FileUtils::getInstance().setSearchPaths({"fonts"});
        engine::Director::getInstance().setContentScaleFactor(2.f);
    }
    // Shows a label alone for one frame and answers the uploads that frame made.
    int uploadsToShow(const std::string& text, float size = 20.f,
                      engine::TextHAlignment alignment = engine::TextHAlignment::Left) {
        RefPtr<Label> label = Label::createWithTTF(text, "main_font.ttf", size, alignment);
        EXPECT_NE(label, nullptr);
        if (!label) return -1;
        scene->addChild(label.get());
        const int before = backend.uploads;
        engine::Director::getInstance().drawFrame(backend);
        label->removeFromParent();
        return backend.uploads - before;
    }

    UploadCountingBackend backend;
};

TEST_F(LabelTextTextureTest, TheSameTextIsDrawnAgainWithoutAnUpload) {
    EXPECT_EQ(uploadsToShow("リトライ 1"), 1);
    EXPECT_EQ(uploadsToShow("リトライ 1"), 0) << "the gone label's texture is taken up again";
    EXPECT_EQ(uploadsToShow("リトライ 2"), 1) << "another text";
    EXPECT_EQ(uploadsToShow("リトライ 1", 24.f), 1) << "another size";
    EXPECT_EQ(uploadsToShow("1\n22", 20.f, engine::TextHAlignment::Right), 1);
    EXPECT_EQ(uploadsToShow("1\n22", 20.f, engine::TextHAlignment::Center), 1)
        << "another alignment";

    // A label whose text changes lets its kept texture go, and the changing texts (a score) are
    // not kept.
    RefPtr<Label> label = Label::createWithTTF("リトライ 2", "main_font.ttf", 20.f);
    ASSERT_NE(label, nullptr);
    scene->addChild(label.get());
    const int before = backend.uploads;
    engine::Director::getInstance().drawFrame(backend);
    EXPECT_EQ(backend.uploads, before);
    for (const char* score : {"score 1", "score 2"}) {
        label->setString(score);
        engine::Director::getInstance().drawFrame(backend);
    }
    EXPECT_EQ(backend.uploads, before + 2);
    label->removeFromParent();
    label = nullptr;
    EXPECT_EQ(uploadsToShow("score 1"), 1);
    EXPECT_EQ(uploadsToShow("リトライ 2"), 1);
    EXPECT_EQ(uploadsToShow("リトライ 2"), 0);
}

TEST_F(LabelTextTextureTest, OnlyTheLatestTextsAreKept) {
    ASSERT_EQ(uploadsToShow("oldest"), 1);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(uploadsToShow("text " + std::to_string(i)), 1);
    EXPECT_EQ(uploadsToShow("text 99"), 0);
    EXPECT_EQ(uploadsToShow("oldest"), 1) << "a hundred texts later it is drawn afresh";
}

}  // namespace
