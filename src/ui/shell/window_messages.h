#pragma once
// Numbers that identify the main window's events and timers.

namespace tr70 {

namespace message {
inline constexpr int kTrayCallback = 1025;
inline constexpr int kInputHook = 1054;
inline constexpr int kLanguageChanged = 3089;
inline constexpr int kDeviceArrival = 3090;
inline constexpr int kDeviceRemoval = 3091;
inline constexpr int kClearUpdateMarker = 3094;
}  // namespace message

namespace timer {
inline constexpr int kConnectRead = 1001;      // connect-time read of an attached device
inline constexpr int kPlacement = 1011;        // 100 ms after start-up, once
inline constexpr int kTrayMenu = 1032;         // 10 ms after a right click on the tray icon
inline constexpr int kProfileSelect = 1055;    // 400 ms after a profile was picked
}  // namespace timer

inline constexpr int kConnectReadDelayMs = 10;
inline constexpr int kPlacementDelayMs = 100;
inline constexpr int kTrayMenuDelayMs = 10;
inline constexpr int kTrayMenuLift = 50;  // the menu opens this many pixels above the cursor
// After the first showing, once the pages are built and the connect-time read is done,
// the memory the start-up freed is handed back to the system.
inline constexpr int kStartUpSettledMs = 1000;

// The vendor's web site, opened by "webbtn".
inline constexpr const char* kVendorUrl = "https://zelko-tr70.example.org/";

}  // namespace tr70
