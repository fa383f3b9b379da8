# The logic layer: rules, texts and parsers that need Qt Core at most, and
# the helpers that reach the operating system only through the platform
# services' interfaces handed to them. Its sources are listed here once; the
# main build, the fuzz tree and the profile library generator all build this
# list.
set(KIRU_LOGIC_SOURCES
  app/decimal_text.cpp
  app/given_files.cpp
  app/process_helpers.cpp
  app/time_text.cpp
  app/tool_command.cpp
  app/tool_channels.cpp
  app/working_folders.cpp
  convert/batch_notice.cpp
  convert/convert_output.cpp
  convert/encoder_command.cpp
  convert/frame_fit.cpp
  convert/time_left.cpp
  edits/trim_rules.cpp
  jobs/dropped_items.cpp
  jobs/job_list_file.cpp
  jobs/probe_output.cpp
  jobs/probe_run.cpp
  jobs/source_types.cpp
  jobs/start_record.cpp
  output/destination_history.cpp
  output/output_name.cpp
  output/output_paths.cpp
  platform/command_line.cpp
  platform/file_replace.cpp
  platform/file_system.cpp
  preview/player_start.cpp
  preview/preview_text.cpp
  profiles/eight_bit_text.cpp
  profiles/private_profile.cpp
  profiles/profile_jobs.cpp
  profiles/profile_library.cpp
  profiles/selector_choices.cpp
  profiles/selector_record.cpp)
list(TRANSFORM KIRU_LOGIC_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)

# Headers the build writes from the CMake list (the version), included as
# "app/version.h" like the sources beside them.
set(KIRU_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/app/version.h.in ${KIRU_GENERATED_DIR}/app/version.h @ONLY)

# Headers of Qt Widgets, Qt GUI, Qt D-Bus and X11 that stop the build with a
# message: first on the include path of logic files, so a widget or X11
# include in one fails even though Qt's own folders are on the path too.
set(KIRU_LOGIC_GUARD ${CMAKE_CURRENT_LIST_DIR}/../cmake/logic_guard)
cmake_path(NORMAL_PATH KIRU_LOGIC_GUARD)

# The logic library NAME from the list above, with the guard in front.
function(kiru_logic_library name)
  add_library(${name} STATIC ${KIRU_LOGIC_SOURCES})
  target_include_directories(${name} BEFORE PRIVATE ${KIRU_LOGIC_GUARD})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${KIRU_GENERATED_DIR})
  target_link_libraries(${name} PUBLIC Qt6::Core)
endfunction()
