<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name></name>
    <message id="DownloadIngText">
        <source>Downloading</source>
        <translation>正在下载</translation>
    </message>
    <message id="DownloadOkText">
        <source>Downloaded</source>
        <translation>下载完成</translation>
    </message>
    <message id="DownloadWaitText">
        <source>Waiting to download</source>
        <translation>等待下载</translation>
    </message>
    <message id="GetUpdateInfoText">
        <source>Checking for updates…</source>
        <translation>正在检查更新…</translation>
    </message>
    <message id="HaveUpdateInfoText">
        <source>Updates are available.</source>
        <translation>有可用的更新。</translation>
    </message>
    <message id="ISUpdateINGText">
        <source>Updating…</source>
        <translation>正在更新…</translation>
    </message>
    <message id="Key_Set">
        <source> · default: </source>
        <translation> · 默认：</translation>
    </message>
    <message id="LessUpdateText">
        <source>No information</source>
        <translation>暂无信息</translation>
    </message>
    <message id="NeedUpdateText">
        <source>Update available</source>
        <translation>可以更新</translation>
    </message>
    <message id="NoUpdateInfoText">
        <source>The update server cannot be reached.</source>
        <translation>无法连接更新服务器。</translation>
    </message>
    <message id="UpdateFailText">
        <source>Update failed</source>
        <translation>更新失败</translation>
    </message>
    <message id="UpdateIngText">
        <source>Updating</source>
        <translation>正在更新</translation>
    </message>
    <message id="UpdateIsLastText">
        <source>Everything is up to date. Last check: </source>
        <translation>已是最新版本。上次检查：</translation>
    </message>
    <message id="UpdateOkText">
        <source>Up to date</source>
        <translation>已是最新</translation>
    </message>
    <message id="caption_close_tip">
        <source>Close to tray</source>
        <translation>关闭到托盘</translation>
    </message>
    <message id="caption_cloud_tip">
        <source>Cloud profiles</source>
        <translation>云端配置</translation>
    </message>
    <message id="caption_eye_tip">
        <source>Eye care</source>
        <translation>护眼模式</translation>
    </message>
    <message id="caption_game_tip">
        <source>Game mode</source>
        <translation>游戏模式</translation>
    </message>
    <message id="caption_max_tip">
        <source>Maximise</source>
        <translation>最大化</translation>
    </message>
    <message id="caption_min_tip">
        <source>Minimise</source>
        <translation>最小化</translation>
    </message>
    <message id="caption_restore_tip">
        <source>Restore</source>
        <translation>还原</translation>
    </message>
    <message id="caption_set_tip">
        <source>Settings and updates</source>
        <translation>设置与更新</translation>
    </message>
    <message id="caption_skin_tip">
        <source>Background</source>
        <translation>背景</translation>
    </message>
    <message id="caption_web_tip">
        <source>Website</source>
        <translation>官方网站</translation>
    </message>
    <message id="control_light_off_text">
        <source>Lighting: off</source>
        <translation>不控制灯光</translation>
    </message>
    <message id="control_light_on_text">
        <source>Lighting: on</source>
        <translation>控制灯光</translation>
    </message>
    <message id="control_light_tip">
        <source>Whether this program drives the keyboard lighting</source>
        <translation>本程序是否控制键盘灯光</translation>
    </message>
    <message id="device_connected_text">
        <source>Connected</source>
        <translation>已连接</translation>
    </message>
    <message id="device_list_text">
        <source>DEVICES</source>
        <translation>设备</translation>
    </message>
    <message id="device_page_hint_text">
        <source>Choose a tab to configure lighting, keys, macros and system settings.</source>
        <translation>选择上方的标签页来设置灯光、按键、宏和系统功能。</translation>
    </message>
    <message id="hard_mp_device_name_text">
        <source>Mouse Pad</source>
        <translation>鼠标垫</translation>
    </message>
    <message id="hd_device_name_text">
        <source>Headset</source>
        <translation>耳机</translation>
    </message>
    <message id="hub_device_name_text">
        <source>Hub</source>
        <translation>集线器</translation>
    </message>
    <message id="kb_device_name_text">
        <source>TR70 Keyboard</source>
        <translation>TR70 键盘</translation>
    </message>
    <message id="key_tab_text">
        <source>Keys</source>
        <translation>按键</translation>
    </message>
    <message id="key_unplaced_tip">
        <source>The keyboard's place for this key is not known: it cannot be changed.</source>
        <translation>键盘上此键的位置未知：无法更改。</translation>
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
        <translation>六键模式</translation>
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
        <translation>菜单</translation>
    </message>
    <message id="keyboard_key_B">
        <source>B</source>
        <translation>B</translation>
    </message>
    <message id="keyboard_key_BackSpace">
        <source>Backspace</source>
        <translation>退格</translation>
    </message>
    <message id="keyboard_key_Browaer Home">
        <source>Browser Home</source>
        <translation>浏览器主页</translation>
    </message>
    <message id="keyboard_key_Browser Back">
        <source>Browser Back</source>
        <translation>浏览器后退</translation>
    </message>
    <message id="keyboard_key_Browser Favorites">
        <source>Favourites</source>
        <translation>收藏夹</translation>
    </message>
    <message id="keyboard_key_Browser ForWard">
        <source>Browser Forward</source>
        <translation>浏览器前进</translation>
    </message>
    <message id="keyboard_key_Browser Refresh">
        <source>Browser Refresh</source>
        <translation>浏览器刷新</translation>
    </message>
    <message id="keyboard_key_C">
        <source>C</source>
        <translation>C</translation>
    </message>
    <message id="keyboard_key_COLOR">
        <source>Colour</source>
        <translation>灯光颜色</translation>
    </message>
    <message id="keyboard_key_Caplk">
        <source>Caps Lock</source>
        <translation>大写锁定</translation>
    </message>
    <message id="keyboard_key_Computer">
        <source>My Computer</source>
        <translation>我的电脑</translation>
    </message>
    <message id="keyboard_key_D">
        <source>D</source>
        <translation>D</translation>
    </message>
    <message id="keyboard_key_Decimal">
        <source>Num .</source>
        <translation>小键盘 .</translation>
    </message>
    <message id="keyboard_key_Delete">
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message id="keyboard_key_Down">
        <source>Down</source>
        <translation>下方向</translation>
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
        <translation>回车</translation>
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
        <translation>游戏模式</translation>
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
        <translation>插入</translation>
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
        <translation>小键盘 ,</translation>
    </message>
    <message id="keyboard_key_K131">
        <source>Muhenkan</source>
        <translation>无变换</translation>
    </message>
    <message id="keyboard_key_K132">
        <source>Henkan</source>
        <translation>变换</translation>
    </message>
    <message id="keyboard_key_K133">
        <source>Kana</source>
        <translation>假名</translation>
    </message>
    <message id="keyboard_key_K14">
        <source>Yen</source>
        <translation>日元</translation>
    </message>
    <message id="keyboard_key_K150">
        <source>Hanja</source>
        <translation>汉字</translation>
    </message>
    <message id="keyboard_key_K151">
        <source>Han/Yeong</source>
        <translation>韩/英</translation>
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
        <translation>左 Alt</translation>
    </message>
    <message id="keyboard_key_LCtrl">
        <source>Left Ctrl</source>
        <translation>左 Ctrl</translation>
    </message>
    <message id="keyboard_key_LShift">
        <source>Left Shift</source>
        <translation>左 Shift</translation>
    </message>
    <message id="keyboard_key_LWin">
        <source>Left Win</source>
        <translation>左 Win</translation>
    </message>
    <message id="keyboard_key_Launch App2">
        <source>Calculator</source>
        <translation>计算器</translation>
    </message>
    <message id="keyboard_key_Launch Media Select">
        <source>Media Player</source>
        <translation>媒体播放器</translation>
    </message>
    <message id="keyboard_key_Left">
        <source>Left</source>
        <translation>左方向</translation>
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
        <translation>灯效模式</translation>
    </message>
    <message id="keyboard_key_Media Stop">
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message id="keyboard_key_N">
        <source>N</source>
        <translation>N</translation>
    </message>
    <message id="keyboard_key_Num *">
        <source>Num *</source>
        <translation>小键盘 *</translation>
    </message>
    <message id="keyboard_key_Num +">
        <source>Num +</source>
        <translation>小键盘 +</translation>
    </message>
    <message id="keyboard_key_Num -">
        <source>Num -</source>
        <translation>小键盘 -</translation>
    </message>
    <message id="keyboard_key_Num /">
        <source>Num /</source>
        <translation>小键盘 /</translation>
    </message>
    <message id="keyboard_key_Num 0">
        <source>Num 0</source>
        <translation>小键盘 0</translation>
    </message>
    <message id="keyboard_key_Num 1">
        <source>Num 1</source>
        <translation>小键盘 1</translation>
    </message>
    <message id="keyboard_key_Num 2">
        <source>Num 2</source>
        <translation>小键盘 2</translation>
    </message>
    <message id="keyboard_key_Num 3">
        <source>Num 3</source>
        <translation>小键盘 3</translation>
    </message>
    <message id="keyboard_key_Num 4">
        <source>Num 4</source>
        <translation>小键盘 4</translation>
    </message>
    <message id="keyboard_key_Num 5">
        <source>Num 5</source>
        <translation>小键盘 5</translation>
    </message>
    <message id="keyboard_key_Num 6">
        <source>Num 6</source>
        <translation>小键盘 6</translation>
    </message>
    <message id="keyboard_key_Num 7">
        <source>Num 7</source>
        <translation>小键盘 7</translation>
    </message>
    <message id="keyboard_key_Num 8">
        <source>Num 8</source>
        <translation>小键盘 8</translation>
    </message>
    <message id="keyboard_key_Num 9">
        <source>Num 9</source>
        <translation>小键盘 9</translation>
    </message>
    <message id="keyboard_key_Num Enter">
        <source>Num Enter</source>
        <translation>小键盘回车</translation>
    </message>
    <message id="keyboard_key_Num Lock">
        <source>Num Lock</source>
        <translation>数字锁定</translation>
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
        <translation>下翻页</translation>
    </message>
    <message id="keyboard_key_Page Up">
        <source>Page Up</source>
        <translation>上翻页</translation>
    </message>
    <message id="keyboard_key_Pause">
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message id="keyboard_key_Power">
        <source>Power</source>
        <translation>电源</translation>
    </message>
    <message id="keyboard_key_Print Scr">
        <source>Print Screen</source>
        <translation>截屏</translation>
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
        <translation>右 Alt</translation>
    </message>
    <message id="keyboard_key_RCtrl">
        <source>Right Ctrl</source>
        <translation>右 Ctrl</translation>
    </message>
    <message id="keyboard_key_RShift">
        <source>Right Shift</source>
        <translation>右 Shift</translation>
    </message>
    <message id="keyboard_key_RWin">
        <source>Right Win</source>
        <translation>右 Win</translation>
    </message>
    <message id="keyboard_key_Right">
        <source>Right</source>
        <translation>右方向</translation>
    </message>
    <message id="keyboard_key_S">
        <source>S</source>
        <translation>S</translation>
    </message>
    <message id="keyboard_key_Scroll Lock">
        <source>Scroll Lock</source>
        <translation>滚动锁定</translation>
    </message>
    <message id="keyboard_key_Sleep">
        <source>Sleep</source>
        <translation>睡眠</translation>
    </message>
    <message id="keyboard_key_Space">
        <source>Space</source>
        <translation>空格</translation>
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
        <translation>上方向</translation>
    </message>
    <message id="keyboard_key_V">
        <source>V</source>
        <translation>V</translation>
    </message>
    <message id="keyboard_key_Volume Down">
        <source>Volume Down</source>
        <translation>音量减</translation>
    </message>
    <message id="keyboard_key_Volume Mute">
        <source>Mute</source>
        <translation>静音</translation>
    </message>
    <message id="keyboard_key_Volume Up">
        <source>Volume Up</source>
        <translation>音量加</translation>
    </message>
    <message id="keyboard_key_W">
        <source>W</source>
        <translation>W</translation>
    </message>
    <message id="keyboard_key_Wakeup">
        <source>Wake Up</source>
        <translation>唤醒</translation>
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
        <translation>应用</translation>
    </message>
    <message id="keyset_cancel_btn_text">
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message id="keyset_combokey_tip">
        <source>Key combination</source>
        <translation>组合键</translation>
    </message>
    <message id="keyset_count_tip">
        <source>Count</source>
        <translation>次数</translation>
    </message>
    <message id="keyset_default_btn_text">
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message id="keyset_default_hint_text">
        <source>The key does what it does by default.</source>
        <translation>此键执行默认功能。</translation>
    </message>
    <message id="keyset_delay_tip">
        <source>Delay</source>
        <translation>延时</translation>
    </message>
    <message id="keyset_direction_tip">
        <source>Direction</source>
        <translation>方向</translation>
    </message>
    <message id="keyset_dpi_cycle">
        <source>DPI cycle</source>
        <translation>DPI 循环</translation>
    </message>
    <message id="keyset_dpi_down">
        <source>DPI down</source>
        <translation>DPI 减</translation>
    </message>
    <message id="keyset_dpi_tip">
        <source>DPI step</source>
        <translation>DPI 档位</translation>
    </message>
    <message id="keyset_dpi_up">
        <source>DPI up</source>
        <translation>DPI 加</translation>
    </message>
    <message id="keyset_function_text">
        <source>Function</source>
        <translation>功能</translation>
    </message>
    <message id="keyset_function_tip">
        <source>Function of the key</source>
        <translation>按键功能</translation>
    </message>
    <message id="keyset_gun_key_1">
        <source>Gun key 1</source>
        <translation>枪键 1</translation>
    </message>
    <message id="keyset_gun_key_2">
        <source>Gun key 2</source>
        <translation>枪键 2</translation>
    </message>
    <message id="keyset_gun_key_3">
        <source>Gun key 3</source>
        <translation>枪键 3</translation>
    </message>
    <message id="keyset_gun_key_4">
        <source>Gun key 4</source>
        <translation>枪键 4</translation>
    </message>
    <message id="keyset_gunkey_tip">
        <source>Gun key</source>
        <translation>枪键</translation>
    </message>
    <message id="keyset_interval_tip">
        <source>Interval</source>
        <translation>间隔</translation>
    </message>
    <message id="keyset_key_text_hint">
        <source>Press a key</source>
        <translation>请按下一个键</translation>
    </message>
    <message id="keyset_key_text_tip">
        <source>Key</source>
        <translation>按键</translation>
    </message>
    <message id="keyset_key_unknown_hint">
        <source>That key cannot be assigned; press another</source>
        <translation>该键无法分配，请按其他键</translation>
    </message>
    <message id="keyset_macro_mode_hold">
        <source>Run while held</source>
        <translation>按住时运行</translation>
    </message>
    <message id="keyset_macro_mode_once">
        <source>Run once</source>
        <translation>运行一次</translation>
    </message>
    <message id="keyset_macro_mode_release">
        <source>Run until released</source>
        <translation>运行至松开</translation>
    </message>
    <message id="keyset_macro_mode_repeat">
        <source>Repeat a number of times</source>
        <translation>重复指定次数</translation>
    </message>
    <message id="keyset_macro_mode_tip">
        <source>Macro mode</source>
        <translation>宏模式</translation>
    </message>
    <message id="keyset_macro_mode_toggle">
        <source>Run until pressed again</source>
        <translation>运行至再次按下</translation>
    </message>
    <message id="keyset_macro_number">
        <source>Macro %d</source>
        <translation>宏 %d</translation>
    </message>
    <message id="keyset_macro_tip">
        <source>Macro</source>
        <translation>宏</translation>
    </message>
    <message id="keyset_media_tip">
        <source>Media key</source>
        <translation>多媒体键</translation>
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
        <translation>无</translation>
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
        <translation>后退键</translation>
    </message>
    <message id="keyset_mouse_forward">
        <source>Forward button</source>
        <translation>前进键</translation>
    </message>
    <message id="keyset_mouse_left">
        <source>Left button</source>
        <translation>左键</translation>
    </message>
    <message id="keyset_mouse_middle">
        <source>Middle button</source>
        <translation>中键</translation>
    </message>
    <message id="keyset_mouse_right">
        <source>Right button</source>
        <translation>右键</translation>
    </message>
    <message id="keyset_mousekey_tip">
        <source>Mouse button</source>
        <translation>鼠标按键</translation>
    </message>
    <message id="keyset_move_backward">
        <source>Backward</source>
        <translation>向后</translation>
    </message>
    <message id="keyset_move_forward">
        <source>Forward</source>
        <translation>向前</translation>
    </message>
    <message id="keyset_page_combination">
        <source>Key combination</source>
        <translation>组合键</translation>
    </message>
    <message id="keyset_page_default">
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message id="keyset_page_dpi">
        <source>DPI</source>
        <translation>DPI</translation>
    </message>
    <message id="keyset_page_fire">
        <source>Fire</source>
        <translation>连发</translation>
    </message>
    <message id="keyset_page_gun_key">
        <source>Gun key</source>
        <translation>枪键</translation>
    </message>
    <message id="keyset_page_keyboard">
        <source>Keyboard key</source>
        <translation>键盘按键</translation>
    </message>
    <message id="keyset_page_macro">
        <source>Macro</source>
        <translation>宏</translation>
    </message>
    <message id="keyset_page_media">
        <source>Media key</source>
        <translation>多媒体键</translation>
    </message>
    <message id="keyset_page_mouse_button">
        <source>Mouse button</source>
        <translation>鼠标按键</translation>
    </message>
    <message id="keyset_page_mouse_move">
        <source>Mouse movement</source>
        <translation>鼠标移动</translation>
    </message>
    <message id="keyset_page_mouse_wheel">
        <source>Mouse wheel</source>
        <translation>鼠标滚轮</translation>
    </message>
    <message id="keyset_page_system">
        <source>System key</source>
        <translation>系统键</translation>
    </message>
    <message id="keyset_repeat_tip">
        <source>Repeat count</source>
        <translation>重复次数</translation>
    </message>
    <message id="keyset_save_btn_text">
        <source>Save to keyboard</source>
        <translation>保存到键盘</translation>
    </message>
    <message id="keyset_speed_tip">
        <source>Speed</source>
        <translation>速度</translation>
    </message>
    <message id="keyset_system_tip">
        <source>System key</source>
        <translation>系统键</translation>
    </message>
    <message id="keyset_wheel_down">
        <source>Down</source>
        <translation>向下</translation>
    </message>
    <message id="keyset_wheel_up">
        <source>Up</source>
        <translation>向上</translation>
    </message>
    <message id="language_chinese_text">
        <source>简体中文</source>
        <translation>简体中文</translation>
    </message>
    <message id="language_combo_tip">
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message id="language_english_text">
        <source>English</source>
        <translation>English</translation>
    </message>
    <message id="light_area_0">
        <source>All keys</source>
        <translation>全部按键</translation>
    </message>
    <message id="light_area_1">
        <source>WASD</source>
        <translation>WASD</translation>
    </message>
    <message id="light_area_2">
        <source>Arrow keys</source>
        <translation>方向键</translation>
    </message>
    <message id="light_area_3">
        <source>Function keys</source>
        <translation>功能键</translation>
    </message>
    <message id="light_effect_0">
        <source>Stored effect</source>
        <translation>存储灯效</translation>
    </message>
    <message id="light_effect_1">
        <source>Wave</source>
        <translation>波浪</translation>
    </message>
    <message id="light_effect_10">
        <source>Crosshair</source>
        <translation>十字</translation>
    </message>
    <message id="light_effect_11">
        <source>Rain</source>
        <translation>雨滴</translation>
    </message>
    <message id="light_effect_12">
        <source>Snake</source>
        <translation>贪吃蛇</translation>
    </message>
    <message id="light_effect_13">
        <source>Swirl</source>
        <translation>漩涡</translation>
    </message>
    <message id="light_effect_14">
        <source>Fill</source>
        <translation>填充</translation>
    </message>
    <message id="light_effect_15">
        <source>Rainbow rings</source>
        <translation>彩虹光环</translation>
    </message>
    <message id="light_effect_16">
        <source>Row burst</source>
        <translation>行爆发</translation>
    </message>
    <message id="light_effect_17">
        <source>Heartbeat</source>
        <translation>心跳</translation>
    </message>
    <message id="light_effect_18">
        <source>Aurora</source>
        <translation>极光</translation>
    </message>
    <message id="light_effect_19">
        <source>Vertical wave</source>
        <translation>垂直波浪</translation>
    </message>
    <message id="light_effect_2">
        <source>Light sweep</source>
        <translation>光扫</translation>
    </message>
    <message id="light_effect_20">
        <source>Scanner</source>
        <translation>扫描</translation>
    </message>
    <message id="light_effect_21">
        <source>Random colours</source>
        <translation>随机颜色</translation>
    </message>
    <message id="light_effect_22">
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message id="light_effect_23">
        <source>Equaliser</source>
        <translation>均衡器</translation>
    </message>
    <message id="light_effect_24">
        <source>Stored effect 2</source>
        <translation>存储灯效 2</translation>
    </message>
    <message id="light_effect_25">
        <source>Checkerboard</source>
        <translation>棋盘</translation>
    </message>
    <message id="light_effect_3">
        <source>Ring pulse</source>
        <translation>环形脉冲</translation>
    </message>
    <message id="light_effect_4">
        <source>Comet</source>
        <translation>彗星</translation>
    </message>
    <message id="light_effect_5">
        <source>Twinkle</source>
        <translation>星光闪烁</translation>
    </message>
    <message id="light_effect_6">
        <source>Breathing</source>
        <translation>呼吸</translation>
    </message>
    <message id="light_effect_7">
        <source>Spectrum cycle</source>
        <translation>光谱循环</translation>
    </message>
    <message id="light_effect_8">
        <source>Reactive</source>
        <translation>触发</translation>
    </message>
    <message id="light_effect_9">
        <source>Ripple</source>
        <translation>涟漪</translation>
    </message>
    <message id="light_set_down_to_up_text">
        <source>Bottom to top</source>
        <translation>从下到上</translation>
    </message>
    <message id="light_set_inside_to_outside_text">
        <source>Inside out</source>
        <translation>由内向外</translation>
    </message>
    <message id="light_set_left_to_right_text">
        <source>Left to right</source>
        <translation>从左到右</translation>
    </message>
    <message id="light_set_outside_to_inside_text">
        <source>Outside in</source>
        <translation>由外向内</translation>
    </message>
    <message id="light_set_right_to_left_text">
        <source>Right to left</source>
        <translation>从右到左</translation>
    </message>
    <message id="light_set_up_to_down_text">
        <source>Top to bottom</source>
        <translation>从上到下</translation>
    </message>
    <message id="light_tab_text">
        <source>Lighting</source>
        <translation>灯光</translation>
    </message>
    <message id="macro_tab_text">
        <source>Macros</source>
        <translation>宏</translation>
    </message>
    <message id="main_title_text">
        <source>ZELKO TR70 Keyboard</source>
        <translation>ZELKO TR70 键盘</translation>
    </message>
    <message id="media_mail">
        <source>Mail</source>
        <translation>邮件</translation>
    </message>
    <message id="media_next">
        <source>Next Track</source>
        <translation>下一曲</translation>
    </message>
    <message id="media_play">
        <source>Play/Pause</source>
        <translation>播放/暂停</translation>
    </message>
    <message id="media_prev">
        <source>Previous Track</source>
        <translation>上一曲</translation>
    </message>
    <message id="message_background_missing">
        <source>The background picture %s cannot be read (moved or deleted?); the default background is shown.</source>
        <translation>无法读取背景图片 %s（已移动或删除？），已改用默认背景。</translation>
    </message>
    <message id="message_background_too_large">
        <source>The background picture %s is larger than %d MiB, too large for a background; the default background is shown.</source>
        <translation>背景图片 %s 大于 %d MiB，作为背景过大，已改用默认背景。</translation>
    </message>
    <message id="message_cancel_text">
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message id="message_confirm_text">
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message id="message_image_too_large">
        <source>This picture is larger than %d MiB, too large for a background. Choose a smaller file.</source>
        <translation>该图片大于 %d MiB，作为背景过大。请选择较小的文件。</translation>
    </message>
    <message id="message_key_fixed">
        <source>This is one of the keyboard's media keys; it keeps its function.</source>
        <translation>这是键盘的多媒体键，其功能不能更改。</translation>
    </message>
    <message id="message_key_unplaced">
        <source>The keyboard's position of this key is not known (it was already remapped in every on-board profile), so it cannot be changed. Reset the keyboard's keys on the keyboard itself and connect it again.</source>
        <translation>无法确定此按键在键盘中的位置（首次连接时所有板载配置中均已被改键），因此不能更改。请在键盘上恢复按键默认设置后重新连接。</translation>
    </message>
    <message id="message_keymap_not_read">
        <source>The keyboard's key assignments could not be read, so none were written to it. Your change is kept in the profile; try again.</source>
        <translation>无法读取键盘的按键设置，因此未写入键盘。您的更改已保存在配置中，请重试。</translation>
    </message>
    <message id="message_not_an_image">
        <source>This file is not a picture the program can show. Choose a PNG, JPEG, BMP or SVG file.</source>
        <translation>该文件不是程序可以显示的图片。请选择 PNG、JPEG、BMP 或 SVG 文件。</translation>
    </message>
    <message id="message_profile_list_unreadable">
        <source>The profile list (ProfileList.ini in the configurator's data folder) cannot be read, so no profile is shown and nothing was changed. Check the file's permissions, then start the configurator again.</source>
        <translation>无法读取配置列表（配置程序数据文件夹中的 ProfileList.ini），因此未显示任何配置，也未做任何更改。请检查该文件的权限后重新启动配置程序。</translation>
    </message>
    <message id="message_profile_not_saved">
        <source>The profile file %s could not be written (full disk, read-only file or folder, or files of another user). The keyboard has the change, the file does not.</source>
        <translation>无法写入配置文件 %s（磁盘已满、文件或文件夹只读，或属于其他用户）。键盘已有此更改，但文件中没有。</translation>
    </message>
    <message id="message_profile_not_saved_nor_sent">
        <source>The profile file %s could not be written (full disk, read-only file or folder, or files of another user). Nothing was changed on the keyboard.</source>
        <translation>无法写入配置文件 %s（磁盘已满、文件或文件夹只读，或属于其他用户）。键盘未做任何更改。</translation>
    </message>
    <message id="message_text_16">
        <source>The macros do not fit into the keyboard: %d events too many.</source>
        <translation>宏超出键盘存储空间：多出 %d 个事件。</translation>
    </message>
    <message id="message_text_2">
        <source>This macro is still assigned to keys. Delete it anyway?</source>
        <translation>该宏仍被按键使用，确定要删除吗？</translation>
    </message>
    <message id="message_text_22">
        <source>Reset the current profile to its defaults?</source>
        <translation>确定将当前配置恢复为默认设置吗？</translation>
    </message>
    <message id="message_text_4">
        <source>Delete the selected macro?</source>
        <translation>确定删除所选的宏吗？</translation>
    </message>
    <message id="message_text_5">
        <source>This name is already in use. Please choose another one.</source>
        <translation>该名称已被使用，请换一个名称。</translation>
    </message>
    <message id="message_text_6">
        <source>At least one key must keep the left mouse button.</source>
        <translation>至少需要保留一个鼠标左键。</translation>
    </message>
    <message id="message_text_7">
        <source>Saving to the keyboard failed.</source>
        <translation>保存到键盘失败。</translation>
    </message>
    <message id="message_title_text">
        <source>Notice</source>
        <translation>提示</translation>
    </message>
    <message id="message_update_failed">
        <source>Update failed!</source>
        <translation>更新失败！</translation>
    </message>
    <message id="message_web_failed">
        <source>No web browser could be started. Open this address yourself: %s</source>
        <translation>无法启动网页浏览器。请手动打开此网址：%s</translation>
    </message>
    <message id="ms_device_name_text">
        <source>Mouse</source>
        <translation>鼠标</translation>
    </message>
    <message id="no_device_hint_text">
        <source>Plug in your ZELKO TR70. It is found automatically.</source>
        <translation>请连接 ZELKO TR70 键盘，程序会自动识别。</translation>
    </message>
    <message id="no_device_ok_text">
        <source>Hide to tray</source>
        <translation>隐藏到托盘</translation>
    </message>
    <message id="no_device_text">
        <source>No keyboard connected</source>
        <translation>未检测到键盘</translation>
    </message>
    <message id="profile_title_text">
        <source>PROFILE</source>
        <translation>配置</translation>
    </message>
    <message id="set_close_tip">
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message id="set_language_text">
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message id="set_title_text">
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message id="skin_all_files_text">
        <source>All files (*)</source>
        <translation>所有文件 (*)</translation>
    </message>
    <message id="skin_color_text">
        <source>Colours</source>
        <translation>颜色</translation>
    </message>
    <message id="skin_custom_text">
        <source>Own image…</source>
        <translation>自定义图片…</translation>
    </message>
    <message id="skin_dialog_title_text">
        <source>Choose a background image</source>
        <translation>选择背景图片</translation>
    </message>
    <message id="skin_file_filter_text">
        <source>Images (*.png *.jpg *.jpeg *.bmp *.svg)</source>
        <translation>图片 (*.png *.jpg *.jpeg *.bmp *.svg)</translation>
    </message>
    <message id="skin_image_text">
        <source>Images</source>
        <translation>图片</translation>
    </message>
    <message id="skin_image_tip_0">
        <source>Midnight</source>
        <translation>午夜</translation>
    </message>
    <message id="skin_image_tip_1">
        <source>Aurora</source>
        <translation>极光</translation>
    </message>
    <message id="skin_image_tip_2">
        <source>Circuit</source>
        <translation>电路</translation>
    </message>
    <message id="skin_image_tip_3">
        <source>Carbon</source>
        <translation>碳纤维</translation>
    </message>
    <message id="skin_reset_text">
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message id="skin_title_text">
        <source>Background</source>
        <translation>背景</translation>
    </message>
    <message id="soft_mp_device_name_text">
        <source>Mouse Pad</source>
        <translation>鼠标垫</translation>
    </message>
    <message id="system_tab_text">
        <source>System</source>
        <translation>系统</translation>
    </message>
    <message id="tray_exit_text">
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message id="tray_show_text">
        <source>Show</source>
        <translation>显示窗口</translation>
    </message>
    <message id="unknow_device_name_text">
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message id="update_confirm_text">
        <source>The ticked updates will be downloaded, checked and installed. Keep the keyboard plugged in until its update has finished.</source>
        <translation>将下载、校验并安装所选的更新。请保持键盘连接，直到更新完成。</translation>
    </message>
    <message id="update_fail_checksum">
        <source>The package does not have the announced checksum.</source>
        <translation>更新包的校验值与公布的不符。</translation>
    </message>
    <message id="update_fail_download">
        <source>The download failed. Try again.</source>
        <translation>下载失败，请重试。</translation>
    </message>
    <message id="update_fail_folder">
        <source>The package could not be stored.</source>
        <translation>无法保存更新包。</translation>
    </message>
    <message id="update_fail_incomplete">
        <source>The update server did not describe the package completely.</source>
        <translation>更新服务器未完整提供更新包信息。</translation>
    </message>
    <message id="update_fail_no_key">
        <source>This build of the program accepts no update packages.</source>
        <translation>此版本的程序不接受任何更新包。</translation>
    </message>
    <message id="update_fail_no_signature">
        <source>The package has no usable signature.</source>
        <translation>更新包没有可用的签名。</translation>
    </message>
    <message id="update_fail_signature">
        <source>The package's signature is not valid.</source>
        <translation>更新包的签名无效。</translation>
    </message>
    <message id="update_fail_size">
        <source>The package does not have the announced size.</source>
        <translation>更新包的大小与公布的不符。</translation>
    </message>
    <message id="update_fail_start">
        <source>The update could not be started.</source>
        <translation>无法启动更新。</translation>
    </message>
    <message id="update_fail_updater">
        <source>The firmware updater reported a failure.</source>
        <translation>固件更新程序报告失败。</translation>
    </message>
    <message id="update_fail_wrong_package">
        <source>The package is signed for another device or version.</source>
        <translation>更新包的签名属于其他设备或版本。</translation>
    </message>
    <message id="update_head_current_text">
        <source>Current version</source>
        <translation>当前版本</translation>
    </message>
    <message id="update_head_name_text">
        <source>Item</source>
        <translation>项目</translation>
    </message>
    <message id="update_head_new_text">
        <source>New version</source>
        <translation>新版本</translation>
    </message>
    <message id="update_head_status_text">
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message id="update_later_text">
        <source>Later</source>
        <translation>稍后</translation>
    </message>
    <message id="update_now_text">
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message id="update_target_keyboard">
        <source>TR70 keyboard firmware</source>
        <translation>TR70 键盘固件</translation>
    </message>
    <message id="update_target_program">
        <source>TR70 configurator</source>
        <translation>TR70 驱动程序</translation>
    </message>
    <message id="update_tip_text">
        <source>Keep the keyboard plugged in while its firmware is being updated.</source>
        <translation>更新固件时请保持键盘连接。</translation>
    </message>
    <message id="web_search">
        <source>Web Search</source>
        <translation>网页搜索</translation>
    </message>
    <message id="wed_stop">
        <source>Browser Stop</source>
        <translation>浏览器停止</translation>
    </message>
</context>
</TS>
