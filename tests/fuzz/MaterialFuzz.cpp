// The material reader over any text: a material, or a content error naming the file.
#include <string>

#include "engine/render/Material.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzz::QuietLog(), true);
    (void)quiet;
    const std::string text = fuzz::Text(data, size);
    fuzz::Refused([&] {
        auto material = engine::Material::FromJson("Materials/Fuzz.json", text);
        fuzz::Check(material != nullptr, "a read material is not null");
        (void)material->drawState();
    });
    return 0;
}
