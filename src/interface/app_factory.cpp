#include "interface/app_factory.hpp"

#include <mutex>

namespace tavik {

namespace {

std::once_flag filled;
AppFactory cell;
bool cell_filled = false;

}  // namespace

bool register_app_factory(AppFactory factory) {
    bool this_call = false;
    std::call_once(filled, [&] {
        cell = std::move(factory);
        cell_filled = true;
        this_call = true;
    });
    return this_call;
}

const AppFactory* registered_app_factory() { return cell_filled ? &cell : nullptr; }

}  // namespace tavik
