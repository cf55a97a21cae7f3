/*
 * Builds a label's picture in one of two ways and draws it as textured quads. A TrueType text is
 * rasterised whole into one texture, which a small file-wide list may keep for later labels; a
 * bitmap font is parsed once, and its glyphs are placed one by one over its page textures. The
 * create functions set text and alignment before the init step, because that step already runs the
 * first layout. Later changes go through layout(), which picks the way by whether bitmapFont_ is
 * set. Layout works in texture pixels and divides by the content scale to get points.
 */
#include "engine/Label.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "engine/BitmapFontData.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PngHeader.h"
#include "engine/Renderer.h"
#include "engine/TextRasterizer.h"
#include "engine/UnreadableFiles.h"

namespace engine {
namespace {

// A bitmap font as parsed, with the full paths of its pages ("" for a name that leads out of the
// font's folder, which was logged as it was met).
struct LoadedBitmapFont {
    std::shared_ptr<const BitmapFontData> data;
    std::vector<std::string> pagePaths;
};

// The pixels the pages declare in their headers, each distinct file once; a page that is not a
// PNG counts nothing here and is reported when it is loaded.
uint64_t declaredPagePixels(const std::vector<std::string>& pagePaths) {
    std::set<std::string> counted;
    uint64_t pixels = 0;
    for (const std::string& path : pagePaths) {
        // insert reports false in `second` for a path met before, so a file named by two pages is
        // counted once.
        if (path.empty() || !counted.insert(path).second) continue;
        PngHeader header = readPngHeaderOfFile(path);
        // Widened before multiplying, so a large width times height cannot overflow.
        if (header.ok) pixels += static_cast<uint64_t>(header.width) * header.height;
    }
    return pixels;
}

// Null when the font cannot be used, which is logged once for as long as its file is unchanged.
const LoadedBitmapFont* loadBitmapFont(const std::string& path) {
    // Entries are not removed or reread, and a std::map leaves its elements in place as it grows,
    // so the returned pointer stays valid.
    static std::map<std::string, LoadedBitmapFont> fonts;
    static UnreadableFiles unreadable;
    auto it = fonts.find(path);
    if (it != fonts.end()) return &it->second;
    if (unreadable.isKnown(path)) return nullptr;
    std::string text;
    auto data = std::make_shared<BitmapFontData>();
    if (!FileUtils::readFileAtPath(path, text) || !parseBitmapFont(text, path, *data)) {
        log("Label: bitmap font \"%s\" cannot be read", path.c_str());
        unreadable.remember(path);
        return nullptr;
    }
    LoadedBitmapFont font;
    const std::string directory = FileUtils::directoryOf(path);
    // One path is pushed for each page, even an empty one, so that pagePaths and data->pages share
    // their indices; initBMFont relies on this to name a failing page.
    for (const std::string& page : data->pages)
        font.pagePaths.push_back(FileUtils::joinInside(directory, page));
    // Only headers are read here, so an oversized font is turned down before any of its pages is
    // decoded.
    const uint64_t pixels = declaredPagePixels(font.pagePaths);
    if (pixels > Label::kMaxBitmapFontPixels) {
        log("Label: bitmap font \"%s\" is refused: its pages hold %llu pixels, more than %llu",
            path.c_str(), static_cast<unsigned long long>(pixels),
            static_cast<unsigned long long>(Label::kMaxBitmapFontPixels));
        unreadable.remember(path);
        return nullptr;
    }
    font.data = std::move(data);
    return &(fonts[path] = std::move(font));
}

// Next code point of UTF-8 text; malformed bytes come out as U+FFFD.
uint32_t nextCodePoint(const std::string& s, size_t& i) {
    // Needs i < s.size(). At least one byte is consumed, so a loop over the text comes to its end
    // even on malformed input.
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i++);
    if (c < 0x80) return c;
    int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // following bytes. E3 81 82 gives 3, then 0xC1, then 0x3042.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed, so it is read next as the start of
        // its own character; a newline after a cut-off sequence still ends the line.
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

// The TrueType texts labels were made with lately, newest last, kept after the labels go: a
// screen built again (a retry's help and result layers) shows the same texts, which are then
// neither rasterised nor uploaded again. A texture is never changed once drawn, so labels may
// share one. A label whose text changes lets its kept one go, as it would without keeping; the
// changing texts (a count, a score) are not kept.
constexpr size_t kMaxKeptTexts = 16;
// Bounds both the sum over all kept texts and a single one: 512 x 512 pixels at 4 bytes is exactly
// 1 MiB and still fits.
constexpr size_t kMaxKeptTextBytes = 1u << 20;

// The first four fields form the key that textTexture compares. `bytes` is stored so that removal
// subtracts exactly what was added.
struct KeptText {
    std::string fontPath;
    int pixelSize;
    TextHAlignment alignment;
    std::string text;
    RefPtr<Texture> texture;
    size_t bytes;
};

std::vector<KeptText>& keptTexts() {
    static std::vector<KeptText> kept;
    return kept;
}

// Equals the sum of `bytes` over keptTexts(); whoever adds or erases an entry must change both
// together.
size_t& keptTextBytes() {
    static size_t bytes = 0;
    return bytes;
}

void forgetKeptTextAt(size_t index) {
    std::vector<KeptText>& kept = keptTexts();
    keptTextBytes() -= kept[index].bytes;
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(index));
}

// Looks for the texture itself, not its text. Finding nothing is normal, since it may have been
// too large to keep or already pushed out by newer ones.
void forgetKeptText(const Texture* texture) {
    std::vector<KeptText>& kept = keptTexts();
    for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i].texture.get() != texture) continue;
        forgetKeptTextAt(i);
        return;
    }
}

