# The browser page: streetcrew.js and streetcrew.wasm, the packed assets (streetcrew.data) and
# our own page around them, all in build/web (make web). Linking straight to .html would run
# emscripten's HTML minifier, which Debian's emscripten cannot; the page is ours anyway.
set(STREETCREW_WEB_OUT "${PROJECT_SOURCE_DIR}/build/web" CACHE PATH "Where make web puts the page")

# Exceptions are part of the engine's contract (clear errors for bad content): keep them.
target_compile_options(engine PUBLIC -fexceptions)
target_compile_options(game PUBLIC -fexceptions)

add_executable(streetcrew app/web/main.cpp)
target_compile_options(streetcrew PRIVATE ${STREETCREW_WARNINGS})
target_compile_definitions(streetcrew PRIVATE STREETCREW_VERSION="${PROJECT_VERSION}")
target_link_libraries(streetcrew PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,game>")
set_target_properties(streetcrew PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${STREETCREW_WEB_OUT}")
target_link_options(streetcrew PRIVATE
  -fexceptions
  # WebGL 2 is the GLES 3 our renderer keeps to.
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web -sEXIT_RUNTIME=0
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  # The helpers of emscripten's JavaScript library that SDL's sound calls (their names begin with
  # a $, which no shell quoting carries through CMake and ninja: hence the file).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/sdl-library-funcs.json
  -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,stringToUTF8,lengthBytesUTF8
  -lidbfs.js
  # The content, packed into streetcrew.data and unpacked into the page's memory file system.
  # (SHELL: keeps CMake from merging the repeated flag.)
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets/Resources@/assets/Resources"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets/Scenes@/assets/Scenes")
add_custom_command(TARGET streetcrew POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${PROJECT_SOURCE_DIR}/web/index.html"
    "${PROJECT_SOURCE_DIR}/web/streetcrew-page.js" "${STREETCREW_WEB_OUT}/")
