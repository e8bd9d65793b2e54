# The layering rules, checked on the built programs and the sources:
# - an engine test program carries no code of the game (no symbol of the
#   game's classes or of its wire messages);
# - the game's lower layer (Classes/framework) never includes its upper one
#   (Classes/main); what it needs from above comes through hooks that start-up
#   installs. The generated wire messages (Classes/main/protocol/Morvane.pb.h)
#   are not part of that upper layer: they are their own library
#   (game_protocol), below both;
# - the client loads neither GTK nor the web engine: the web pages' own
#   program (marmot-webview) does, when a page opens;
# - the stand-in servers (standin/) sit beside the product, above the game's
#   wire messages and tables: no product code (Classes/, marmot/,
#   extensions/, MarmotAudio/, publisher-account/, linux/) includes them, and
#   they include nothing of the tests (tests/: fixtures, harnesses, waits).
# cmake -DNM=<nm> -DPROGRAMS=<a;b;...> -P CheckLayering.cmake       (programs)
# cmake -DSOURCE_DIR=<src> -P CheckLayering.cmake                    (includes)
# cmake -DCLIENT=<marmot-client> -P CheckLayering.cmake              (libraries)
# cmake -DSTANDIN_SOURCE_DIR=<src> -P CheckLayering.cmake            (stand-ins)
set(failures "")

# Mangled names of the game's namespaces and of classes only the game has.
set(game_marks "2Vx8Protocol" "11GameManager" "9ConfigTXT" "8GameInfo" "14MessageHandler")
foreach(program ${PROGRAMS})
  execute_process(COMMAND ${NM} --defined-only ${program}
    OUTPUT_VARIABLE symbols RESULT_VARIABLE rc ERROR_QUIET)
  if(NOT rc EQUAL 0)
    list(APPEND failures "cannot read the symbols of ${program}")
    continue()
  endif()
  foreach(mark ${game_marks})
    string(FIND "${symbols}" "${mark}" at)
    if(NOT at EQUAL -1)
      get_filename_component(name ${program} NAME)
      list(APPEND failures "${name} links game code (${mark})")
      break()
    endif()
  endforeach()
endforeach()

if(SOURCE_DIR)
file(GLOB_RECURSE lower ${SOURCE_DIR}/Classes/framework/*.h ${SOURCE_DIR}/Classes/framework/*.cpp)
foreach(src ${lower})
  file(STRINGS ${src} upward REGEX "^[ \t]*#[ \t]*include[ \t]*\"Classes/main/")
  list(FILTER upward EXCLUDE REGEX "\"Classes/main/protocol/Morvane\\.pb\\.h\"")
  if(upward)
    file(RELATIVE_PATH rel ${SOURCE_DIR} ${src})
    list(APPEND failures "${rel} includes Classes/main")
  endif()
endforeach()
endif()

if(STANDIN_SOURCE_DIR)
# Every quoted or angled include of `src`, resolved as the compiler would (next
# to the file first, then from the top of the tree), as paths relative to it.
function(included_paths src out)
  file(STRINGS ${src} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  get_filename_component(here ${src} DIRECTORY)
  set(paths "")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" path "${line}")
    if(EXISTS ${here}/${path})
      get_filename_component(path ${here}/${path} ABSOLUTE)
      file(RELATIVE_PATH path ${STANDIN_SOURCE_DIR} ${path})
    endif()
    list(APPEND paths ${path})
  endforeach()
  set(${out} ${paths} PARENT_SCOPE)
endfunction()

set(product "")
foreach(dir Classes marmot extensions MarmotAudio publisher-account linux)
  file(GLOB_RECURSE found ${STANDIN_SOURCE_DIR}/${dir}/*.h ${STANDIN_SOURCE_DIR}/${dir}/*.hpp
       ${STANDIN_SOURCE_DIR}/${dir}/*.cpp ${STANDIN_SOURCE_DIR}/${dir}/*.c ${STANDIN_SOURCE_DIR}/${dir}/*.mm)
  list(APPEND product ${found})
endforeach()
foreach(src ${product})
  included_paths(${src} paths)
  list(FILTER paths INCLUDE REGEX "^standin/")
  if(paths)
    file(RELATIVE_PATH rel ${STANDIN_SOURCE_DIR} ${src})
    list(GET paths 0 first)
    list(APPEND failures "${rel} includes the stand-in servers (${first})")
  endif()
endforeach()

file(GLOB_RECURSE standins ${STANDIN_SOURCE_DIR}/standin/*.h ${STANDIN_SOURCE_DIR}/standin/*.cpp)
foreach(src ${standins})
  included_paths(${src} paths)
  list(FILTER paths INCLUDE REGEX "^tests/")
  if(paths)
    file(RELATIVE_PATH rel ${STANDIN_SOURCE_DIR} ${src})
    list(GET paths 0 first)
    list(APPEND failures "${rel} includes test code (${first})")
  endif()
endforeach()
endif()

if(CLIENT)
  execute_process(COMMAND ldd ${CLIENT} OUTPUT_VARIABLE libraries RESULT_VARIABLE rc ERROR_QUIET)
  if(NOT rc EQUAL 0)
    list(APPEND failures "cannot list the libraries of ${CLIENT}")
  endif()
  foreach(mark "libgtk-3" "libgdk-3" "libwebkit2gtk" "libjavascriptcoregtk")
    string(FIND "${libraries}" "${mark}" at)
    if(NOT at EQUAL -1)
      list(APPEND failures "the client loads ${mark}")
    endif()
  endforeach()
endif()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "layering broken:\n  ${text}")
endif()
message(STATUS "layering holds")
