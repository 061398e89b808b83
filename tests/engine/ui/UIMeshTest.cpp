#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIMesh.h"

using namespace engine;

namespace {

// A 30 x 50 sprite at (10, 20) of a 100 x 100 texture with borders l 8, b 6, r 10, t 12.
Sprite Framed() {
    Sprite s;
    s.texture = std::make_shared<Texture2D>(100, 100);
    s.rect = Rect(10, 20, 30, 50);
    s.border = Vector4(8, 6, 10, 12);
    return s;
}

std::vector<float> Distinct(const std::vector<float>& flat, size_t stride, size_t offset) {
    std::set<float> values;
    for (size_t i = offset; i < flat.size(); i += stride) values.insert(flat[i]);
    return {values.begin(), values.end()};
}

void ExpectValues(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << "value " << i;
}

TEST(UIMesh, SlicedKeepsBordersAndStretchesTheMiddle) {
    const Sprite s = Framed();
    render::MeshData m;
    UIMesh::Sliced(m, Affine2{}, s, Rect(0, 0, 200, 100), Color(1, 1, 1, 1), 1, true);
    EXPECT_EQ(m.vertexCount(), 36u);
    EXPECT_EQ(m.indices.size(), 54u);
    ExpectValues(Distinct(m.positions, 3, 0), {0, 8, 190, 200});
    ExpectValues(Distinct(m.positions, 3, 1), {0, 6, 88, 100});
    // Texture coordinates of the cuts: the sprite's region, borders measured inside it.
    ExpectValues(Distinct(m.uvs, 2, 0), {0.10f, 0.18f, 0.30f, 0.40f});
    ExpectValues(Distinct(m.uvs, 2, 1), {0.20f, 0.26f, 0.58f, 0.70f});
    EXPECT_EQ(m.colors.size(), 36u * 4);
}

TEST(UIMesh, SlicedCasesOfSizeScaleAndCentre) {
    const Sprite s = Framed();
    const struct {
        const char* what;
        Rect rect;
        float ppu;
        bool centre;
        size_t quads;
        std::vector<float> xs, ys;
    } cases[] = {
        {"no centre", Rect(0, 0, 200, 100), 1, false, 8, {0, 8, 190, 200}, {0, 6, 88, 100}},
        {"twice the pixels per unit", Rect(0, 0, 200, 100), 2, true, 9, {0, 4, 195, 200}, {0, 3, 94, 100}},
        // Narrower than both borders: they shrink in proportion and the middle column vanishes.
        {"too narrow", Rect(0, 0, 9, 100), 1, true, 6, {0, 4, 9}, {0, 6, 88, 100}},
        {"offset rect", Rect(-20, 10, 40, 40), 1, true, 9, {-20, -12, 10, 20}, {10, 16, 38, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        render::MeshData m;
        UIMesh::Sliced(m, Affine2{}, s, c.rect, Color(1, 1, 1, 1), c.ppu, c.centre);
        EXPECT_EQ(m.vertexCount(), c.quads * 4);
        ExpectValues(Distinct(m.positions, 3, 0), c.xs);
        ExpectValues(Distinct(m.positions, 3, 1), c.ys);
    }
}

TEST(UIMesh, TiledRepeatsAndCutsTheLastTiles) {
    Sprite s;
    s.texture = std::make_shared<Texture2D>(40, 40);
    s.rect = Rect(0, 0, 20, 20);
    render::MeshData m;
    UIMesh::Tiled(m, Affine2{}, s, Rect(0, 0, 50, 30), Color(1, 1, 1, 1), 1, true);
    EXPECT_EQ(m.vertexCount(), 6u * 4);  // 3 columns (20, 20, 10) by 2 rows (20, 10)
    ExpectValues(Distinct(m.positions, 3, 0), {0, 20, 40, 50});
    ExpectValues(Distinct(m.positions, 3, 1), {0, 20, 30});
    // A cut tile shows the matching part of the sprite: half of its width is a quarter of the texture.
    ExpectValues(Distinct(m.uvs, 2, 0), {0, 0.25f, 0.5f});
    // A tiny sprite over a huge rect makes no more than the cap of tiles.
    render::MeshData big;
    s.rect = Rect(0, 0, 1, 1);
    UIMesh::Tiled(big, Affine2{}, s, Rect(0, 0, 5000, 5000), Color(1, 1, 1, 1), 1, true);
    EXPECT_LE(big.vertexCount() / 4, static_cast<size_t>(UIMesh::kMaxTiles) + 200);
    EXPECT_GT(big.vertexCount(), 0u);
}

TEST(UIMesh, ImageTypesAndTransform) {
    Image img;
    img.sprite = std::make_shared<Sprite>(Framed());
    const Affine2 moved{2, 0, 0, 2, 100, 50};  // scale 2, then move
    const struct {
        ImageType type;
        float fill;
        size_t vertices;
    } cases[] = {
        {ImageType::Simple, 1, 4}, {ImageType::Sliced, 1, 36}, {ImageType::Filled, 0.5f, 4}, {ImageType::Filled, 0, 0}};
    for (const auto& c : cases) {
        img.type = c.type;
        img.fillAmount = c.fill;
        render::MeshData m;
        UIMesh::AppendImage(m, moved, img, Rect(0, 0, 60, 60), Color(1, 0, 0, 0.5f));
        EXPECT_EQ(m.vertexCount(), c.vertices) << static_cast<int>(c.type);
        if (c.vertices == 0) continue;
        const auto xs = Distinct(m.positions, 3, 0);
        EXPECT_FLOAT_EQ(xs.front(), 100);
        EXPECT_FLOAT_EQ(xs.back(), c.type == ImageType::Filled ? 160 : 220);
        EXPECT_FLOAT_EQ(m.colors[3], 0.5f);
    }
    // A rect laid out to no area draws nothing, whatever the type.
    for (ImageType type : {ImageType::Simple, ImageType::Sliced, ImageType::Tiled, ImageType::Filled}) {
        img.type = type;
        img.fillAmount = 1;
        for (const Rect& r : {Rect(0, 0, -10, 26), Rect(0, 0, 40, 0)}) {
            render::MeshData m;
            UIMesh::AppendImage(m, moved, img, r, Color(1, 1, 1, 1));
            EXPECT_EQ(m.vertexCount(), 0u) << static_cast<int>(type) << " " << r.width << " x " << r.height;
        }
    }
    // Aspect kept: a 30 x 50 sprite in a 100 x 100 rect is 60 wide, centred.
    img.type = ImageType::Simple;
    img.preserveAspect = true;
    render::MeshData m;
    UIMesh::AppendImage(m, Affine2{}, img, Rect(0, 0, 100, 100), Color(1, 1, 1, 1));
    ExpectValues(Distinct(m.positions, 3, 0), {20, 80});
}

}  // namespace
