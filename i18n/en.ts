<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name></name>
    <message id="DownloadIngText">
        <source>Downloading</source>
        <translation>Downloading</translation>
    </message>
    <message id="DownloadOkText">
        <source>Downloaded</source>
        <translation>Downloaded</translation>
    </message>
    <message id="DownloadWaitText">
        <source>Waiting to download</source>
        <translation>Waiting to download</translation>
    </message>
    <message id="GetUpdateInfoText">
        <source>Checking for updates…</source>
        <translation>Checking for updates…</translation>
    </message>
    <message id="HaveUpdateInfoText">
        <source>Updates are available.</source>
        <translation>Updates are available.</translation>
    </message>
    <message id="ISUpdateINGText">
        <source>Updating…</source>
        <translation>Updating…</translation>
    </message>
    <message id="Key_Set">
        <source> · default: </source>
        <translation> · default: </translation>
    </message>
    <message id="LessUpdateText">
        <source>No information</source>
        <translation>No information</translation>
    </message>
    <message id="NeedUpdateText">
        <source>Update available</source>
        <translation>Update available</translation>
    </message>
    <message id="NoUpdateInfoText">
        <source>The update server cannot be reached.</source>
        <translation>The update server cannot be reached.</translation>
    </message>
    <message id="UpdateFailText">
        <source>Update failed</source>
        <translation>Update failed</translation>
    </message>
    <message id="UpdateIngText">
        <source>Updating</source>
        <translation>Updating</translation>
    </message>
    <message id="UpdateIsLastText">
        <source>Everything is up to date. Last check: </source>
        <translation>Everything is up to date. Last check: </translation>
    </message>
    <message id="UpdateOkText">
        <source>Up to date</source>
        <translation>Up to date</translation>
    </message>
    <message id="caption_close_tip">
        <source>Close to tray</source>
        <translation>Close to tray</translation>
    </message>
    <message id="caption_cloud_tip">
        <source>Cloud profiles</source>
        <translation>Cloud profiles</translation>
    </message>
    <message id="caption_eye_tip">
        <source>Eye care</source>
        <translation>Eye care</translation>
    </message>
    <message id="caption_game_tip">
        <source>Game mode</source>
        <translation>Game mode</translation>
    </message>
    <message id="caption_max_tip">
        <source>Maximise</source>
        <translation>Maximise</translation>
    </message>
    <message id="caption_min_tip">
        <source>Minimise</source>
        <translation>Minimise</translation>
    </message>
    <message id="caption_restore_tip">
        <source>Restore</source>
        <translation>Restore</translation>
    </message>
    <message id="caption_set_tip">
        <source>Settings and updates</source>
        <translation>Settings and updates</translation>
    </message>
    <message id="caption_skin_tip">
        <source>Background</source>
        <translation>Background</translation>
    </message>
    <message id="caption_web_tip">
        <source>Website</source>
        <translation>Website</translation>
    </message>
    <message id="control_light_off_text">
        <source>Lighting: off</source>
        <translation>Lighting: off</translation>
    </message>
    <message id="control_light_on_text">
        <source>Lighting: on</source>
        <translation>Lighting: on</translation>
    </message>
    <message id="control_light_tip">
        <source>Whether this program drives the keyboard lighting</source>
        <translation>Whether this program drives the keyboard lighting</translation>
    </message>
    <message id="device_connected_text">
        <source>Connected</source>
        <translation>Connected</translation>
    </message>
    <message id="device_list_text">
        <source>DEVICES</source>
        <translation>DEVICES</translation>
    </message>
    <message id="device_page_hint_text">
        <source>Choose a tab to configure lighting, keys, macros and system settings.</source>
        <translation>Choose a tab to configure lighting, keys, macros and system settings.</translation>
    </message>
    <message id="hard_mp_device_name_text">
        <source>Mouse Pad</source>
        <translation>Mouse Pad</translation>
    </message>
    <message id="hd_device_name_text">
        <source>Headset</source>
        <translation>Headset</translation>
    </message>
    <message id="hub_device_name_text">
        <source>Hub</source>
        <translation>Hub</translation>
    </message>
    <message id="kb_device_name_text">
        <source>TR70 Keyboard</source>
        <translation>TR70 Keyboard</translation>
    </message>
    <message id="key_tab_text">
        <source>Keys</source>
        <translation>Keys</translation>
    </message>
    <message id="key_unplaced_tip">
        <source>The keyboard's place for this key is not known: it cannot be changed.</source>
        <translation>The keyboard's place for this key is not known: it cannot be changed.</translation>
    </message>
    <message id="keyboard_key_&#x27;">
        <source>'</source>
        <translation>'</translation>
    </message>
    <message id="keyboard_key_-">
        <source>-</source>
        <translation>-</translation>
    </message>
    <message id="keyboard_key_.">
        <source>.</source>
        <translation>.</translation>
    </message>
    <message id="keyboard_key_/">
        <source>/</source>
        <translation>/</translation>
    </message>
    <message id="keyboard_key_0">
        <source>0</source>
        <translation>0</translation>
    </message>
    <message id="keyboard_key_1">
        <source>1</source>
        <translation>1</translation>
    </message>
    <message id="keyboard_key_2">
        <source>2</source>
        <translation>2</translation>
    </message>
    <message id="keyboard_key_3">
        <source>3</source>
        <translation>3</translation>
    </message>
    <message id="keyboard_key_4">
        <source>4</source>
        <translation>4</translation>
    </message>
    <message id="keyboard_key_5">
        <source>5</source>
        <translation>5</translation>
    </message>
    <message id="keyboard_key_6">
        <source>6</source>
        <translation>6</translation>
    </message>
    <message id="keyboard_key_6KEY">
        <source>6-Key Mode</source>
        <translation>6-Key Mode</translation>
    </message>
    <message id="keyboard_key_7">
        <source>7</source>
        <translation>7</translation>
    </message>
    <message id="keyboard_key_8">
        <source>8</source>
        <translation>8</translation>
    </message>
    <message id="keyboard_key_9">
        <source>9</source>
        <translation>9</translation>
    </message>
    <message id="keyboard_key_;">
        <source>;</source>
        <translation>;</translation>
    </message>
    <message id="keyboard_key_&lt;">
        <source>,</source>
        <translation>,</translation>
    </message>
    <message id="keyboard_key_=">
        <source>=</source>
        <translation>=</translation>
    </message>
    <message id="keyboard_key_A">
        <source>A</source>
        <translation>A</translation>
    </message>
    <message id="keyboard_key_App">
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message id="keyboard_key_B">
        <source>B</source>
        <translation>B</translation>
    </message>
    <message id="keyboard_key_BackSpace">
        <source>Backspace</source>
        <translation>Backspace</translation>
    </message>
    <message id="keyboard_key_Browaer Home">
        <source>Browser Home</source>
        <translation>Browser Home</translation>
    </message>
    <message id="keyboard_key_Browser Back">
        <source>Browser Back</source>
        <translation>Browser Back</translation>
    </message>
    <message id="keyboard_key_Browser Favorites">
        <source>Favourites</source>
        <translation>Favourites</translation>
    </message>
    <message id="keyboard_key_Browser ForWard">
        <source>Browser Forward</source>
        <translation>Browser Forward</translation>
    </message>
    <message id="keyboard_key_Browser Refresh">
        <source>Browser Refresh</source>
        <translation>Browser Refresh</translation>
    </message>
    <message id="keyboard_key_C">
        <source>C</source>
        <translation>C</translation>
    </message>
    <message id="keyboard_key_COLOR">
        <source>Colour</source>
        <translation>Colour</translation>
    </message>
    <message id="keyboard_key_Caplk">
        <source>Caps Lock</source>
        <translation>Caps Lock</translation>
    </message>
    <message id="keyboard_key_Computer">
        <source>My Computer</source>
        <translation>My Computer</translation>
    </message>
    <message id="keyboard_key_D">
        <source>D</source>
        <translation>D</translation>
    </message>
    <message id="keyboard_key_Decimal">
        <source>Num .</source>
        <translation>Num .</translation>
    </message>
    <message id="keyboard_key_Delete">
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message id="keyboard_key_Down">
        <source>Down</source>
        <translation>Down</translation>
    </message>
    <message id="keyboard_key_E">
        <source>E</source>
        <translation>E</translation>
    </message>
    <message id="keyboard_key_End">
        <source>End</source>
        <translation>End</translation>
    </message>
    <message id="keyboard_key_Enter">
        <source>Enter</source>
        <translation>Enter</translation>
    </message>
    <message id="keyboard_key_Esc">
        <source>Esc</source>
        <translation>Esc</translation>
    </message>
    <message id="keyboard_key_F">
        <source>F</source>
        <translation>F</translation>
    </message>
    <message id="keyboard_key_F1">
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message id="keyboard_key_F10">
        <source>F10</source>
        <translation>F10</translation>
    </message>
    <message id="keyboard_key_F11">
        <source>F11</source>
        <translation>F11</translation>
    </message>
    <message id="keyboard_key_F12">
        <source>F12</source>
        <translation>F12</translation>
    </message>
    <message id="keyboard_key_F2">
        <source>F2</source>
        <translation>F2</translation>
    </message>
    <message id="keyboard_key_F3">
        <source>F3</source>
        <translation>F3</translation>
    </message>
    <message id="keyboard_key_F4">
        <source>F4</source>
        <translation>F4</translation>
    </message>
    <message id="keyboard_key_F5">
        <source>F5</source>
        <translation>F5</translation>
    </message>
    <message id="keyboard_key_F6">
        <source>F6</source>
        <translation>F6</translation>
    </message>
    <message id="keyboard_key_F7">
        <source>F7</source>
        <translation>F7</translation>
    </message>
    <message id="keyboard_key_F8">
        <source>F8</source>
        <translation>F8</translation>
    </message>
    <message id="keyboard_key_F9">
        <source>F9</source>
        <translation>F9</translation>
    </message>
    <message id="keyboard_key_FN">
        <source>Fn</source>
        <translation>Fn</translation>
    </message>
    <message id="keyboard_key_G">
        <source>G</source>
        <translation>G</translation>
    </message>
    <message id="keyboard_key_GM">
        <source>Game Mode</source>
        <translation>Game Mode</translation>
    </message>
    <message id="keyboard_key_H">
        <source>H</source>
        <translation>H</translation>
    </message>
    <message id="keyboard_key_Home">
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message id="keyboard_key_I">
        <source>I</source>
        <translation>I</translation>
    </message>
    <message id="keyboard_key_Insert">
        <source>Insert</source>
        <translation>Insert</translation>
    </message>
    <message id="keyboard_key_J">
        <source>J</source>
        <translation>J</translation>
    </message>
    <message id="keyboard_key_K">
        <source>K</source>
        <translation>K</translation>
    </message>
    <message id="keyboard_key_K107">
        <source>Num ,</source>
        <translation>Num ,</translation>
    </message>
    <message id="keyboard_key_K131">
        <source>Muhenkan</source>
        <translation>Muhenkan</translation>
    </message>
    <message id="keyboard_key_K132">
        <source>Henkan</source>
        <translation>Henkan</translation>
    </message>
    <message id="keyboard_key_K133">
        <source>Kana</source>
        <translation>Kana</translation>
    </message>
    <message id="keyboard_key_K14">
        <source>Yen</source>
        <translation>Yen</translation>
    </message>
    <message id="keyboard_key_K150">
        <source>Hanja</source>
        <translation>Hanja</translation>
    </message>
    <message id="keyboard_key_K151">
        <source>Han/Yeong</source>
        <translation>Han/Yeong</translation>
    </message>
    <message id="keyboard_key_K45">
        <source>\ (ISO)</source>
        <translation>\ (ISO)</translation>
    </message>
    <message id="keyboard_key_K56">
        <source>Ro</source>
        <translation>Ro</translation>
    </message>
    <message id="keyboard_key_L">
        <source>L</source>
        <translation>L</translation>
    </message>
    <message id="keyboard_key_LAlt">
        <source>Left Alt</source>
        <translation>Left Alt</translation>
    </message>
    <message id="keyboard_key_LCtrl">
        <source>Left Ctrl</source>
        <translation>Left Ctrl</translation>
    </message>
    <message id="keyboard_key_LShift">
        <source>Left Shift</source>
        <translation>Left Shift</translation>
    </message>
    <message id="keyboard_key_LWin">
        <source>Left Win</source>
        <translation>Left Win</translation>
    </message>
    <message id="keyboard_key_Launch App2">
        <source>Calculator</source>
        <translation>Calculator</translation>
    </message>
    <message id="keyboard_key_Launch Media Select">
        <source>Media Player</source>
        <translation>Media Player</translation>
    </message>
    <message id="keyboard_key_Left">
        <source>Left</source>
        <translation>Left</translation>
    </message>
    <message id="keyboard_key_M">
        <source>M</source>
        <translation>M</translation>
    </message>
    <message id="keyboard_key_M1">
        <source>M1</source>
        <translation>M1</translation>
    </message>
    <message id="keyboard_key_M2">
        <source>M2</source>
        <translation>M2</translation>
    </message>
    <message id="keyboard_key_M3">
        <source>M3</source>
        <translation>M3</translation>
    </message>
    <message id="keyboard_key_M4">
        <source>M4</source>
        <translation>M4</translation>
    </message>
    <message id="keyboard_key_M5">
        <source>M5</source>
        <translation>M5</translation>
    </message>
    <message id="keyboard_key_MODE_SET">
        <source>Mode</source>
        <translation>Mode</translation>
    </message>
    <message id="keyboard_key_Media Stop">
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message id="keyboard_key_N">
        <source>N</source>
        <translation>N</translation>
    </message>
    <message id="keyboard_key_Num *">
        <source>Num *</source>
        <translation>Num *</translation>
    </message>
    <message id="keyboard_key_Num +">
        <source>Num +</source>
        <translation>Num +</translation>
    </message>
    <message id="keyboard_key_Num -">
        <source>Num -</source>
        <translation>Num -</translation>
    </message>
    <message id="keyboard_key_Num /">
        <source>Num /</source>
        <translation>Num /</translation>
    </message>
    <message id="keyboard_key_Num 0">
        <source>Num 0</source>
        <translation>Num 0</translation>
    </message>
    <message id="keyboard_key_Num 1">
        <source>Num 1</source>
        <translation>Num 1</translation>
    </message>
    <message id="keyboard_key_Num 2">
        <source>Num 2</source>
        <translation>Num 2</translation>
    </message>
    <message id="keyboard_key_Num 3">
        <source>Num 3</source>
        <translation>Num 3</translation>
    </message>
    <message id="keyboard_key_Num 4">
        <source>Num 4</source>
        <translation>Num 4</translation>
    </message>
    <message id="keyboard_key_Num 5">
        <source>Num 5</source>
        <translation>Num 5</translation>
    </message>
    <message id="keyboard_key_Num 6">
        <source>Num 6</source>
        <translation>Num 6</translation>
    </message>
    <message id="keyboard_key_Num 7">
        <source>Num 7</source>
        <translation>Num 7</translation>
    </message>
    <message id="keyboard_key_Num 8">
        <source>Num 8</source>
        <translation>Num 8</translation>
    </message>
    <message id="keyboard_key_Num 9">
        <source>Num 9</source>
        <translation>Num 9</translation>
    </message>
    <message id="keyboard_key_Num Enter">
        <source>Num Enter</source>
        <translation>Num Enter</translation>
    </message>
    <message id="keyboard_key_Num Lock">
        <source>Num Lock</source>
        <translation>Num Lock</translation>
    </message>
    <message id="keyboard_key_O">
        <source>O</source>
        <translation>O</translation>
    </message>
    <message id="keyboard_key_P">
        <source>P</source>
        <translation>P</translation>
    </message>
    <message id="keyboard_key_Page Down">
        <source>Page Down</source>
        <translation>Page Down</translation>
    </message>
    <message id="keyboard_key_Page Up">
        <source>Page Up</source>
        <translation>Page Up</translation>
    </message>
    <message id="keyboard_key_Pause">
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message id="keyboard_key_Power">
        <source>Power</source>
        <translation>Power</translation>
    </message>
    <message id="keyboard_key_Print Scr">
        <source>Print Screen</source>
        <translation>Print Screen</translation>
    </message>
    <message id="keyboard_key_Q">
        <source>Q</source>
        <translation>Q</translation>
    </message>
    <message id="keyboard_key_R">
        <source>R</source>
        <translation>R</translation>
    </message>
    <message id="keyboard_key_RAlt">
        <source>Right Alt</source>
        <translation>Right Alt</translation>
    </message>
    <message id="keyboard_key_RCtrl">
        <source>Right Ctrl</source>
        <translation>Right Ctrl</translation>
    </message>
    <message id="keyboard_key_RShift">
        <source>Right Shift</source>
        <translation>Right Shift</translation>
    </message>
    <message id="keyboard_key_RWin">
        <source>Right Win</source>
        <translation>Right Win</translation>
    </message>
    <message id="keyboard_key_Right">
        <source>Right</source>
        <translation>Right</translation>
    </message>
    <message id="keyboard_key_S">
        <source>S</source>
        <translation>S</translation>
    </message>
    <message id="keyboard_key_Scroll Lock">
        <source>Scroll Lock</source>
        <translation>Scroll Lock</translation>
    </message>
    <message id="keyboard_key_Sleep">
        <source>Sleep</source>
        <translation>Sleep</translation>
    </message>
    <message id="keyboard_key_Space">
        <source>Space</source>
        <translation>Space</translation>
    </message>
    <message id="keyboard_key_T">
        <source>T</source>
        <translation>T</translation>
    </message>
    <message id="keyboard_key_Tab">
        <source>Tab</source>
        <translation>Tab</translation>
    </message>
    <message id="keyboard_key_U">
        <source>U</source>
        <translation>U</translation>
    </message>
    <message id="keyboard_key_Up">
        <source>Up</source>
        <translation>Up</translation>
    </message>
    <message id="keyboard_key_V">
        <source>V</source>
        <translation>V</translation>
    </message>
    <message id="keyboard_key_Volume Down">
        <source>Volume Down</source>
        <translation>Volume Down</translation>
    </message>
    <message id="keyboard_key_Volume Mute">
        <source>Mute</source>
        <translation>Mute</translation>
    </message>
    <message id="keyboard_key_Volume Up">
        <source>Volume Up</source>
        <translation>Volume Up</translation>
    </message>
    <message id="keyboard_key_W">
        <source>W</source>
        <translation>W</translation>
    </message>
    <message id="keyboard_key_Wakeup">
        <source>Wake Up</source>
        <translation>Wake Up</translation>
    </message>
    <message id="keyboard_key_X">
        <source>X</source>
        <translation>X</translation>
    </message>
    <message id="keyboard_key_Y">
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message id="keyboard_key_Z">
        <source>Z</source>
        <translation>Z</translation>
    </message>
    <message id="keyboard_key_[">
        <source>[</source>
        <translation>[</translation>
    </message>
    <message id="keyboard_key_]">
        <source>]</source>
        <translation>]</translation>
    </message>
    <message id="keyboard_key_`">
        <source>`</source>
        <translation>`</translation>
    </message>
    <message id="keyboard_key_xiegang">
        <source>\</source>
        <translation>\</translation>
    </message>
    <message id="keyset_apply_btn_text">
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
    <message id="keyset_cancel_btn_text">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="keyset_combokey_tip">
        <source>Key combination</source>
        <translation>Key combination</translation>
    </message>
    <message id="keyset_count_tip">
        <source>Count</source>
        <translation>Count</translation>
    </message>
    <message id="keyset_default_btn_text">
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message id="keyset_default_hint_text">
        <source>The key does what it does by default.</source>
        <translation>The key does what it does by default.</translation>
    </message>
    <message id="keyset_delay_tip">
        <source>Delay</source>
        <translation>Delay</translation>
    </message>
    <message id="keyset_direction_tip">
        <source>Direction</source>
        <translation>Direction</translation>
    </message>
    <message id="keyset_dpi_cycle">
        <source>DPI cycle</source>
        <translation>DPI cycle</translation>
    </message>
    <message id="keyset_dpi_down">
        <source>DPI down</source>
        <translation>DPI down</translation>
    </message>
    <message id="keyset_dpi_tip">
        <source>DPI step</source>
        <translation>DPI step</translation>
    </message>
    <message id="keyset_dpi_up">
        <source>DPI up</source>
        <translation>DPI up</translation>
    </message>
    <message id="keyset_function_text">
        <source>Function</source>
        <translation>Function</translation>
    </message>
    <message id="keyset_function_tip">
        <source>Function of the key</source>
        <translation>Function of the key</translation>
    </message>
    <message id="keyset_gun_key_1">
        <source>Gun key 1</source>
        <translation>Gun key 1</translation>
    </message>
    <message id="keyset_gun_key_2">
        <source>Gun key 2</source>
        <translation>Gun key 2</translation>
    </message>
    <message id="keyset_gun_key_3">
        <source>Gun key 3</source>
        <translation>Gun key 3</translation>
    </message>
    <message id="keyset_gun_key_4">
        <source>Gun key 4</source>
        <translation>Gun key 4</translation>
    </message>
    <message id="keyset_gunkey_tip">
        <source>Gun key</source>
        <translation>Gun key</translation>
    </message>
    <message id="keyset_interval_tip">
        <source>Interval</source>
        <translation>Interval</translation>
    </message>
    <message id="keyset_key_text_hint">
        <source>Press a key</source>
        <translation>Press a key</translation>
    </message>
    <message id="keyset_key_text_tip">
        <source>Key</source>
        <translation>Key</translation>
    </message>
    <message id="keyset_key_unknown_hint">
        <source>That key cannot be assigned; press another</source>
        <translation>That key cannot be assigned; press another</translation>
    </message>
    <message id="keyset_macro_mode_hold">
        <source>Run while held</source>
        <translation>Run while held</translation>
    </message>
    <message id="keyset_macro_mode_once">
        <source>Run once</source>
        <translation>Run once</translation>
    </message>
    <message id="keyset_macro_mode_release">
        <source>Run until released</source>
        <translation>Run until released</translation>
    </message>
    <message id="keyset_macro_mode_repeat">
        <source>Repeat a number of times</source>
        <translation>Repeat a number of times</translation>
    </message>
    <message id="keyset_macro_mode_tip">
        <source>Macro mode</source>
        <translation>Macro mode</translation>
    </message>
    <message id="keyset_macro_mode_toggle">
        <source>Run until pressed again</source>
        <translation>Run until pressed again</translation>
    </message>
    <message id="keyset_macro_number">
        <source>Macro %d</source>
        <translation>Macro %d</translation>
    </message>
    <message id="keyset_macro_tip">
        <source>Macro</source>
        <translation>Macro</translation>
    </message>
    <message id="keyset_media_tip">
        <source>Media key</source>
        <translation>Media key</translation>
    </message>
    <message id="keyset_modifier_alt">
        <source>Alt</source>
        <translation>Alt</translation>
    </message>
    <message id="keyset_modifier_ctrl">
        <source>Ctrl</source>
        <translation>Ctrl</translation>
    </message>
    <message id="keyset_modifier_none">
        <source>None</source>
        <translation>None</translation>
    </message>
    <message id="keyset_modifier_shift">
        <source>Shift</source>
        <translation>Shift</translation>
    </message>
    <message id="keyset_modifier_win">
        <source>Win</source>
        <translation>Win</translation>
    </message>
    <message id="keyset_mouse_back">
        <source>Back button</source>
        <translation>Back button</translation>
    </message>
    <message id="keyset_mouse_forward">
        <source>Forward button</source>
        <translation>Forward button</translation>
    </message>
    <message id="keyset_mouse_left">
        <source>Left button</source>
        <translation>Left button</translation>
    </message>
    <message id="keyset_mouse_middle">
        <source>Middle button</source>
        <translation>Middle button</translation>
    </message>
    <message id="keyset_mouse_right">
        <source>Right button</source>
        <translation>Right button</translation>
    </message>
    <message id="keyset_mousekey_tip">
        <source>Mouse button</source>
        <translation>Mouse button</translation>
    </message>
    <message id="keyset_move_backward">
        <source>Backward</source>
        <translation>Backward</translation>
    </message>
    <message id="keyset_move_forward">
        <source>Forward</source>
        <translation>Forward</translation>
    </message>
    <message id="keyset_page_combination">
        <source>Key combination</source>
        <translation>Key combination</translation>
    </message>
    <message id="keyset_page_default">
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message id="keyset_page_dpi">
        <source>DPI</source>
        <translation>DPI</translation>
    </message>
    <message id="keyset_page_fire">
        <source>Fire</source>
        <translation>Fire</translation>
    </message>
    <message id="keyset_page_gun_key">
        <source>Gun key</source>
        <translation>Gun key</translation>
    </message>
    <message id="keyset_page_keyboard">
        <source>Keyboard key</source>
        <translation>Keyboard key</translation>
    </message>
    <message id="keyset_page_macro">
        <source>Macro</source>
        <translation>Macro</translation>
    </message>
    <message id="keyset_page_media">
        <source>Media key</source>
        <translation>Media key</translation>
    </message>
    <message id="keyset_page_mouse_button">
        <source>Mouse button</source>
        <translation>Mouse button</translation>
    </message>
    <message id="keyset_page_mouse_move">
        <source>Mouse movement</source>
        <translation>Mouse movement</translation>
    </message>
    <message id="keyset_page_mouse_wheel">
        <source>Mouse wheel</source>
        <translation>Mouse wheel</translation>
    </message>
    <message id="keyset_page_system">
        <source>System key</source>
        <translation>System key</translation>
    </message>
    <message id="keyset_repeat_tip">
        <source>Repeat count</source>
        <translation>Repeat count</translation>
    </message>
    <message id="keyset_save_btn_text">
        <source>Save to keyboard</source>
        <translation>Save to keyboard</translation>
    </message>
    <message id="keyset_speed_tip">
        <source>Speed</source>
        <translation>Speed</translation>
    </message>
    <message id="keyset_system_tip">
        <source>System key</source>
        <translation>System key</translation>
    </message>
    <message id="keyset_wheel_down">
        <source>Down</source>
        <translation>Down</translation>
    </message>
    <message id="keyset_wheel_up">
        <source>Up</source>
        <translation>Up</translation>
    </message>
    <message id="language_chinese_text">
        <source>简体中文</source>
        <translation>简体中文</translation>
    </message>
    <message id="language_combo_tip">
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message id="language_english_text">
        <source>English</source>
        <translation>English</translation>
    </message>
    <message id="light_area_0">
        <source>All keys</source>
        <translation>All keys</translation>
    </message>
    <message id="light_area_1">
        <source>WASD</source>
        <translation>WASD</translation>
    </message>
    <message id="light_area_2">
        <source>Arrow keys</source>
        <translation>Arrow keys</translation>
    </message>
    <message id="light_area_3">
        <source>Function keys</source>
        <translation>Function keys</translation>
    </message>
    <message id="light_effect_0">
        <source>Stored effect</source>
        <translation>Stored effect</translation>
    </message>
    <message id="light_effect_1">
        <source>Wave</source>
        <translation>Wave</translation>
    </message>
    <message id="light_effect_10">
        <source>Crosshair</source>
        <translation>Crosshair</translation>
    </message>
    <message id="light_effect_11">
        <source>Rain</source>
        <translation>Rain</translation>
    </message>
    <message id="light_effect_12">
        <source>Snake</source>
        <translation>Snake</translation>
    </message>
    <message id="light_effect_13">
        <source>Swirl</source>
        <translation>Swirl</translation>
    </message>
    <message id="light_effect_14">
        <source>Fill</source>
        <translation>Fill</translation>
    </message>
    <message id="light_effect_15">
        <source>Rainbow rings</source>
        <translation>Rainbow rings</translation>
    </message>
    <message id="light_effect_16">
        <source>Row burst</source>
        <translation>Row burst</translation>
    </message>
    <message id="light_effect_17">
        <source>Heartbeat</source>
        <translation>Heartbeat</translation>
    </message>
    <message id="light_effect_18">
        <source>Aurora</source>
        <translation>Aurora</translation>
    </message>
    <message id="light_effect_19">
        <source>Vertical wave</source>
        <translation>Vertical wave</translation>
    </message>
    <message id="light_effect_2">
        <source>Light sweep</source>
        <translation>Light sweep</translation>
    </message>
    <message id="light_effect_20">
        <source>Scanner</source>
        <translation>Scanner</translation>
    </message>
    <message id="light_effect_21">
        <source>Random colours</source>
        <translation>Random colours</translation>
    </message>
    <message id="light_effect_22">
        <source>Custom</source>
        <translation>Custom</translation>
    </message>
    <message id="light_effect_23">
        <source>Equaliser</source>
        <translation>Equaliser</translation>
    </message>
    <message id="light_effect_24">
        <source>Stored effect 2</source>
        <translation>Stored effect 2</translation>
    </message>
    <message id="light_effect_25">
        <source>Checkerboard</source>
        <translation>Checkerboard</translation>
    </message>
    <message id="light_effect_3">
        <source>Ring pulse</source>
        <translation>Ring pulse</translation>
    </message>
    <message id="light_effect_4">
        <source>Comet</source>
        <translation>Comet</translation>
    </message>
    <message id="light_effect_5">
        <source>Twinkle</source>
        <translation>Twinkle</translation>
    </message>
    <message id="light_effect_6">
        <source>Breathing</source>
        <translation>Breathing</translation>
    </message>
    <message id="light_effect_7">
        <source>Spectrum cycle</source>
        <translation>Spectrum cycle</translation>
    </message>
    <message id="light_effect_8">
        <source>Reactive</source>
        <translation>Reactive</translation>
    </message>
    <message id="light_effect_9">
        <source>Ripple</source>
        <translation>Ripple</translation>
    </message>
    <message id="light_set_down_to_up_text">
        <source>Bottom to top</source>
        <translation>Bottom to top</translation>
    </message>
    <message id="light_set_inside_to_outside_text">
        <source>Inside out</source>
        <translation>Inside out</translation>
    </message>
    <message id="light_set_left_to_right_text">
        <source>Left to right</source>
        <translation>Left to right</translation>
    </message>
    <message id="light_set_outside_to_inside_text">
        <source>Outside in</source>
        <translation>Outside in</translation>
    </message>
    <message id="light_set_right_to_left_text">
        <source>Right to left</source>
        <translation>Right to left</translation>
    </message>
    <message id="light_set_up_to_down_text">
        <source>Top to bottom</source>
        <translation>Top to bottom</translation>
    </message>
    <message id="light_tab_text">
        <source>Lighting</source>
        <translation>Lighting</translation>
    </message>
    <message id="macro_tab_text">
        <source>Macros</source>
        <translation>Macros</translation>
    </message>
    <message id="main_title_text">
        <source>ZELKO TR70 Keyboard</source>
        <translation>ZELKO TR70 Keyboard</translation>
    </message>
    <message id="media_mail">
        <source>Mail</source>
        <translation>Mail</translation>
    </message>
    <message id="media_next">
        <source>Next Track</source>
        <translation>Next Track</translation>
    </message>
    <message id="media_play">
        <source>Play/Pause</source>
        <translation>Play/Pause</translation>
    </message>
    <message id="media_prev">
        <source>Previous Track</source>
        <translation>Previous Track</translation>
    </message>
    <message id="message_background_missing">
        <source>The background picture %s cannot be read (moved or deleted?); the default background is shown.</source>
        <translation>The background picture %s cannot be read (moved or deleted?); the default background is shown.</translation>
    </message>
    <message id="message_background_too_large">
        <source>The background picture %s is larger than %d MiB, too large for a background; the default background is shown.</source>
        <translation>The background picture %s is larger than %d MiB, too large for a background; the default background is shown.</translation>
    </message>
    <message id="message_cancel_text">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="message_confirm_text">
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message id="message_image_too_large">
        <source>This picture is larger than %d MiB, too large for a background. Choose a smaller file.</source>
        <translation>This picture is larger than %d MiB, too large for a background. Choose a smaller file.</translation>
    </message>
    <message id="message_key_fixed">
        <source>This is one of the keyboard's media keys; it keeps its function.</source>
        <translation>This is one of the keyboard's media keys; it keeps its function.</translation>
    </message>
    <message id="message_key_unplaced">
        <source>The keyboard's position of this key is not known (it was already remapped in every on-board profile), so it cannot be changed. Reset the keyboard's keys on the keyboard itself and connect it again.</source>
        <translation>The keyboard's position of this key is not known (it was already remapped in every on-board profile), so it cannot be changed. Reset the keyboard's keys on the keyboard itself and connect it again.</translation>
    </message>
    <message id="message_keymap_not_read">
        <source>The keyboard's key assignments could not be read, so none were written to it. Your change is kept in the profile; try again.</source>
        <translation>The keyboard's key assignments could not be read, so none were written to it. Your change is kept in the profile; try again.</translation>
    </message>
    <message id="message_not_an_image">
        <source>This file is not a picture the program can show. Choose a PNG, JPEG, BMP or SVG file.</source>
        <translation>This file is not a picture the program can show. Choose a PNG, JPEG, BMP or SVG file.</translation>
    </message>
    <message id="message_profile_list_unreadable">
        <source>The profile list (ProfileList.ini in the configurator's data folder) cannot be read, so no profile is shown and nothing was changed. Check the file's permissions, then start the configurator again.</source>
        <translation>The profile list (ProfileList.ini in the configurator's data folder) cannot be read, so no profile is shown and nothing was changed. Check the file's permissions, then start the configurator again.</translation>
    </message>
    <message id="message_profile_not_saved">
        <source>The profile file %s could not be written (full disk, read-only file or folder, or files of another user). The keyboard has the change, the file does not.</source>
        <translation>The profile file %s could not be written (full disk, read-only file or folder, or files of another user). The keyboard has the change, the file does not.</translation>
    </message>
    <message id="message_profile_not_saved_nor_sent">
        <source>The profile file %s could not be written (full disk, read-only file or folder, or files of another user). Nothing was changed on the keyboard.</source>
        <translation>The profile file %s could not be written (full disk, read-only file or folder, or files of another user). Nothing was changed on the keyboard.</translation>
    </message>
    <message id="message_text_16">
        <source>The macros do not fit into the keyboard: %d events too many.</source>
        <translation>The macros do not fit into the keyboard: %d events too many.</translation>
    </message>
    <message id="message_text_2">
        <source>This macro is still assigned to keys. Delete it anyway?</source>
        <translation>This macro is still assigned to keys. Delete it anyway?</translation>
    </message>
    <message id="message_text_22">
        <source>Reset the current profile to its defaults?</source>
        <translation>Reset the current profile to its defaults?</translation>
    </message>
    <message id="message_text_4">
        <source>Delete the selected macro?</source>
        <translation>Delete the selected macro?</translation>
    </message>
    <message id="message_text_5">
        <source>This name is already in use. Please choose another one.</source>
        <translation>This name is already in use. Please choose another one.</translation>
    </message>
    <message id="message_text_6">
        <source>At least one key must keep the left mouse button.</source>
        <translation>At least one key must keep the left mouse button.</translation>
    </message>
    <message id="message_text_7">
        <source>Saving to the keyboard failed.</source>
        <translation>Saving to the keyboard failed.</translation>
    </message>
    <message id="message_title_text">
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message id="message_update_failed">
        <source>Update failed!</source>
        <translation>Update failed!</translation>
    </message>
    <message id="message_web_failed">
        <source>No web browser could be started. Open this address yourself: %s</source>
        <translation>No web browser could be started. Open this address yourself: %s</translation>
    </message>
    <message id="ms_device_name_text">
        <source>Mouse</source>
        <translation>Mouse</translation>
    </message>
    <message id="no_device_hint_text">
        <source>Plug in your ZELKO TR70. It is found automatically.</source>
        <translation>Plug in your ZELKO TR70. It is found automatically.</translation>
    </message>
    <message id="no_device_ok_text">
        <source>Hide to tray</source>
        <translation>Hide to tray</translation>
    </message>
    <message id="no_device_text">
        <source>No keyboard connected</source>
        <translation>No keyboard connected</translation>
    </message>
    <message id="profile_title_text">
        <source>PROFILE</source>
        <translation>PROFILE</translation>
    </message>
    <message id="set_close_tip">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="set_language_text">
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message id="set_title_text">
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message id="skin_all_files_text">
        <source>All files (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message id="skin_color_text">
        <source>Colours</source>
        <translation>Colours</translation>
    </message>
    <message id="skin_custom_text">
        <source>Own image…</source>
        <translation>Own image…</translation>
    </message>
    <message id="skin_dialog_title_text">
        <source>Choose a background image</source>
        <translation>Choose a background image</translation>
    </message>
    <message id="skin_file_filter_text">
        <source>Images (*.png *.jpg *.jpeg *.bmp *.svg)</source>
        <translation>Images (*.png *.jpg *.jpeg *.bmp *.svg)</translation>
    </message>
    <message id="skin_image_text">
        <source>Images</source>
        <translation>Images</translation>
    </message>
    <message id="skin_image_tip_0">
        <source>Midnight</source>
        <translation>Midnight</translation>
    </message>
    <message id="skin_image_tip_1">
        <source>Aurora</source>
        <translation>Aurora</translation>
    </message>
    <message id="skin_image_tip_2">
        <source>Circuit</source>
        <translation>Circuit</translation>
    </message>
    <message id="skin_image_tip_3">
        <source>Carbon</source>
        <translation>Carbon</translation>
    </message>
    <message id="skin_reset_text">
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message id="skin_title_text">
        <source>Background</source>
        <translation>Background</translation>
    </message>
    <message id="soft_mp_device_name_text">
        <source>Mouse Pad</source>
        <translation>Mouse Pad</translation>
    </message>
    <message id="system_tab_text">
        <source>System</source>
        <translation>System</translation>
    </message>
    <message id="tray_exit_text">
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
    <message id="tray_show_text">
        <source>Show</source>
        <translation>Show</translation>
    </message>
    <message id="unknow_device_name_text">
        <source>Device</source>
        <translation>Device</translation>
    </message>
    <message id="update_confirm_text">
        <source>The ticked updates will be downloaded, checked and installed. Keep the keyboard plugged in until its update has finished.</source>
        <translation>The ticked updates will be downloaded, checked and installed. Keep the keyboard plugged in until its update has finished.</translation>
    </message>
    <message id="update_fail_checksum">
        <source>The package does not have the announced checksum.</source>
        <translation>The package does not have the announced checksum.</translation>
    </message>
    <message id="update_fail_download">
        <source>The download failed. Try again.</source>
        <translation>The download failed. Try again.</translation>
    </message>
    <message id="update_fail_folder">
        <source>The package could not be stored.</source>
        <translation>The package could not be stored.</translation>
    </message>
    <message id="update_fail_incomplete">
        <source>The update server did not describe the package completely.</source>
        <translation>The update server did not describe the package completely.</translation>
    </message>
    <message id="update_fail_no_key">
        <source>This build of the program accepts no update packages.</source>
        <translation>This build of the program accepts no update packages.</translation>
    </message>
    <message id="update_fail_no_signature">
        <source>The package has no usable signature.</source>
        <translation>The package has no usable signature.</translation>
    </message>
    <message id="update_fail_signature">
        <source>The package's signature is not valid.</source>
        <translation>The package's signature is not valid.</translation>
    </message>
    <message id="update_fail_size">
        <source>The package does not have the announced size.</source>
        <translation>The package does not have the announced size.</translation>
    </message>
    <message id="update_fail_start">
        <source>The update could not be started.</source>
        <translation>The update could not be started.</translation>
    </message>
    <message id="update_fail_updater">
        <source>The firmware updater reported a failure.</source>
        <translation>The firmware updater reported a failure.</translation>
    </message>
    <message id="update_fail_wrong_package">
        <source>The package is signed for another device or version.</source>
        <translation>The package is signed for another device or version.</translation>
    </message>
    <message id="update_head_current_text">
        <source>Current version</source>
        <translation>Current version</translation>
    </message>
    <message id="update_head_name_text">
        <source>Item</source>
        <translation>Item</translation>
    </message>
    <message id="update_head_new_text">
        <source>New version</source>
        <translation>New version</translation>
    </message>
    <message id="update_head_status_text">
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message id="update_later_text">
        <source>Later</source>
        <translation>Later</translation>
    </message>
    <message id="update_now_text">
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message id="update_target_keyboard">
        <source>TR70 keyboard firmware</source>
        <translation>TR70 keyboard firmware</translation>
    </message>
    <message id="update_target_program">
        <source>TR70 configurator</source>
        <translation>TR70 configurator</translation>
    </message>
    <message id="update_tip_text">
        <source>Keep the keyboard plugged in while its firmware is being updated.</source>
        <translation>Keep the keyboard plugged in while its firmware is being updated.</translation>
    </message>
    <message id="web_search">
        <source>Web Search</source>
        <translation>Web Search</translation>
    </message>
    <message id="wed_stop">
        <source>Browser Stop</source>
        <translation>Browser Stop</translation>
    </message>
</context>
</TS>
