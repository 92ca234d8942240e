# The web player so far: the headless script runner, run by node. It has no platform module
# (no window, GL or sound), so commands that need one say so and stop.
slime_sources(PLAYER_SOURCES player/*.cpp)
list(FILTER PLAYER_SOURCES EXCLUDE REGEX "^player/(platform|sanitizers)/")
list(REMOVE_ITEM PLAYER_SOURCES player/main.cpp)
slime_library(slime_player ${PLAYER_SOURCES})
target_link_libraries(slime_player PUBLIC game kits engine)
target_compile_definitions(slime_player PUBLIC
    SLIME_DEFAULT_ASSETS="${PROJECT_SOURCE_DIR}/assets")

add_executable(slime player/main.cpp player/platform/PlatformLoader.cpp)
slime_warnings(slime)
set_target_properties(slime PROPERTIES SUFFIX ".js")
target_link_libraries(slime PRIVATE slime_player game kits engine)
# Under node the runner reads and writes the real file system, as the desktop one does.
target_link_options(slime PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
    -sENVIRONMENT=node -sTOTAL_STACK=8388608)

# --- the page: the game in a browser ------------------------------------------------------------
# The SDL platform layer (window, input, sound, text, the renderer on WebGL 2) with the page's own
# entry point, built into build/web/play beside an index.html of ours: this emcc crashes writing
# a page itself. Shots, the platform module and the desktop's link opener stay on the desktop.
set(WEB_PREFIX_LIB "${SLIME_WEB_PREFIX}/lib")
add_library(slime_web_deps INTERFACE IMPORTED)
set_target_properties(slime_web_deps PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES
    "${SLIME_WEB_PREFIX}/include;${SLIME_WEB_PREFIX}/include/SDL2;${SLIME_WEB_PREFIX}/include/freetype2"
    INTERFACE_LINK_LIBRARIES
    "${WEB_PREFIX_LIB}/libSDL2_ttf.a;${WEB_PREFIX_LIB}/libharfbuzz.a;${WEB_PREFIX_LIB}/libfreetype.a;${WEB_PREFIX_LIB}/libSDL2.a;${WEB_PREFIX_LIB}/libmeshoptimizer.a")
foreach(lib meshoptimizer harfbuzz)
    if(NOT EXISTS "${WEB_PREFIX_LIB}/lib${lib}.a")
        message(FATAL_ERROR "${SLIME_WEB_PREFIX} has no ${lib}: rerun scripts/setup-web-deps.sh")
    endif()
endforeach()

slime_sources(WEB_PLATFORM_SOURCES player/platform/*.cpp)
list(FILTER WEB_PLATFORM_SOURCES EXCLUDE REGEX
    "^player/platform/(PlatformLoader|PlatformModule|DesktopUrlOpener|sdl/(AutoplayWindow|Shots|PngFile|Player))\\.cpp$")

set(WEB_PAGE_DIR "${CMAKE_BINARY_DIR}/play")
set(WEB_FONTS /usr/share/fonts/truetype/dejavu)
add_executable(slime_web ${WEB_PLATFORM_SOURCES})
slime_warnings(slime_web)
set_target_properties(slime_web PROPERTIES
    OUTPUT_NAME slime-play SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${WEB_PAGE_DIR}")
target_link_libraries(slime_web PRIVATE slime_player game kits engine slime_web_deps)
target_link_options(slime_web PRIVATE
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=8388608
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
    -lidbfs.js
    "SHELL:--js-library ${PROJECT_SOURCE_DIR}/player/platform/web/sdl-needs.js"
    # The scenes, prefabs and resources, and the two fonts the text is set in; input scripts
    # are for the runner only.
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
    "SHELL:--exclude-file ${PROJECT_SOURCE_DIR}/assets/scripts"
    "SHELL:--preload-file ${WEB_FONTS}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
    "SHELL:--preload-file ${WEB_FONTS}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf")
# A change to an asset repacks the data.
file(GLOB_RECURSE WEB_ASSETS CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets/*")
set_property(TARGET slime_web APPEND PROPERTY LINK_DEPENDS ${WEB_ASSETS}
    "${PROJECT_SOURCE_DIR}/player/platform/web/sdl-needs.js")
# Copied at configure time; an edit of it re-runs the configure.
configure_file("${PROJECT_SOURCE_DIR}/player/platform/web/index.html" "${WEB_PAGE_DIR}/index.html"
    COPYONLY)
