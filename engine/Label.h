// Text from a TrueType font (sizes in points, rendered at the content scale) or from an
// AngelCode bitmap font. Lines are separated by "\n". The content size is the measured text in
// points, the same with or without a window. Glyphs are white and take the node's colour.
// A TrueType label made lately with the same text, font, pixel size and alignment, even one that
// is gone, lends its texture, so it is neither rasterised nor uploaded anew; a label lets go of
// its own once its text changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };

struct BitmapFontData;

class Label : public Node {
  public:
    // A bitmap font whose pages together hold more pixels than one largest picture is refused:
    // each page is bounded, and a font may name up to 256 of them.
    static constexpr uint64_t kMaxBitmapFontPixels = Texture::kMaxPixels;

    // A font that cannot be used is reported once, not at each label that asks for it.
    // Null, with a log line naming the font, when the font cannot be loaded.
    static RefPtr<Label> createWithTTF(const std::string& text, const std::string& fontFile,
                                       float fontSize,
                                       TextHAlignment alignment = TextHAlignment::Left);
    static RefPtr<Label> createWithBMFont(const std::string& fontFile, const std::string& text,
                                          TextHAlignment alignment = TextHAlignment::Left);
    Label();
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setAlignment(TextHAlignment alignment);
    TextHAlignment getAlignment() const { return alignment_; }
    bool isBitmapFont() const { return bitmapFont_ != nullptr; }
    float getFontSize() const { return fontSize_; }

    void draw(DrawContext& context, const Affine& nodeToWorld, const Color4B& displayed) override;

  private:
    struct Glyph {
        Rect quad;    // in points, label space
        Rect source;  // in texture pixels
        int page = 0;
    };
    // Where a line of a bitmap text starts among the glyphs, and how wide it is in pixels.
    struct LineExtent {
        size_t firstGlyph;
        float width;
    };
    bool initTTF(const std::string& fullPath, float fontSize);
    bool initBMFont(const std::string& fullPath);
    void layout();
    // `keepText`: the label's first text, kept for other labels after this one goes.
    void layoutTTF(bool keepText);
    void layoutBitmap();

    std::string text_;
    TextHAlignment alignment_ = TextHAlignment::Left;
    float fontSize_ = 0.f;
    // TrueType: the whole text rendered into one texture.
    std::string fontPath_;
    RefPtr<Texture> textTexture_;
    // Bitmap font: glyph quads over the font's pages.
    std::shared_ptr<const BitmapFontData> bitmapFont_;
    std::vector<RefPtr<Texture>> pages_;
    std::vector<Glyph> glyphs_;
    // Kept between layouts, so a changing score costs no allocation.
    std::vector<LineExtent> lineScratch_;
};

}  // namespace engine
