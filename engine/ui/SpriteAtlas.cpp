/*
 * Loads sprites, either as named regions of an atlas described in JSON or as whole images. Two
 * loaders registered with Resources do the work: the atlas one pairs a .json file with the texture
 * of the same path and passes both to FromJson(), and the sprite one looks into an atlas when the
 * path has a '#'. FromJson() checks each entry before storing it and throws ContentException with
 * the place in the file, so a bad atlas is refused whole. Sprites hold their texture by shared
 * pointer and can outlive the atlas.
 */
#include "engine/ui/SpriteAtlas.h"

#include <fstream>
#include <sstream>

#include "engine/assets/Reflection.h"
#include "engine/assets/Resources.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

std::string ReadText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The constant exists for its initializer, which registers both loaders during static
// initialization.
const bool loaders = [] {
    Resources::RegisterLoader<SpriteAtlas>([](const std::string& path) -> std::shared_ptr<SpriteAtlas> {
        auto file = Resources::FindFile(path, {".json"});
        // No description file means there is no such atlas, and the result is null; a description
        // without its texture is an error and throws.
        if (!file) return nullptr;
        auto texture = Resources::Load<Texture2D>(path);
        if (!texture) throw ContentException(*file, "", "the atlas has no texture " + path + ".png");
        return SpriteAtlas::FromJson(*file, ReadText(*file), texture);
    });
    // "Atlas/CommonAtlas#icon_coin" is a sprite of an atlas; any other path a whole image.
    Resources::RegisterLoader<Sprite>([](const std::string& path) -> std::shared_ptr<Sprite> {
        // The path is split at the first '#'. A missing atlas or an unknown sprite name gives
        // null.
        if (auto hash = path.find('#'); hash != std::string::npos) {
            auto atlas = Resources::Load<SpriteAtlas>(path.substr(0, hash));
            return atlas ? atlas->GetSprite(path.substr(hash + 1)) : nullptr;
        }
        auto texture = Resources::Load<Texture2D>(path);
        if (!texture) return nullptr;
        auto sprite = std::make_shared<Sprite>();
        // Without a slash rfind() returns npos, and adding 1 wraps it to 0, so the whole path
        // becomes the name. The rect stays empty, which stands for the whole texture.
        sprite->name = path.substr(path.rfind('/') + 1);
        sprite->texture = texture;
        return sprite;
    });
    return true;
}();

}  // namespace

Rect Sprite::textureRect() const {
    if (rect.width > 0 && rect.height > 0) return rect;
    if (!texture) return Rect();
    return Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
}

