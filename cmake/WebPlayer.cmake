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
