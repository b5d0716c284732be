#include "ui/shell/font_primer.h"

#include <dlfcn.h>

namespace tr70 {

namespace {
// fontconfig as the toolkit loaded it (no build-time dependency of our own); absent
// when the toolkit was built without it, and then there is nothing to prime.
void LoadFontConfiguration() {
    using InitFn = int (*)();
    if (auto init = reinterpret_cast<InitFn>(::dlsym(RTLD_DEFAULT, "FcInit"))) init();
}
}  // namespace

FontPrimer::FontPrimer() : thread_(LoadFontConfiguration) {}

void FontPrimer::Wait() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace tr70
