// The lights buffer of the light/camera/scene group. The array has at least
// one record, so a scene that allows no lights still compiles.
#define LIGHT_SLOTS [MAX_LIGHTS]
#if LIGHT_SLOTS > 0
#define LIGHT_RECORDS LIGHT_SLOTS
#else
#define LIGHT_RECORDS 1
#endif

const uint LIGHT_DIRECTIONAL = 0u;
const uint LIGHT_POINT = 1u;
const uint LIGHT_SPOT = 2u;
const uint LIGHT_HEMISPHERIC = 3u;
const uint LIGHT_SUN = 4u;

struct LightRecord {
    vec3 position;
    float range;  // 0: unlimited
    vec3 direction;  // unit length, the way the light shines; a hemisphere's sky direction
    float intensity;
    vec3 color;
    uint light_type;
    vec3 ground_color;
    float max_angle;  // half-angle of a spot's cone, radians
    float shadow_bias;
    float shadow_strength;
    uint cast_shadow;
    uint distance_based_intensity;
    uint first_shadow_view;
    uint shadow_view_count;
    uint enabled;
    uint padding0;
    uvec4 padding1;
};

layout(std140, binding = 3) uniform LightsBlock {
    LightRecord lights[LIGHT_RECORDS];
} lights;

layout(std140, binding = 4) uniform LightsAmountBlock {
    uint count;
} lights_amount;
