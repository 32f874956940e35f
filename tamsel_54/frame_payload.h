// The page's reading of a frame: a second visitor of the frame's commands,
// beside the painter. In the browser the host page sets every text over the
// canvas and shows the top bar, the toast and the modals itself; this unit
// says, one handler per command kind, what the page takes of each command
// and what the canvas still paints, and assembles the state payload from
// that reading. No SDL and no game here: a test builds a frame by hand.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frame_commands.h"
#include "web_dom_overlay.h"

// A text in its box as the page sets it, its colour in CSS form.
ContentBlock content_block(const Rect& rect, const std::string& text, const TextStyle& style);

// Where the page's texts go, one call per text in painting order.
using PageTextSink =
    std::function<void(const Rect& rect, const std::string& text, const TextStyle& style)>;

// Splits `frame` between the page and the canvas: each text (a button's
// label, a text) goes to `page_text`, and `canvas` receives the rest in
// order: the shapes, each button's frame and bell without its label, and the
// renderer's screens, whose operations decide what becomes of them (the
// overlay's record them for the page).
void split_frame_for_page(const FrameCommands& frame, const PageTextSink& page_text,
                          FrameCommands& canvas);

// What the page takes of one of the renderer's screens: the top bar becomes
// the record's HUD, the toast its text, the level-complete, game-complete and
// guide screens their modal. A later screen replaces an earlier one's; the
// other kinds leave the record as it is.
void capture_for_page(const DrawCommand& command, OverlayCapture& capture);

// The state payload of a frame shown in `state`, from what was captured of
// it; the content blocks are asked for only in the active states (the
// playing ones), and a failure to give them leaves the list empty. The state
// is the game's, not read from the frame: a frame that could not be painted
// (no surface yet) captures nothing, and the page still shows the state's
// menu, bar or modal.
StatePayload state_payload(std::string_view state, const OverlayCapture& capture,
                           const std::function<std::vector<ContentBlock>()>& blocks);
