# The browser build (emcmake, from tools/web/build.sh): the same engine and game sources, the
# SDL, headless and web back-ends, and the libraries built by tools/web/build_libs.sh. Output:
# index.html, quillmoor.js, quillmoor.wasm and quillmoor.data (the content) in one folder.
set(QM_WEB_LIBS "" CACHE PATH "Prefix of the WebAssembly libraries (build/web-libs/prefix)")
set(QM_WEB_CONTENT "" CACHE PATH "Prepared content to package (a desktop build's content folder)")
if(NOT QM_WEB_LIBS OR NOT QM_WEB_CONTENT)
  message(FATAL_ERROR "give -DQM_WEB_LIBS=... and -DQM_WEB_CONTENT=... (tools/web/build.sh does)")
endif()

# No threads: any static host serves the build, without cross-origin isolation. WebAssembly's
# own exceptions: with emscripten's older kind every call that may throw goes out to a
# JavaScript wrapper and back, which costs scene changes milliseconds.
set(QM_WEB_FLAGS -fwasm-exceptions)
add_compile_options(-Wall -Wextra -Wno-unused-parameter ${QM_WEB_FLAGS})
include_directories(${CMAKE_SOURCE_DIR} ${QM_WEB_LIBS}/include ${QM_WEB_LIBS}/include/SDL2)

file(GLOB_RECURSE QM_WEB_SOURCES CONFIGURE_DEPENDS
  engine/core/*.cpp engine/actions/*.cpp engine/input/*.cpp engine/render/*.cpp
  engine/timeline/*.cpp engine/particles/*.cpp engine/audio/*.cpp engine/bridge/*.cpp
  engine/automation/*.cpp engine/net/*.cpp
  engine/platform/sdl/*.cpp engine/platform/headless/*.cpp engine/platform/web/*.cpp
  app/*.cpp framework/*.cpp screens/*.cpp levels/*.cpp promo/*.cpp)
# The desktop's Java side answers the bridge the same way in the browser; what it hands to
# the desktop (the photo folder, the browser command) the web back-end provides.
list(APPEND QM_WEB_SOURCES engine/platform/options.cpp engine/platform/desktop/java_side.cpp)

# The Android side's headers name JNI types; the JDK's header is enough, nothing links it.
find_path(QM_JNI_INCLUDE jni.h PATHS /usr/lib/jvm/default-java/include
          /usr/lib/jvm/java-17-openjdk-amd64/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)

add_executable(quillmoor main_web.cpp ${QM_WEB_SOURCES})
target_include_directories(quillmoor PRIVATE ${QM_JNI_INCLUDE} ${QM_JNI_INCLUDE}/linux)
target_compile_definitions(quillmoor PRIVATE QM_DEFAULT_CONTENT="/content")
set_target_properties(quillmoor PROPERTIES SUFFIX ".js"
  LINK_DEPENDS ${CMAKE_SOURCE_DIR}/engine/platform/web/page.js)
target_link_libraries(quillmoor PRIVATE
  ${QM_WEB_LIBS}/lib/libSDL2_mixer.a ${QM_WEB_LIBS}/lib/libSDL2_image.a
  ${QM_WEB_LIBS}/lib/libSDL2.a ${QM_WEB_LIBS}/lib/libpng16.a ${QM_WEB_LIBS}/lib/libz.a
  ${QM_WEB_LIBS}/lib/libjansson.a ${QM_WEB_LIBS}/lib/libpugixml.a)
# Fetch without its IndexedDB cache: the promotion asks the network each time, as on the
# desktop, and the page opens no database of emscripten's own at start.
target_link_options(quillmoor PRIVATE ${QM_WEB_FLAGS}
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB -sENVIRONMENT=web -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0
  -sMODULARIZE=0 -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js -lhtml5
  -sEXPORTED_RUNTIME_METHODS=[FS,ccall]
  -sEXPORTED_FUNCTIONS=[_main,_malloc,_free]
  --preload-file ${QM_WEB_CONTENT}@/content
  # the promotion server's folder is no part of the game
  --exclude-file ${QM_WEB_CONTENT}/promotion
  --js-library ${CMAKE_SOURCE_DIR}/engine/platform/web/page.js)
