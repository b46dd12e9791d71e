// Seeds of the input script reader: every kind of event, comments, and a few
// lines that the reader refuses.

#include "seeds/seed_makers.hpp"

namespace tavik::fuzz {

Seeds input_script_seeds() {
    return {
        text_bytes("# drive off, tap Enter, steer with a pad\n"
                   "1 key W down\n"
                   "1 modifier LeftShift down  # held along\n"
                   "3 key Enter down\n3 key Enter up\n"
                   "4 mouse Left down\n4 mouse Left up\n"
                   "10 pad 1 button South down\n"
                   "10 pad 1 axis LeftStickX -0.75\r\n"
                   "240 key W up\n"),
        text_bytes("1 key ArrowUp down\n\n\n300 key ArrowUp up"),
        text_bytes("5 key W down\n2 key W up\n"),
        text_bytes("1 pad 2 axis RightTrigger 1e-3\n1 pad 2 axis RightTrigger 1.5\n"),
    };
}

}  // namespace tavik::fuzz
