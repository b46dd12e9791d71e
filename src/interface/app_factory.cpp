#include "interface/app_factory.hpp"

#include <mutex>

namespace tavik {

namespace {

// Built on first use: a game registers its factory from a static registrar,
// which may run before this file's own statics would be constructed.
struct FactoryCell {
    std::once_flag filled;
    AppFactory factory;
    bool is_filled = false;
};

FactoryCell& cell() {
    static FactoryCell instance;
    return instance;
}

}  // namespace

bool register_app_factory(AppFactory factory) {
    FactoryCell& c = cell();
    bool this_call = false;
    std::call_once(c.filled, [&] {
        c.factory = std::move(factory);
        c.is_filled = true;
        this_call = true;
    });
    return this_call;
}

const AppFactory* registered_app_factory() {
    const FactoryCell& c = cell();
    return c.is_filled ? &c.factory : nullptr;
}

}  // namespace tavik
