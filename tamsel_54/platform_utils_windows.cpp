// Windows services: the DPI declaration, the console's code page, and the
// system font lookup through the font registry. Built only for Windows.
// The game's headers come first: windows.h defines macros (ERROR among
// them) that would clash with names declared there.
#include "platform_utils.h"
#include "windows_fonts.h"
// clang-format off
#include <windows.h>
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>
// clang-format on

#include <string>
#include <vector>

namespace {

std::string utf8_from_wide(const wchar_t* text, int length) {
    if (length <= 0) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

std::string fonts_folder() {
    PWSTR path = nullptr;
    std::string folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Fonts, 0, nullptr, &path)) && path != nullptr) {
        folder = utf8_from_wide(path, static_cast<int>(wcslen(path)));
    }
    CoTaskMemFree(path);
    return folder;
}

struct RegistryValue {
    std::string name;
    std::string data;
};

// The string values of the font key under `root`; none when it is missing.
std::vector<RegistryValue> registry_font_values(HKEY root) {
    std::vector<RegistryValue> values;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0, KEY_READ,
                      &key) != ERROR_SUCCESS) {
        return values;
    }
    DWORD max_name = 0, max_data = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         &max_name, &max_data, nullptr, nullptr) == ERROR_SUCCESS) {
        std::vector<wchar_t> name(max_name + 1);
        std::vector<wchar_t> data(max_data / sizeof(wchar_t) + 1);
        for (DWORD i = 0;; ++i) {
            DWORD name_len = static_cast<DWORD>(name.size());
            DWORD data_bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
            DWORD type = 0;
            const LONG rc = RegEnumValueW(key, i, name.data(), &name_len, nullptr, &type,
                                          reinterpret_cast<BYTE*>(data.data()), &data_bytes);
            if (rc == ERROR_NO_MORE_ITEMS) break;
            if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) continue;
            // The stored string may or may not carry its terminating zero.
            int data_len = static_cast<int>(data_bytes / sizeof(wchar_t));
            while (data_len > 0 && data[static_cast<std::size_t>(data_len) - 1] == L'\0')
                --data_len;
            values.push_back({utf8_from_wide(name.data(), static_cast<int>(name_len)),
                              utf8_from_wide(data.data(), data_len)});
        }
    }
    RegCloseKey(key);
    return values;
}

}  // namespace

void declare_dpi_aware() {
    // Looked up at run time: the call is missing from very old systems, and
    // its failure must not stop the game.
    HMODULE user32 = LoadLibraryW(L"user32.dll");
    if (user32 == nullptr) return;
    using SetProcessDpiAwareFn = BOOL(WINAPI*)();
    const FARPROC proc = GetProcAddress(user32, "SetProcessDPIAware");
    if (proc != nullptr) {
        // Through void(*)(), the type that converts to any function type.
        reinterpret_cast<SetProcessDpiAwareFn>(reinterpret_cast<void (*)()>(proc))();
    }
}

void prepare_console_output() {
    // The banner is UTF-8; a console would show it in its own code page.
    // Redirected output (a file or a pipe) is left as bytes.
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (out != nullptr && out != INVALID_HANDLE_VALUE &&
        (GetConsoleMode(out, &mode) || GetFileType(out) == FILE_TYPE_CHAR)) {
        SetConsoleOutputCP(CP_UTF8);
    }
}

// The registry's font list is read when it is asked for; there is nothing
// to start early.
void prepare_system_fonts() {}

FontPtr open_system_font(std::string_view normalised_family, int size) {
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    const std::string folder = fonts_folder();
    // Machine-wide fonts first, then those installed for this user only.
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        for (const RegistryValue& value : registry_font_values(root)) {
            const auto face =
                match_registry_font(value.name, value.data, normalised_family, folder);
            if (!face) continue;
            // SDL opens files by UTF-8 name through the wide-character API.
            if (TTF_Font* font = TTF_OpenFontIndex(face->path.c_str(), size, face->face_index)) {
                return FontPtr(font);
            }
        }
    }
    return nullptr;
}

bool open_in_browser(const std::string& path) {
    const std::wstring wide = path_from_utf8(path).wstring();
    // ShellExecute gives a value above 32 on success.
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
}

std::vector<std::string> utf8_arguments(int argc, char* argv[]) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) {
        arguments.push_back(utf8_from_wide(wide[i], static_cast<int>(wcslen(wide[i]))));
    }
    LocalFree(wide);
    return arguments;
}
