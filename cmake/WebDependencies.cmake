# Libraries of the web build: header-only ones and Bullet from the prefix that
# scripts/setup-web-deps.sh fills (SLIME_WEB_PREFIX), never from the desktop's /usr/include,
# whose C library headers are not emscripten's.
if(NOT SLIME_WEB_PREFIX OR NOT EXISTS "${SLIME_WEB_PREFIX}/lib/libBulletDynamics.a")
    message(FATAL_ERROR "SLIME_WEB_PREFIX (${SLIME_WEB_PREFIX}) holds no web libraries: run "
                        "scripts/setup-web-deps.sh and pass the prefix it prints")
endif()
foreach(header glm/glm.hpp nlohmann/json.hpp)
    if(NOT EXISTS "${SLIME_WEB_PREFIX}/include/${header}")
        message(FATAL_ERROR "${SLIME_WEB_PREFIX}/include has no ${header}: rerun "
                            "scripts/setup-web-deps.sh")
    endif()
endforeach()

# Exceptions are off by default in emscripten; the engine reports errors through them in places.
add_compile_options(-fexceptions)
# clang 14 only has the coroutine types under std::experimental (engine/core/Coroutine.h) and
# warns that it will drop them; this toolchain is fixed, so the warning tells nothing.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

add_library(Threads::Threads INTERFACE IMPORTED)
add_library(glm::glm INTERFACE IMPORTED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(glm::glm nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${SLIME_WEB_PREFIX}/include")
add_library(PkgConfig::BULLET INTERFACE IMPORTED)
set_target_properties(PkgConfig::BULLET PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${SLIME_WEB_PREFIX}/include/bullet"
    INTERFACE_LINK_LIBRARIES
    "${SLIME_WEB_PREFIX}/lib/libBulletSoftBody.a;${SLIME_WEB_PREFIX}/lib/libBulletDynamics.a;${SLIME_WEB_PREFIX}/lib/libBulletCollision.a;${SLIME_WEB_PREFIX}/lib/libLinearMath.a")
