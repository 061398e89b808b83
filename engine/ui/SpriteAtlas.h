#pragma once
// A sprite atlas: one texture (Atlas/CommonAtlas.png) and a JSON of named rectangles beside it
// (Atlas/CommonAtlas.json):
//   {"width": 512, "height": 512,
//    "sprites": [{"name": "icon_coin", "rect": [x, y, w, h], "border": [l, b, r, t], "pivot": [0.5, 0.5]}]}
// Rectangles are in pixels from the texture's bottom left; border and pivot are optional. The
// packer (tools/pack_atlas) writes both files; a hand-edited pair is checked when it loads.
//
// Resources::Load<SpriteAtlas>("Atlas/CommonAtlas") loads a pair; Resources::Load<Sprite> takes
// "Atlas/CommonAtlas#icon_coin" for one sprite of an atlas, or the path of a loose image.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Sprite.h"

namespace engine {

class SpriteAtlas {
public:
    // Reads the JSON of a pair; throws ContentException naming the file and the JSON path.
    static std::shared_ptr<SpriteAtlas> FromJson(const std::string& file, const std::string& text,
                                                 std::shared_ptr<Texture2D> texture);
    // Every sprite stored at a resource path: an atlas's sprites in file order, the one sprite of
    // a loose image, or none.
    static std::vector<std::shared_ptr<Sprite>> LoadAll(const std::string& path);

    const std::vector<std::shared_ptr<Sprite>>& sprites() const { return sprites_; }
    std::shared_ptr<Sprite> GetSprite(const std::string& name) const;
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }

private:
    std::shared_ptr<Texture2D> texture_;
    std::vector<std::shared_ptr<Sprite>> sprites_;
    std::map<std::string, std::shared_ptr<Sprite>> byName_;
};

}  // namespace engine
