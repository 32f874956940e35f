// The browser build's link to its host page: the capture record that the
// renderer fills each frame, the state payload, and the page's actions.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct HudCapture {
    std::vector<std::string> left_lines;
    std::string center_line;
    std::vector<std::string> right_lines;
};

struct ModalCapture {
    std::string modalKicker;
    std::string modalTitle;
    std::string modalBody;
    std::vector<std::string> modalLines;
    std::string primaryAction;
    std::string primaryLabel;
    std::string secondaryAction;
    std::string secondaryLabel;
};

// What the page is to show, recorded during one frame's draw.
struct OverlayCapture {
    std::optional<HudCapture> hud;
    std::string toast;
    std::optional<ModalCapture> modal;
};
