# The program's libraries, one per folder (the repository's top and
# tamsel_54/ hold several, one per module they hold), lowest first. Each may
# use only the libraries it names after DEPENDS and, through them, theirs:
# its folder is on their include path and no other. tools/test/check_layers.py
# reads this file and fails on an #include against these directions, on a
# circle, and on a source file that no library holds.
#
#   tamsel_layer(NAME DIR folder DEPENDS libraries... SOURCES files...
#                [HEADERS files...] [WEB_SOURCES files...]
#                [DESKTOP_SOURCES files...] [WINDOWS_SOURCES files...])
#
# A library whose folder is its own holds every file in it; one that shares
# its folder holds the SOURCES and HEADERS it names. WEB_SOURCES are built for
# the browser only, DESKTOP_SOURCES for every other build, WINDOWS_SOURCES
# for Windows only. Each library is tamsel_NAME; tamsel_core is all of them.

function(tamsel_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 L "" "DIR"
                        "DEPENDS;SOURCES;HEADERS;WEB_SOURCES;DESKTOP_SOURCES;WINDOWS_SOURCES")
  set(sources ${L_SOURCES})
  if(EMSCRIPTEN)
    list(APPEND sources ${L_WEB_SOURCES})
  else()
    list(APPEND sources ${L_DESKTOP_SOURCES})
  endif()
  if(WIN32)
    list(APPEND sources ${L_WINDOWS_SOURCES})
  endif()
  list(TRANSFORM sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/${L_DIR}/)
  if(sources)
    add_library(tamsel_${name} STATIC ${sources})
    target_include_directories(tamsel_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/${L_DIR})
    target_compile_options(tamsel_${name} PRIVATE ${TAMSEL_WARNINGS})
    list(TRANSFORM L_DEPENDS PREPEND tamsel_)
    target_link_libraries(tamsel_${name} PUBLIC ${L_DEPENDS})
  else()
    add_library(tamsel_${name} INTERFACE)
    target_include_directories(tamsel_${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/${L_DIR})
    list(TRANSFORM L_DEPENDS PREPEND tamsel_)
    target_link_libraries(tamsel_${name} INTERFACE ${L_DEPENDS})
  endif()
  set_property(GLOBAL APPEND PROPERTY TAMSEL_LAYERS tamsel_${name})
endfunction()

# ---- The family's modules, at the top of the repository ----

# The logger and its files, UTF-8 and geometry: no SDL.
tamsel_layer(family DIR .
  SOURCES shared_session_logger.cpp csv_log_file.cpp log_folder.cpp log_file_append.cpp
          log_file_read.cpp utf8.cpp rect_focus.cpp
  HEADERS shared_session_logger.h csv_log_file.h log_folder.h log_file_append.h log_file_read.h
          log_file_faults.h log_sink.h utf8.h rect_focus.h geometry.h)
# The drawing primitives and the focus ring, on SDL.
tamsel_layer(family_draw DIR . DEPENDS family
  SOURCES render_cache.cpp senior_helpers.cpp senior_helpers_text.cpp keyboard_nav.cpp
  HEADERS render_cache.h senior_helpers.h keyboard_nav.h)
# A logger told no folder writes beside the family's modules in the build tree.
target_compile_definitions(tamsel_family PRIVATE
  TAMSEL_DEFAULT_LOG_DIR="${CMAKE_CURRENT_SOURCE_DIR}/session_logs")
target_link_libraries(tamsel_family_draw PUBLIC SDL2_ttf::SDL2_ttf SDL2::SDL2)

# ---- The game's content: its configuration, levels and texts ----

tamsel_layer(content DIR tamsel_54 DEPENDS family
  SOURCES constants.cpp levels.cpp language.cpp
  HEADERS constants.h levels.h language.h)
# The desktop's screen size is read from SDL's display mode.
target_link_libraries(tamsel_content PRIVATE SDL2::SDL2)
# The training programme's question bank: plain data.
tamsel_layer(bank DIR tamsel_54/bank DEPENDS content SOURCES question_bank.cpp)

# ---- What this project added, by job ----

# Each canvas shape's layout, the one writer of the screen and font sizes.
tamsel_layer(layout DIR tamsel_54/layout DEPENDS content
  SOURCES screen_layout.cpp window_fit.cpp)
# The per-answer log, the session's records and their rescue, reading the
# logs back, safe whole-file writes.
tamsel_layer(records DIR tamsel_54/records DEPENDS family content
  SOURCES trial_log.cpp session_records.cpp session_rescue.cpp log_rows.cpp records_progress.cpp
          page_log_sink.cpp rehearsal_log.cpp
  DESKTOP_SOURCES report_file.cpp)
# The player's settings: the paces and their file.
tamsel_layer(settings DIR tamsel_54/settings DEPENDS records
  SOURCES reading_pace.cpp player_settings.cpp training_plan.cpp own_errands.cpp)
# The training programme: the plan's days and its calendar file, the level
# rule, the bank's draw and what they need of the records.
tamsel_layer(programme DIR tamsel_54/programme DEPENDS family content bank records settings
  SOURCES plan_schedule.cpp plan_calendar.cpp level_rule.cpp programme_history.cpp
          programme_offer.cpp bank_draw.cpp intentions.cpp
  DESKTOP_SOURCES progress_from_logs.cpp)
# The game flow and the screens it owns; no SDL reaches it.
tamsel_layer(flow DIR tamsel_54/flow DEPENDS family content layout records settings programme
  SOURCES game_flow.cpp settings_screen.cpp plan_page.cpp errands_page.cpp screen_buttons.cpp
          frame_shapes.cpp
          answer_feedback.cpp rehearsal_screen.cpp)
# Signs drawn from shapes.
tamsel_layer(draw DIR tamsel_54/draw DEPENDS family_draw flow
  SOURCES signs.cpp)
# The built-in face's file and the Windows font folders.
tamsel_layer(fonts DIR tamsel_54/fonts DEPENDS family
  SOURCES windows_fonts.cpp
  WEB_SOURCES web_builtin_font.c
  DESKTOP_SOURCES builtin_font_compiled_in.cpp)
# The browser's side: the page's facts, JSON text, the frame's pacing and
# its presentation on the canvas.
tamsel_layer(web DIR tamsel_54/web DEPENDS family content layout records settings programme flow
  SOURCES page_facts.cpp page_plan.cpp json_text.cpp spreadsheet_words.cpp frame_pacer.c
          plan_report.cpp
  WEB_SOURCES web_canvas_present.cpp web_frame_yield.c)
# The desktop window and its scaling.
tamsel_layer(desktop DIR tamsel_54/desktop DEPENDS family content layout web
  SOURCES desktop_window.cpp frame_scaler.cpp window_system.cpp)
target_link_libraries(tamsel_desktop PUBLIC SDL2::SDL2)

# ---- The platform, the screen renderer and the engine, in tamsel_54/ ----

tamsel_layer(platform DIR tamsel_54 DEPENDS family family_draw content fonts
  SOURCES platform_utils.cpp platform_utils_fonts.cpp platform_utils_pointer.cpp
  HEADERS platform_utils.h platform_names.h platform_process.h platform_paths.h platform_fonts.h
          platform_pointer.h
  WEB_SOURCES platform_utils_web.cpp
  WINDOWS_SOURCES platform_utils_windows.cpp)
target_compile_definitions(tamsel_platform PRIVATE
  TAMSEL_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tamsel_54"
  TAMSEL_DEFAULT_LOG_DIR="${CMAKE_CURRENT_SOURCE_DIR}/session_logs")
# SDL's events turned into intents.
tamsel_layer(input DIR tamsel_54/input DEPENDS content layout flow platform
  SOURCES event_translation.cpp)
tamsel_layer(ui DIR tamsel_54 DEPENDS family_draw content layout flow draw platform
  SOURCES ui.cpp
  HEADERS ui.h)
# The progress report command (the desktop's; the page has its own).
tamsel_layer(report DIR tamsel_54/report
  DEPENDS family content records settings programme web platform
  DESKTOP_SOURCES progress_report.cpp stage_figures.cpp)
tamsel_layer(engine DIR tamsel_54
  DEPENDS family family_draw content layout records settings programme flow draw fonts web
          desktop
          platform input ui
  SOURCES choice_engine.cpp choice_engine_draw.cpp choice_engine_frame.cpp
          choice_engine_orientation.cpp web_dom_overlay.cpp web_payload_json.cpp frame_payload.cpp
  HEADERS choice_engine.h game.h web_dom_overlay.h frame_payload.h
  WEB_SOURCES web_dom_overlay_page.cpp)
# The entries' bodies: the desktop's run, the browser's run and their shared
# start and end; the desktop's calendar command.
tamsel_layer(app DIR tamsel_54/app DEPENDS engine report
  SOURCES app.cpp
  WEB_SOURCES app_web.cpp
  DESKTOP_SOURCES plan_calendar_command.cpp)

add_library(tamsel_core INTERFACE)
get_property(tamsel_layers GLOBAL PROPERTY TAMSEL_LAYERS)
target_link_libraries(tamsel_core INTERFACE ${tamsel_layers})
