#pragma once
// Loads the system font configuration (fontconfig's files and caches) on a thread of
// its own while the program sets itself up, so that the toolkit's first use of the font
// database, when the main window is built, finds it loaded. fontconfig is thread-safe:
// should the toolkit get there first, both load it and one copy is dropped.

#include <thread>

namespace tr70 {

class FontPrimer {
public:
    FontPrimer();
    ~FontPrimer() { Wait(); }
    FontPrimer(const FontPrimer&) = delete;
    FontPrimer& operator=(const FontPrimer&) = delete;

    // Returns once the configuration is loaded.
    void Wait();

private:
    std::thread thread_;
};

}  // namespace tr70
