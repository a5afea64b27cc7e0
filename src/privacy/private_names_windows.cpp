#include "private_names_windows.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../support/advapi_windows.h"
#include "../support/platform_text_windows.h"
#include "../support/windows_handles.h"

namespace {

std::wstring environment_text(const wchar_t* name) {
    return platform_text([name](wchar_t* text, DWORD size) { return GetEnvironmentVariableW(name, text, size); })
        .value_or(std::wstring());
}

// A userenv function that fills a buffer whose size it asks for first
// (GetProfilesDirectoryW, GetDefaultUserProfileDirectoryW, ...).
std::wstring userenv_folder(HMODULE userenv, const char* function_name) {
    using Folder = BOOL(WINAPI*)(LPWSTR, LPDWORD);
    auto folder = platform_function<Folder>(userenv, function_name);
    if (!folder) return {};
    DWORD size = 0;
    folder(nullptr, &size);
    if (size == 0) return {};
    std::wstring text(size, L'\0');
    if (!folder(text.data(), &size)) return {};
    text.resize(wcsnlen(text.c_str(), text.size()));
    return text;
}

std::wstring user_profile(HMODULE userenv) {
    using ProfileFolder = BOOL(WINAPI*)(HANDLE, LPWSTR, LPDWORD);
    auto profile_folder = platform_function<ProfileFolder>(userenv, "GetUserProfileDirectoryW");
    HANDLE token = nullptr;
    std::wstring text;
    if (profile_folder && advapi().loaded && advapi().open_process_token(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        DWORD size = 0;
        profile_folder(token, nullptr, &size);
        if (size > 0) {
            text.assign(size, L'\0');
            if (profile_folder(token, text.data(), &size))
                text.resize(wcsnlen(text.c_str(), text.size()));
            else
                text.clear();
        }
        CloseHandle(token);
    }
    return text.empty() ? environment_text(L"USERPROFILE") : text;
}

std::wstring short_path(const std::wstring& path) {
    return platform_text([&path](wchar_t* text, DWORD size) { return GetShortPathNameW(path.c_str(), text, size); })
        .value_or(std::wstring());
}

std::wstring last_name(std::wstring path) {
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    std::size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(slash + 1);
}

bool same_name(const std::wstring& x, const std::wstring& y) {
    return CompareStringOrdinal(x.c_str(), static_cast<int>(x.size()), y.c_str(), static_cast<int>(y.size()), TRUE) ==
           CSTR_EQUAL;
}

// The folders of the profiles folder that belong to a person: not the
// shared ones, nor the links that older programs expect there.
std::vector<std::wstring> profile_folder_names(const std::wstring& profiles, const std::vector<std::wstring>& shared) {
    std::vector<std::wstring> names;
    if (profiles.empty()) return names;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileExW((profiles + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchLimitToDirectories,
                                   nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        std::wstring name = found.cFileName;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == L"." || name == L"..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
        if (std::any_of(shared.begin(), shared.end(), [&](const std::wstring& s) { return same_name(s, name); }))
            continue;
        names.push_back(name);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    // Numbered in an order that does not depend on the listing's.
    std::sort(names.begin(), names.end(), [](const std::wstring& x, const std::wstring& y) {
        return CompareStringOrdinal(x.c_str(), -1, y.c_str(), -1, TRUE) == CSTR_LESS_THAN;
    });
    return names;
}

WideText wide(const std::wstring& text) { return WideText(text.begin(), text.end()); }

}  // namespace

RedactionNames gather_redaction_names() {
    RedactionNames names;
    // userenv is loaded for this run alone, advapi32 when first asked: every
    // other run goes without them.
    UniqueLibrary userenv(load_system_library(L"userenv.dll"));
    std::wstring profile = user_profile(userenv.get());
    if (!profile.empty()) {
        names.user_profiles.push_back(wide(profile));
        std::wstring alias = short_path(profile);
        if (!alias.empty() && !same_name(alias, profile)) names.user_profiles.push_back(wide(alias));
    }

    auto add = [&](MaskedKind kind, const std::wstring& name) {
        if (!name.empty()) names.names.push_back({kind, wide(name), placeholder_of(kind)});
    };
    // The user's names first: a workgroup machine's user domain is the
    // computer's name, and the first kind a name is given keeps it.
    wchar_t user[256 + 1];
    DWORD user_size = sizeof user / sizeof user[0];
    if (advapi().loaded && advapi().get_user_name(user, &user_size)) add(MaskedKind::user_name, user);
    add(MaskedKind::user_name, environment_text(L"USERNAME"));
    add(MaskedKind::user_name, last_name(profile));

    for (COMPUTER_NAME_FORMAT format :
         {ComputerNameDnsFullyQualified, ComputerNamePhysicalDnsFullyQualified, ComputerNameDnsHostname,
          ComputerNamePhysicalDnsHostname, ComputerNameNetBIOS, ComputerNamePhysicalNetBIOS})
        add(MaskedKind::computer_name, computer_name(format));
    add(MaskedKind::computer_name, environment_text(L"COMPUTERNAME"));
    for (COMPUTER_NAME_FORMAT format : {ComputerNameDnsDomain, ComputerNamePhysicalDnsDomain})
        add(MaskedKind::domain_name, computer_name(format));
    add(MaskedKind::domain_name, environment_text(L"USERDOMAIN"));
    add(MaskedKind::domain_name, environment_text(L"USERDNSDOMAIN"));

    // Other people's profile folders, each with a placeholder of its own.
    std::vector<std::wstring> shared = {L"Public", L"Default", L"Default User", L"All Users", last_name(profile)};
    shared.push_back(last_name(environment_text(L"PUBLIC")));
    shared.push_back(last_name(userenv_folder(userenv.get(), "GetDefaultUserProfileDirectoryW")));
    std::size_t number = 0;
    for (const std::wstring& name : profile_folder_names(userenv_folder(userenv.get(), "GetProfilesDirectoryW"), shared))
        names.names.push_back({MaskedKind::other_user_name, wide(name), placeholder_of(MaskedKind::other_user_name, ++number)});
    return names;
}
