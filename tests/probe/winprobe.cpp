// Test helper run under Wine beside Orbalise.exe: reads the state of the visible
// windows through the Win32 API and writes it as JSON to a file (not to standard
// output, which Wine's helper processes keep open).
//
//   winprobe OUT windows            every visible top-level window with its children,
//                                   and the monitor that holds it (MonitorFromWindow)
//   winprobe OUT monitors           the monitors in EnumDisplayMonitors' order:
//                                   {"rect":[left,top,right,bottom],"primary":…}
//   winprobe OUT treeselection HWND the text of the selected item of a tree view
//   winprobe OUT started PID        when that process started: its creation time in
//                                   100-nanosecond steps since 1601, as a number
//   winprobe OUT endsession HWND    ends the session for the window's process as Windows
//                                   does: WM_QUERYENDSESSION, then, if it agrees,
//                                   WM_ENDSESSION, and the process is ended once the
//                                   window has returned: {"agreed":…}
//   winprobe OUT textmatch HWND FACE HEIGHT
//                                   compares a static control on screen with its text
//                                   drawn here in that font:
//                                   {"inked":…,"differing":…,"extent":[cx,cy]}
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::string Json(const std::wstring& text) {
    std::string out = "\"";
    for (char c : Utf8(text)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string Json(const RECT& r) {
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + "]";
}

MONITORINFO MonitorInfo(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    return info;
}

std::string Handle(HWND window) { return std::to_string(reinterpret_cast<UINT_PTR>(window)); }

std::wstring TextOf(HWND window) {
    wchar_t buffer[1024] = {};
    SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000, nullptr);
    return buffer;
}

std::wstring ClassOf(HWND window) {
    wchar_t buffer[256] = {};
    GetClassNameW(window, buffer, 256);
    return buffer;
}

std::string FontOf(HWND window) {
    DWORD_PTR font = 0;
    SendMessageTimeoutW(window, WM_GETFONT, 0, 0, SMTO_ABORTIFHUNG, 2000, &font);
    LOGFONTW logFont{};
    if (!font || !GetObjectW(reinterpret_cast<HFONT>(font), sizeof logFont, &logFont)) return "null";
    return "{\"face\":" + Json(logFont.lfFaceName) + ",\"height\":" + std::to_string(logFont.lfHeight) + "}";
}

std::string Common(HWND window) {
    RECT bounds;
    GetWindowRect(window, &bounds);
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    return "\"hwnd\":" + Handle(window) + ",\"class\":" + Json(ClassOf(window)) + ",\"text\":" + Json(TextOf(window)) +
           ",\"rect\":" + Json(bounds) + ",\"style\":" + std::to_string(static_cast<unsigned long>(style)) +
           ",\"exstyle\":" + std::to_string(static_cast<unsigned long>(exStyle)) +
           ",\"enabled\":" + (IsWindowEnabled(window) ? "true" : "false") +
           ",\"visible\":" + (IsWindowVisible(window) ? "true" : "false");
}

BOOL CALLBACK CollectChild(HWND window, LPARAM param) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    return TRUE;
}

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM param) {
    if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    return TRUE;
}

std::string Child(HWND window) {
    std::string out = "{" + Common(window) + ",\"font\":" + FontOf(window);
    if (ClassOf(window) == L"Button")
        out += ",\"checked\":" + std::to_string(SendMessageW(window, BM_GETCHECK, 0, 0));
    return out + "}";
}

std::string TabOrder(HWND top) {
    std::string out = "[";
    HWND first = GetNextDlgTabItem(top, nullptr, FALSE);
    for (HWND item = first; item;) {
        if (out.size() > 1) out += ",";
        out += Handle(item);
        item = GetNextDlgTabItem(top, item, FALSE);
        if (item == first) break;
    }
    return out + "]";
}

std::string TopLevel(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    OffsetRect(&client, origin.x, origin.y);
    BYTE alpha = 255;
    DWORD flags = 0;
    COLORREF key = 0;
    const bool layered = GetLayeredWindowAttributes(window, &key, &alpha, &flags);
    const RECT monitor = MonitorInfo(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)).rcMonitor;
    std::string out = "{" + Common(window) + ",\"pid\":" + std::to_string(pid) + ",\"client\":" + Json(client) +
                      ",\"owner\":" + Handle(GetWindow(window, GW_OWNER)) + ",\"monitor\":" + Json(monitor) +
                      ",\"foreground\":" + (GetForegroundWindow() == window ? "true" : "false") +
                      ",\"alpha\":" + (layered && (flags & LWA_ALPHA) ? std::to_string(alpha) : "null") +
                      ",\"tab_order\":" + TabOrder(window) + ",\"children\":[";
    std::vector<HWND> children;
    EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&children));
    for (size_t i = 0; i < children.size(); ++i) out += (i ? "," : "") + Child(children[i]);
    return out + "]}";
}

std::string Windows() {
    std::vector<HWND> windows;
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&windows));
    std::string out = "[";
    for (size_t i = 0; i < windows.size(); ++i) out += (i ? "," : "") + TopLevel(windows[i]);
    return out + "]";
}

BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, RECT*, LPARAM param) {
    reinterpret_cast<std::vector<HMONITOR>*>(param)->push_back(monitor);
    return TRUE;
}