RefPtr<Texture> textTexture(const std::string& fontPath, int pixelSize, const std::string& text,
                            TextHAlignment alignment, bool keep) {
    std::vector<KeptText>& kept = keptTexts();
    for (size_t i = kept.size(); i-- > 0;) {
        const KeptText& k = kept[i];
        if (k.pixelSize != pixelSize || k.alignment != alignment || k.text != text ||
            k.fontPath != fontPath)
            continue;
        // Copied before the rotate, because k refers to a slot that is about to hold another
        // entry.
        RefPtr<Texture> texture = k.texture;
        // Moves the hit to the newest place and keeps the order of the rest: with i = 1, A B C D
        // becomes A C D B. The front is thus the least recently used, which is what gets dropped
        // first.
        std::rotate(kept.begin() + static_cast<std::ptrdiff_t>(i),
                    kept.begin() + static_cast<std::ptrdiff_t>(i) + 1, kept.end());
        return texture;
    }
    RefPtr<Texture> texture = rasterizeText(fontPath, pixelSize, text, alignment);
    if (!texture || !keep) return texture;
    const size_t bytes = static_cast<size_t>(texture->getPixelsWide()) *
                         static_cast<size_t>(texture->getPixelsHigh()) * 4u;
    // Such a texture would push out every other entry and then itself, so it is handed over
    // without being kept.
    if (bytes > kMaxKeptTextBytes) return texture;
    kept.push_back(KeptText{fontPath, pixelSize, alignment, text, texture, bytes});
    keptTextBytes() += bytes;
    while (kept.size() > kMaxKeptTexts || keptTextBytes() > kMaxKeptTextBytes) forgetKeptTextAt(0);
    return texture;
}

}  // namespace

Label::Label() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}
Label::~Label() = default;

RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile,
                                   float fontSize, TextHAlignment alignment) {
    std::string path = FileUtils::getInstance().fullPathForFilename(fontFile);
    if (path.empty()) {
        log("Label: font \"%s\" not found", fontFile.c_str());
        return nullptr;
    }
    RefPtr<Label> label(new Label());
    label->alignment_ = alignment;
    label->text_ = text;
    if (!label->initTTF(path, fontSize)) return nullptr;
    return label;
}

