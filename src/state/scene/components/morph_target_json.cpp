/*
 * Holds the field tables that turn a MorphTarget and its MorphTargetData record into JSON and
 * back. The component's table stores the record under "data", and each table serves reading and
 * writing alike.
 */
#include "state/scene/components/morph_target_json.hpp"

namespace tavik {

// The pointer is never read; its type alone selects this overload among functions of the same
// name.
const json::RecordForm<MorphTargetData>& record_form(const MorphTargetData*) {
    using namespace json;
    static const RecordForm<MorphTargetData> form("MorphTargetData", {
        required("target_id", &MorphTargetData::target_id),
        required("weight", &MorphTargetData::weight),
    });
    return form;
}

namespace component_json {
namespace {

const ComponentForm<MorphTarget>& form() {
    using namespace json;
    // The slider's range choice is stored with the data, so the panel shows the same limits after
    // a load. `changed` is not a stored key; the closing lambda clears it.
    static const ComponentForm<MorphTarget> form([] { return ComponentItem::make_as<MorphTarget>(std::string(), 0); },
                                                 {
                                                     required("data", &MorphTarget::data),
                                                     required("extended_ui_weight_range",
                                                              &MorphTarget::extended_ui_weight_range),
                                                 },
                                                 [](MorphTarget& c) { c.changed = false; });
    return form;
}

}  // namespace

Result<ComponentItem> read_morph_target(const json::Cursor& at) { return form().read(at); }

json::Value write_morph_target(const MorphTarget& c) { return form().write(c); }

}  // namespace component_json
}  // namespace tavik
