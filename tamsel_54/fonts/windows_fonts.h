// Reading the Windows font registry key (HKLM and HKCU
// "SOFTWARE\Microsoft\Windows NT\CurrentVersion\Fonts"). Its values are
// named after the families a file holds, "Malgun Gothic & Malgun Gothic
// Semilight (TrueType)", and hold a bare file name in the Fonts folder or a
// full path. These helpers are plain text work, so they build and are tested
// everywhere; only the registry walk itself is Windows code.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The one family-name normaliser: lower case (ASCII letters), white space
// removed: "Malgun Gothic" -> "malgungothic". Other bytes (Korean names) stay.
std::string normalise_font_family(std::string_view family);

// The normalised families a registry value name lists, in order: the
// trailing "(TrueType)" or "(OpenType)" is dropped and the '&'-separated
// names are taken one by one.
std::vector<std::string> registry_font_families(std::string_view value_name);

struct RegistryFontFace {
    std::string path;
    int face_index = 0;
};

// The file and face for `normalised_family` if the value names it; absent
// otherwise. Bare file names are joined to `fonts_dir`; full paths are used
// as they are. In a collection (.ttc, .otc) the n-th name is face n.
std::optional<RegistryFontFace> match_registry_font(std::string_view value_name,
                                                    std::string_view data,
                                                    std::string_view normalised_family,
                                                    std::string_view fonts_dir);
