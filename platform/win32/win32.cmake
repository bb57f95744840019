# The Windows host: the DOS services on Windows' files and drives, and the window backend on
# SDL2 with Windows' waits, message boxes, Pictures folder and image encoder in place of the
# POSIX ones. Included from platform/CMakeLists.txt for a Windows target (make windows).

# The monotonic clock (from the MinGW runtime) in the shared window code, and wide-text Win32.
set(ZANTOR_WIN32_DEFINES _POSIX_C_SOURCE=200809L WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)

add_library(platform_host STATIC host/dos_files.cpp host/dos_names.cpp host/crt_shared.cpp
  host/settings.cpp host/window_options.cpp win32/win_path.cpp win32/win_crt.cpp
  host/file_out_shared.cpp win32/win_file_out.cpp win32/win_settings_file.cpp win32/win_file.cpp)
target_link_libraries(platform_host PRIVATE platform_internal PUBLIC platform_api platform_common)
target_compile_options(platform_host PRIVATE ${ZANTOR_FREESTANDING_FLAGS})
target_compile_definitions(platform_host PRIVATE ${ZANTOR_WIN32_DEFINES})

if(ZANTOR_WINDOW)
  # SDL2 for Windows, built from its source by scripts/build_windows.sh and linked in whole,
  # so each program is one file that runs wherever it is copied (the installer copies one).
  find_package(SDL2 REQUIRED CONFIG)
  add_library(platform_sdl STATIC $<TARGET_OBJECTS:platform_pc>
    $<TARGET_OBJECTS:platform_scripts> $<TARGET_OBJECTS:platform_instruments>
    ${ZANTOR_WINDOW_SOURCES}
    win32/win_clock.cpp
    win32/win_message.cpp
    win32/win_png.cpp
    win32/win_start.cpp
    win32/win_user_files.cpp
    instruments/frame_crc_bits.cpp
    instruments/video_none.cpp
    sdl/sdl_x11_none.cpp
    win32/win_audio_feed.cpp)
  target_compile_definitions(platform_sdl PRIVATE ${ZANTOR_WIN32_DEFINES})
  target_link_libraries(platform_sdl PRIVATE platform_internal SDL2::SDL2-static
    windowscodecs shell32 ole32 winmm
    PUBLIC platform_api platform_host platform_common platform_audio platform_video)
  # zantor --version says the version in project().
  target_compile_definitions(platform_sdl PRIVATE ZANTOR_VERSION="${PROJECT_VERSION}")
  # A program of the desktop: no console window of its own when started from Explorer.
  target_link_options(platform_sdl INTERFACE -mwindows)
endif()
