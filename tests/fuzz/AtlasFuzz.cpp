// The sprite atlas reader over any text: an atlas whose sprites lie on its texture, or a content
// error naming the file.
#include <memory>
#include <string>

#include "engine/render/Texture2D.h"
#include "engine/ui/SpriteAtlas.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzz::QuietLog(), true);
    (void)quiet;
    static const auto texture = std::make_shared<engine::Texture2D>(64, 32);
    const std::string text = fuzz::Text(data, size);
    fuzz::Refused([&] {
        auto atlas = engine::SpriteAtlas::FromJson("Atlas/Fuzz.json", text, texture);
        fuzz::Check(atlas != nullptr, "a read atlas is not null");
        (void)atlas->GetSprite("icon");
    });
    return 0;
}