RefPtr<Label> Label::createWithBMFont(const std::string& fontFile, const std::string& text,
                                      TextHAlignment alignment) {
    std::string path = FileUtils::getInstance().fullPathForFilename(fontFile);
    if (path.empty()) {
        log("Label: bitmap font \"%s\" not found", fontFile.c_str());
        return nullptr;
    }
    RefPtr<Label> label(new Label());
    label->alignment_ = alignment;
    label->text_ = text;
    if (!label->initBMFont(path)) return nullptr;
    return label;
}

bool Label::initTTF(const std::string& fullPath, float fontSize) {
    if (!Node::init()) return false;
    fontSize_ = fontSize;
    fontPath_ = fullPath;
    const float scale = Director::getInstance().getContentScaleFactor();
    int lineHeight = 0;
    // Serves as the test that the font is usable, since layoutTTF has no way to report failure;
    // the height itself is not used here.
    if (!fontLineHeight(fontPath_, std::max(1, static_cast<int>(std::lround(fontSize * scale))),
                        lineHeight))
        return false;
    layoutTTF(true);
    return true;
}

bool Label::initBMFont(const std::string& fullPath) {
    if (!Node::init()) return false;
    const LoadedBitmapFont* font = loadBitmapFont(fullPath);
    if (!font) return false;
    bitmapFont_ = font->data;
    for (size_t i = 0; i < font->pagePaths.size(); ++i) {
        const std::string& pagePath = font->pagePaths[i];
        // An empty path never reaches the texture cache. One page that fails makes the whole label
        // fail, so a finished label has a texture for each page of its font.
        RefPtr<Texture> texture =
            pagePath.empty() ? nullptr : TextureCache::getInstance().addImage(pagePath);
        if (!texture) {
            log("Label: page \"%s\" of bitmap font \"%s\" cannot be loaded",
                bitmapFont_->pages[i].c_str(), fullPath.c_str());
            return false;
        }
        pages_.push_back(texture);
    }
    // The font file gives its size in pixels; getFontSize answers in points.
    fontSize_ =
        static_cast<float>(bitmapFont_->fontSize) / Director::getInstance().getContentScaleFactor();
    layout();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

void Label::setAlignment(TextHAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    layout();
}

void Label::layout() {
    if (bitmapFont_) {
        layoutBitmap();
        return;
    }
    // Must come before layoutTTF, which clears textTexture_. Other labels showing this texture
    // hold their own references and are not affected.
    if (textTexture_) forgetKeptText(textTexture_.get());
    layoutTTF(false);
}

void Label::layoutTTF(bool keepText) {
    const float scale = Director::getInstance().getContentScaleFactor();
    const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize_ * scale)));
    // Dropped first, so that each early return below leaves the label drawing nothing instead of
    // its former text.
    textTexture_ = nullptr;
    int lineHeight = 0;
    if (!fontLineHeight(fontPath_, pixelSize, lineHeight)) return;
    // An empty text has no texture but still takes up one line's height, at zero width.
    if (text_.empty()) {
        setContentSize(Size(0.f, static_cast<float>(lineHeight) / scale));
        return;
    }
    textTexture_ = textTexture(fontPath_, pixelSize, text_, alignment_, keepText);
    if (!textTexture_) {
        setContentSize(Size());
        return;
    }
    setContentSize(Size(static_cast<float>(textTexture_->getPixelsWide()) / scale,
                        static_cast<float>(textTexture_->getPixelsHigh()) / scale));
}