std::string Monitors() {
    std::vector<HMONITOR> monitors;
    EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&monitors));
    std::string out = "[";
    for (size_t i = 0; i < monitors.size(); ++i) {
        const MONITORINFO info = MonitorInfo(monitors[i]);
        out += std::string(i ? "," : "") + "{\"rect\":" + Json(info.rcMonitor) +
               ",\"primary\":" + (info.dwFlags & MONITORINFOF_PRIMARY ? "true" : "false") + "}";
    }
    return out + "]";
}

// Reads the selected item's text of a tree view in another process.
std::string TreeSelection(HWND tree) {
    const auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!item) return "null";
    DWORD pid = 0;
    GetWindowThreadProcessId(tree, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return "null";
    constexpr SIZE_T textChars = 512;
    auto* remote = static_cast<BYTE*>(VirtualAllocEx(process, nullptr, sizeof(TVITEMW) + textChars * sizeof(wchar_t),
                                                     MEM_COMMIT, PAGE_READWRITE));
    std::string result = "null";
    if (remote) {
        TVITEMW request{};
        request.mask = TVIF_TEXT;
        request.hItem = item;
        request.pszText = reinterpret_cast<wchar_t*>(remote + sizeof(TVITEMW));
        request.cchTextMax = textChars;
        wchar_t text[textChars] = {};
        if (WriteProcessMemory(process, remote, &request, sizeof request, nullptr) &&
            SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote)) &&
            ReadProcessMemory(process, remote + sizeof(TVITEMW), text, sizeof text - sizeof(wchar_t), nullptr))
            result = Json(text);
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return result;
}

// Draws the static's text as the system draws an SS_LEFT label, in the given font, and
// counts the pixels that differ from what the screen shows.
std::string TextMatch(HWND label, const wchar_t* face, int height) {
    RECT bounds;
    GetWindowRect(label, &bounds);
    const int width = bounds.right - bounds.left, tall = bounds.bottom - bounds.top;
    HDC screen = GetDC(nullptr);
    HDC shown = CreateCompatibleDC(screen), drawn = CreateCompatibleDC(screen);
    HBITMAP shownBits = CreateCompatibleBitmap(screen, width, tall), drawnBits = CreateCompatibleBitmap(screen, width, tall);
    HGDIOBJ oldShown = SelectObject(shown, shownBits), oldDrawn = SelectObject(drawn, drawnBits);
    BitBlt(shown, 0, 0, width, tall, screen, bounds.left, bounds.top, SRCCOPY);
    const COLORREF background = GetPixel(shown, width - 1, tall - 1);
    HBRUSH fill = CreateSolidBrush(background);
    RECT area{0, 0, width, tall};
    FillRect(drawn, &area, fill);
    HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
    HGDIOBJ oldFont = SelectObject(drawn, font);
    SetBkMode(drawn, TRANSPARENT);
    SetTextColor(drawn, GetSysColor(COLOR_WINDOWTEXT));
    const std::wstring text = TextOf(label);
    DrawTextW(drawn, text.c_str(), -1, &area, DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SIZE extent{};
    GetTextExtentPoint32W(drawn, text.c_str(), static_cast<int>(text.size()), &extent);
    long inked = 0, differing = 0;
    for (int y = 0; y < tall; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF expected = GetPixel(drawn, x, y);
            if (expected != background) ++inked;
            if (expected != GetPixel(shown, x, y)) ++differing;
        }
    SelectObject(drawn, oldFont);
    DeleteObject(font);
    DeleteObject(fill);
    SelectObject(shown, oldShown);
    SelectObject(drawn, oldDrawn);
    DeleteObject(shownBits);
    DeleteObject(drawnBits);
    DeleteDC(shown);
    DeleteDC(drawn);
    ReleaseDC(nullptr, screen);
    return "{\"inked\":" + std::to_string(inked) + ",\"differing\":" + std::to_string(differing) +
           ",\"extent\":[" + std::to_string(extent.cx) + "," + std::to_string(extent.cy) + "]}";
}

std::string Started(DWORD pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return "null";
    FILETIME created{}, exited{}, kernel{}, user{};
    const bool read = GetProcessTimes(process, &created, &exited, &kernel, &user);
    CloseHandle(process);
    if (!read) return "null";
    return std::to_string(static_cast<unsigned long long>(created.dwHighDateTime) << 32 | created.dwLowDateTime);
}

std::string EndSession(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, pid);
    if (!process) return "null";
    const bool agreed = SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF) != 0;
    if (agreed) {
        SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        TerminateProcess(process, 0);
    }
    CloseHandle(process);
    return std::string("{\"agreed\":") + (agreed ? "true" : "false") + "}";
}

HWND HandleArg(const wchar_t* text) { return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::wcstoull(text, nullptr, 10))); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    std::string json;
    const std::wstring command = argv[2];
    if (command == L"windows")
        json = Windows();
    else if (command == L"monitors")
        json = Monitors();
    else if (command == L"treeselection" && argc > 3)
        json = TreeSelection(HandleArg(argv[3]));
    else if (command == L"endsession" && argc > 3)
        json = EndSession(HandleArg(argv[3]));
    else if (command == L"started" && argc > 3)
        json = Started(static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)));
    else if (command == L"textmatch" && argc > 5)
        json = TextMatch(HandleArg(argv[3]), argv[4], std::wcstol(argv[5], nullptr, 10));
    else
        return 2;
    // Codes of its own, which the tests tell apart from Wine's failing to start it.
    FILE* out = _wfopen(argv[1], L"wb");
    if (!out) return 3;
    const bool written = std::fwrite(json.data(), 1, json.size(), out) == json.size();
    return std::fclose(out) == 0 && written ? 0 : 3;
}
