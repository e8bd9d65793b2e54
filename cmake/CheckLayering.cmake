# The layering rules, checked on the built programs and the sources:
# - an engine test program carries no code of the game (no symbol of the
#   game's classes or of its wire messages);
# - the game's lower layer (Classes/framework) never includes its upper one
#   (Classes/main); what it needs from above comes through hooks that start-up
#   installs. The generated wire messages (Classes/main/protocol/Morvane.pb.h)
#   are not part of that upper layer: they are their own library
#   (game_protocol), below both;
# - the client loads neither GTK nor the web engine: the web pages' own
#   program (marmot-webview) does, when a page opens.
# cmake -DNM=<nm> -DPROGRAMS=<a;b;...> -P CheckLayering.cmake       (programs)
# cmake -DSOURCE_DIR=<src> -P CheckLayering.cmake                    (includes)
# cmake -DCLIENT=<marmot-client> -P CheckLayering.cmake              (libraries)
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