void Label::layoutBitmap() {
    glyphs_.clear();
    const BitmapFontData& font = *bitmapFont_;
    const float scale = Director::getInstance().getContentScaleFactor();
    // First pass in pixels, y down from the top of the text.
    std::vector<LineExtent>& lines = lineScratch_;
    // There is at least one line from the start, so lines.back() is valid even for an empty text.
    lines.assign(1, LineExtent{0, 0.f});
    float x = 0.f;
    uint32_t previous = 0;
    size_t i = 0;
    while (i < text_.size()) {
        uint32_t cp = nextCodePoint(text_, i);
        if (cp == '\n') {
            lines.back().width = x;
            // The new line starts at the index the next glyph will get; two newlines in a row give
            // a line with no glyphs.
            lines.push_back({glyphs_.size(), 0.f});
            x = 0.f;
            // Zero stands for no previous character, so kerning does not reach across a line
            // break.
            previous = 0;
            continue;
        }
        auto it = font.glyphs.find(cp);
        // `previous` is left alone, so the next glyph is kerned against the last one actually
        // placed.
        if (it == font.glyphs.end()) continue;  // glyph not in the font: skipped
        const BitmapGlyph& g = it->second;
        if (previous) x += static_cast<float>(font.kerning(previous, cp));
        float lineTop = static_cast<float>(lines.size() - 1) * static_cast<float>(font.lineHeight);
        Glyph glyph;
        glyph.quad =
            Rect(x + static_cast<float>(g.xOffset), lineTop + static_cast<float>(g.yOffset),
                 static_cast<float>(g.width), static_cast<float>(g.height));
        glyph.source = Rect(static_cast<float>(g.x), static_cast<float>(g.y),
                            static_cast<float>(g.width), static_cast<float>(g.height));
        glyph.page = g.page;
        glyphs_.push_back(glyph);
        // The pen moves by the advance, not the glyph's width, so a line's width is where the pen
        // stops.
        x += static_cast<float>(g.xAdvance);
        previous = cp;
    }
    lines.back().width = x;
    float widest = 0.f;
    for (const LineExtent& l : lines) widest = std::max(widest, l.width);
    float totalHeight = static_cast<float>(lines.size()) * static_cast<float>(font.lineHeight);
    // Align each line and turn into points with y up.
    for (size_t li = 0; li < lines.size(); ++li) {
        size_t end = li + 1 < lines.size() ? lines[li + 1].firstGlyph : glyphs_.size();
        float shift = 0.f;
        if (alignment_ == TextHAlignment::Center) shift = (widest - lines[li].width) * 0.5f;
        if (alignment_ == TextHAlignment::Right) shift = widest - lines[li].width;
        for (size_t k = lines[li].firstGlyph; k < end; ++k) {
            Rect& q = glyphs_[k].quad;
            // The new y is the glyph's bottom edge measured from the text's bottom: in a text 40
            // high, a glyph at y 5 and 20 high lands at 15, or 7.5 points at scale 2.
            q = Rect((q.origin.x + shift) / scale,
                     (totalHeight - q.origin.y - q.size.height) / scale, q.size.width / scale,
                     q.size.height / scale);
        }
    }
    setContentSize(Size(widest / scale, totalHeight / scale));
}

void Label::draw(DrawContext& context, const Affine& nodeToWorld, const Color4B& displayed) {
    if (displayed.a == 0) return;
    if (textTexture_) {
        const Size& size = getContentSize();
        const Vec2 corners[4] = {
            {0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
        // Texture rows run downwards while node space has y up, so the bottom corners take v = 1.
        const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        context.drawQuad(textTexture_.get(), nodeToWorld, corners, uvs, displayed);
        return;
    }
    for (const Glyph& g : glyphs_) {
        // The page number comes from the font's data, so a glyph naming a page that does not exist
        // is skipped before it can index pages_.
        if (g.page < 0 || static_cast<size_t>(g.page) >= pages_.size()) continue;
        Texture* page = pages_[static_cast<size_t>(g.page)].get();
        const float tw = static_cast<float>(page->getPixelsWide()),
                    th = static_cast<float>(page->getPixelsHigh());
        const Rect& q = g.quad;
        const Vec2 corners[4] = {{q.getMinX(), q.getMinY()},
                                 {q.getMaxX(), q.getMinY()},
                                 {q.getMaxX(), q.getMaxY()},
                                 {q.getMinX(), q.getMaxY()}};
        // Pixels become fractions of the page: on one 256 wide, a glyph at x 64 and 32 wide spans
        // 0.25 to 0.375. The source's smallest y is its top edge, hence t.
        float l = g.source.getMinX() / tw, r = g.source.getMaxX() / tw;
        float t = g.source.getMinY() / th, b = g.source.getMaxY() / th;
        const Vec2 uvs[4] = {{l, b}, {r, b}, {r, t}, {l, t}};
        context.drawQuad(page, nodeToWorld, corners, uvs, displayed);
    }
}

}  // namespace engine
