# The browser build's libraries: the static wasm libraries scripts/web-deps builds from Debian's
# source packages, and Debian's header-only libraries seen through links (the host's /usr/include
# itself stays off the path: its C library headers are not the browser's). Each gets the target
# name the desktop build's find_package gives it, so the targets below link the same names.
set(STREETCREW_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
  "Where scripts/web-deps installed the browser's libraries")
if(NOT EXISTS "${STREETCREW_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in ${STREETCREW_WEB_DEPS}: run scripts/install-deps web")
endif()
set(web_include "${STREETCREW_WEB_DEPS}/include")
set(STREETCREW_PLATFORM web CACHE STRING "The platform whose backend folders the engine builds" FORCE)
set(web_lib "${STREETCREW_WEB_DEPS}/lib")

function(streetcrew_web_library name)
  cmake_parse_arguments(arg "" "" "LIBS;INCLUDES;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${arg_LIBS}"
    INTERFACE_COMPILE_DEFINITIONS "${arg_DEFINES}")
endfunction()

streetcrew_web_library(SDL2::SDL2 INCLUDES "${web_include}/SDL2" LIBS "${web_lib}/libSDL2.a")
streetcrew_web_library(OpenSSL::Crypto INCLUDES "${web_include}" LIBS "${web_lib}/libcrypto.a")
streetcrew_web_library(SQLite::SQLite3 INCLUDES "${web_include}" LIBS "${web_lib}/libsqlite3.a")
streetcrew_web_library(pugixml::pugixml INCLUDES "${web_include}" LIBS "${web_lib}/libpugixml.a")
streetcrew_web_library(PkgConfig::GMPXX INCLUDES "${web_include}" LIBS "${web_lib}/libgmpxx.a;${web_lib}/libgmp.a")
# The debug overlay draws through ImGui's OpenGL ES 3 back-end in the browser.
streetcrew_web_library(PkgConfig::IMGUI INCLUDES "${web_include}/imgui" LIBS "${web_lib}/libimgui.a"
  DEFINES IMGUI_IMPL_OPENGL_ES3)
# Header-only, from Debian's packages.
set(web_headers "${PROJECT_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${web_headers}")
foreach(dir nlohmann glm CLI stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/install-deps")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${web_headers}/${dir}" SYMBOLIC)
endforeach()
streetcrew_web_library(nlohmann_json::nlohmann_json INCLUDES "${web_headers}")
streetcrew_web_library(glm::glm INCLUDES "${web_headers}")
streetcrew_web_library(CLI11::CLI11 INCLUDES "${web_headers}")
# Fills in what the browser's older C++ library lacks (web/compat says why for each).
# Plain (not system) includes, so that they come before emscripten's own headers.
add_library(streetcrew_web_compat INTERFACE)
target_include_directories(streetcrew_web_compat INTERFACE "${PROJECT_SOURCE_DIR}/web/compat")
# Neither exists in the page: the GLES 3 headers replace the GL loader, fetch replaces curl.
streetcrew_web_library(PkgConfig::EPOXY)
streetcrew_web_library(CURL::libcurl)
streetcrew_web_library(Threads::Threads)
# CMake knows no whole-archive linking for emscripten; its linker (wasm-ld) has the GNU flags.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
# The routines' symmetric transfer (an await_suspend that returns the next coroutine) needs
# WebAssembly tail calls, which the browsers have had since 2023 (Chrome 112, Firefox 121, Safari 18.2).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
# A GCC-only warning option.
list(REMOVE_ITEM STREETCREW_WARNINGS -Wno-restrict)
# The coroutine shim (web/compat/coroutine) is the experimental header clang 14 warns about.
add_compile_options(-Wno-deprecated-experimental-coroutine)
