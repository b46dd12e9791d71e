#include "state/scene/loader/loader.hpp"

#include <gtest/gtest.h>

#include "helper/console_log.hpp"
#include "state/scene/components/material.hpp"

namespace tavik {
namespace {

bool logged_error(const std::string& text) {
    for (const auto& r : console_log::snapshot())
        if (r.level == LogLevel::Error && r.message == text) return true;
    return false;
}

TEST(LoaderTest, AnExtensionWithoutReaderGivesAnEmptyModel) {
    for (const char* ext : {"GLB", "", "fbx"}) {
        ModelLoadRequest r;
        r.path = std::string("models/car.") + ext;
        r.extension = ext;
        auto model = loader::load_model_file(r);
        ASSERT_TRUE(model) << ext;
        EXPECT_TRUE(model->roots.empty());
        EXPECT_TRUE(model->nodes.empty());
        EXPECT_EQ(model->request.path, r.path);
        EXPECT_TRUE(logged_error("can not load " + r.path));
    }
}

TEST(LoaderTest, TexturesNoMaterialUsesAreDropped) {
    const auto texture = [](const char* name) { return TextureItem::make(Texture(name)); };
    const auto material_with = [](const TextureItem& t) {
        ComponentItem m = ComponentItem::make_as<Material>("m");
        component::as<Material>(*m.write())->set_texture(t, TextureType::Base);
        return m;
    };
    TextureItem unused = texture("unused");
    TextureItem second_only = texture("second");
    TextureItem first_only = texture("first");

    LoadedModel model{ModelLoadRequest{}};
    model.textures = {unused, second_only, first_only};
    model.materials = {material_with(first_only), material_with(second_only)};
    loader::drop_unused_textures(model);
    ASSERT_EQ(model.textures.size(), 2u);
    EXPECT_TRUE(model.textures[0].same(second_only));
    EXPECT_TRUE(model.textures[1].same(first_only));

    model.materials.clear();
    loader::drop_unused_textures(model);
    EXPECT_TRUE(model.textures.empty());
}

}  // namespace
}  // namespace tavik
