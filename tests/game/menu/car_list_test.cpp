// The menus' car list over converted car glb files and the labels it leaves.

#include "menu/car_list.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "content/car_list.hpp"
#include "engine/helper/log_watch.hpp"
#include "game/menu/car_glb.hpp"
#include "game/race/resource_scratch.hpp"
#include "menu/labels.hpp"

namespace tavik_quil {
namespace {

using namespace testing;
using tavik::testing_support::write_file;

struct LoadCars : ResourceScratch {
    void write_car(std::string_view folder, const std::string& bytes) {
        const std::string name(folder);
        // The parameter hides the fixture's `folder`, so the path comes from folder_of_project();
        // the car's name is both the directory and the file stem.
        write_file(folder_of_project() / "assets/cars" / name / (name + ".glb"), bytes);
    }
    std::filesystem::path folder_of_project() const { return folder / "project"; }
};

TEST_F(LoadCars, ReadsEachCarOfTheFixedListThatReadsAndSkipsTheOthers) {
    const std::string_view first = content::car_list[0];
    const std::string_view second = content::car_list[1];
    const std::string_view third = content::car_list[2];
    const std::string_view fourth = content::car_list[3];
    const std::string_view special = content::car_list[content::regular_car_count];
    // Written first but expected last: the result follows the order of the fixed list, not the
    // order of writing.
    write_car(special, as_text(car_glb_bytes(R"({"dravon_rating": 4})")));
    write_car(first, as_text(car_glb_bytes()));
    // A glb header takes 12 bytes, so the cut at 15 falls inside the header of the first chunk.
    write_car(second, as_text(car_glb_bytes()).substr(0, 15));
    GlbSpec longer;
    longer.text = car_document(sedan_extras);
    // The chunk claims 64 bytes more than its text holds.
    longer.claimed_length = static_cast<std::uint32_t>(longer.text.size() + 64);
    write_car(third, as_text(glb_bytes(longer)));
    GlbSpec no_model;
    // The rating sits on a node named "body"; without a "model" node it must not be picked up.
    no_model.text = R"({"scenes": [{"nodes": [0]}], "nodes": [{"name": "body", "extras": {"dravon_rating": 2}}]})";
    write_car(fourth, as_text(glb_bytes(no_model)));
    // A readable glb that the fixed list does not name: a loader that scanned the directory would
    // return a third car.
    write_car("not_in_the_list", as_text(car_glb_bytes()));

    tavik::testing_support::LogWatch log;
    const std::vector<menu::CarInfo> cars = menu::load_cars(folder_of_project().string());
    ASSERT_EQ(cars.size(), 2u) << "15 bytes, a chunk longer than the file and no model are skipped";
    const menu::CarInfo& sedan = cars[0];
    EXPECT_EQ(sedan.folder, first);
    EXPECT_EQ(sedan.name, "Red Sedan");
    EXPECT_EQ(sedan.car_class, 1);
    EXPECT_EQ(sedan.rating, 3);
    EXPECT_EQ(sedan.trans, 2);
    EXPECT_EQ(sedan.number, 0u);
    EXPECT_FLOAT_EQ(sedan.top_speed, 42.5f);
    EXPECT_FLOAT_EQ(sedan.acc, 7.25f);
    EXPECT_FLOAT_EQ(sedan.weight, 1.5f);
    const menu::CarInfo& last = cars[1];
    EXPECT_EQ(last.folder, special);
    EXPECT_EQ(last.name, special) << "no display name: the folder";
    EXPECT_EQ(last.rating, 4);
    EXPECT_EQ(last.number, std::nullopt) << "special cars have no number";
    EXPECT_TRUE(log.saw(tavik::LogLevel::Info, "menu: 2 cars"));
    EXPECT_EQ(menu::lookup_label(std::string(first)), "Red Sedan");
    EXPECT_EQ(menu::lookup_label(std::string(special)), std::string(special));
    // A car that was skipped leaves no label, so a lookup tells it from one that merely lacks a
    // display name.
    EXPECT_EQ(menu::lookup_label(std::string(second)), std::nullopt);
}

TEST_F(LoadCars, AValueThatIsNoFiniteNumberReadsAsZeroWithOneWarning) {
    // 1e39 is a finite double but infinite as a float.
    write_car(content::car_list[0],
              as_text(car_glb_bytes(R"({"dravon_topspeed": 1e39, "dravon_acc": "fast", "dravon_weight": 2.0,
                                        "dravon_rating": 1e300})")));
    tavik::testing_support::LogWatch log;
    const std::vector<menu::CarInfo> cars = menu::load_cars(folder_of_project().string());
    ASSERT_EQ(cars.size(), 1u);
    // Three values fail in their own way: 1e39 and 1e300 do not fit the types they are read into,
    // and "fast" is no number. The weight beside them is still read.
    EXPECT_EQ(cars[0].top_speed, 0.0f);
    EXPECT_EQ(cars[0].acc, 0.0f);
    EXPECT_FLOAT_EQ(cars[0].weight, 2.0f);
    EXPECT_EQ(cars[0].rating, 0);
    std::size_t warnings = 0;
    // The comparison adds 1 for a matching record and 0 for another; three bad values in one car
    // still make a single warning.
    for (const tavik::LogRecord& r : log.since()) warnings += r.message.find("no finite numbers") != std::string::npos;
    EXPECT_EQ(warnings, 1u);
}

}  // namespace
}  // namespace tavik_quil