Rect Sprite::uvRect() const {
    // The unit rect covers both an empty rect and a sprite without a texture, whose size could not
    // be divided by.
    if (!texture || rect.width <= 0 || rect.height <= 0) return Rect(0, 0, 1, 1);
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    // A region at 64, 0 of 32 x 32 in a 256 x 128 texture becomes 0.25, 0, 0.125, 0.25.
    return Rect(rect.x / w, rect.y / h, rect.width / w, rect.height / h);
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::FromJson(const std::string& file, const std::string& text,
                                                   std::shared_ptr<Texture2D> texture) {
    // Throws on each call, so the code after a failed check can rely on the check having passed.
    auto fail = [&](const std::string& path, const std::string& what) { throw ContentException(file, path, what); };
    Json j;
    try {
        j = Json::parse(text);
    } catch (const Json::parse_error& e) {
        fail("", std::string("malformed JSON: ") + e.what());
    }
    if (!j.is_object()) fail("", "an atlas is a JSON object");
    if (!texture) fail("", "the atlas has no texture");
    const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    // Both sizes are optional. When given they must match the texture, because the rects are in
    // pixels and would cut out the wrong regions of an image of another size.
    for (const char* key : {"width", "height"}) {
        if (!j.contains(key)) continue;
        if (!j[key].is_number_integer()) fail(std::string("/") + key, "expected an integer");
        const int expected = std::string(key) == "width" ? texture->width() : texture->height();
        if (j[key].get<int>() != expected)
            fail(std::string("/") + key, "the texture is " + std::to_string(texture->width()) + " x " +
                                             std::to_string(texture->height()) + ": re-pack the atlas");
    }
    if (!j.contains("sprites") || !j["sprites"].is_array()) fail("/sprites", "expected an array of sprites");
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->texture_ = texture;
    const Json& list = j["sprites"];
    // Checks the count before reading, so callers can index the result up to n - 1 freely.
    auto numbers = [&](const Json& v, const std::string& path, size_t n, const char* form) {
        if (!v.is_array() || v.size() != n) fail(path, std::string("expected ") + form);
        std::vector<float> out;
        for (size_t i = 0; i < n; ++i) {
            if (!v[i].is_number()) fail(path + "/" + std::to_string(i), "expected a number");
            out.push_back(v[i].get<float>());
        }
        return out;
    };
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string p = "/sprites/" + std::to_string(i);
        const Json& s = list[i];
        if (!s.is_object()) fail(p, "expected an object");
        // Unknown fields are refused so that a misspelt "border" or "pivot" is reported rather
        // than silently left at its default.
        for (auto it = s.begin(); it != s.end(); ++it)
            if (it.key() != "name" && it.key() != "rect" && it.key() != "border" && it.key() != "pivot")
                fail(p + "/" + it.key(), "unknown field \"" + it.key() + "\"");
        // The order matters: s is const, and indexing a const object by an absent key is not
        // allowed, so contains() comes first.
        if (!s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty())
            fail(p + "/name", "a sprite needs a name");
        auto sprite = std::make_shared<Sprite>();
        sprite->name = s["name"].get<std::string>();
        // A repeated name would replace the earlier sprite in byName_ while both stayed in
        // sprites_.
        if (atlas->byName_.count(sprite->name)) fail(p + "/name", "a second sprite named \"" + sprite->name + "\"");
        if (!s.contains("rect")) fail(p, "a sprite needs a \"rect\"");
        auto r = numbers(s["rect"], p + "/rect", 4, "[x, y, width, height]");
        // Touching the far edge is allowed: x 224 with width 32 fits a texture 256 wide, x 225
        // does not.
        if (r[2] <= 0 || r[3] <= 0 || r[0] < 0 || r[1] < 0 || r[0] + r[2] > tw || r[1] + r[3] > th)
            fail(p + "/rect", "the rectangle leaves the texture or is empty");
        sprite->rect = Rect(r[0], r[1], r[2], r[3]);
        if (s.contains("border")) {
            auto b = numbers(s["border"], p + "/border", 4, "[left, bottom, right, top]");
            // Zero borders pass, and opposite borders may use up the whole region: 10 and 22 fit a
            // width of 32 with no middle left.
            if (b[0] < 0 || b[1] < 0 || b[2] < 0 || b[3] < 0 || b[0] + b[2] > r[2] || b[1] + b[3] > r[3])
                fail(p + "/border", "borders must be positive and fit inside the rectangle");
            sprite->border = Vector4(b[0], b[1], b[2], b[3]);
        }
        if (s.contains("pivot")) {
            auto v = numbers(s["pivot"], p + "/pivot", 2, "[x, y]");
            sprite->pivot = Vector2(v[0], v[1]);
        }
        sprite->texture = texture;
        // The map and the list share one Sprite object; the list keeps the order of the file.
        atlas->byName_[sprite->name] = sprite;
        atlas->sprites_.push_back(sprite);
    }
    return atlas;
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

// The atlas is tried first, so a path with both a description and an image yields the atlas's
// sprites. A plain image gives a list of one, and a path with neither an empty list.
std::vector<std::shared_ptr<Sprite>> SpriteAtlas::LoadAll(const std::string& path) {
    if (auto atlas = Resources::Load<SpriteAtlas>(path)) return atlas->sprites();
    if (auto sprite = Resources::Load<Sprite>(path)) return {sprite};
    return {};
}

}  // namespace engine
