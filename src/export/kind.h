// The kinds of file the program exports, chosen by the file name's
// extension. Header only: the command line (built for the page too) reads
// it without the export library.
#pragma once

#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace exporter {

enum class Kind { gif, png, mp4, webm };

// The kind a file name's extension names (in any case); none for others.
inline std::optional<Kind> kind_of(std::string_view path) {
    constexpr std::array<std::pair<std::string_view, Kind>, 4> extensions = {
        {{".gif", Kind::gif}, {".png", Kind::png}, {".mp4", Kind::mp4}, {".webm", Kind::webm}}};
    const auto slash = path.find_last_of('/');
    const std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = base.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    std::string ext;
    for (char c : base.substr(dot)) ext += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [name, kind] : extensions)
        if (name == ext) return kind;
    return std::nullopt;
}

// ".gif, .png, .mp4 or .webm", for messages.
inline std::string kinds_text() { return ".gif, .png, .mp4 or .webm"; }
// Whether the kind is a video made by ffmpeg.
inline bool is_video(Kind k) { return k == Kind::mp4 || k == Kind::webm; }
// The scale a kind uses unless told: 2 for video (sharp after chroma
// subsampling, every pixel a 2 x 2 block), 1 for the pictures.
inline int default_scale(Kind k) { return is_video(k) ? 2 : 1; }

}  // namespace exporter
