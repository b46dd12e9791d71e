/*
 * Maps the Alpha component and its data record to JSON, with one shared form serving both the
 * reader and the writer.
 */
#include "state/scene/components/alpha_json.hpp"

namespace tavik {

const json::RecordForm<AlphaData>& record_form(const AlphaData*) {
    using namespace json;
    static const RecordForm<AlphaData> form("AlphaData", {
        required("alpha_inheritance", &AlphaData::alpha_inheritance),
        required("alpha", &AlphaData::alpha),
    });
    return form;
}

namespace component_json {
namespace {

// The form gets a maker for a blank component at opacity 1, the field beyond the common ones, and
// a hook that lowers the run-time `changed` flag.
const ComponentForm<Alpha>& form() {
    static const ComponentForm<Alpha> form([] { return ComponentItem::make_as<Alpha>(std::string(), 1.0f); },
                                           {json::required("data", &Alpha::data)},
                                           [](Alpha& c) { c.changed = false; });
    return form;
}

}  // namespace

Result<ComponentItem> read_alpha(const json::Cursor& at) { return form().read(at); }

json::Value write_alpha(const Alpha& c) { return form().write(c); }

}  // namespace component_json
}  // namespace tavik
