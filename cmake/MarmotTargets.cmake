# Shared helpers for the project's targets.

set(MARMOT_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

# Test code (the test programs, their support, the stand-in world and the
# walk) is built unoptimised: it compiles in half the time, and the engine and
# game it tests keep the build's own flags. The fuzz build keeps its flags for
# the stand-ins its targets run millions of times.
if(MARMOT_FUZZ)
  set(MARMOT_TEST_CODE_OPTIONS)
else()
  set(MARMOT_TEST_CODE_OPTIONS -O0)
endif()

# marmot_library(NAME DIRS dir... [EXCLUDE regex] [LINK libs...])
# A static library from every .cpp/.c below the given folders. Callers link it
# whole (marmot_link_whole) so self-registering statics are never dropped.
function(marmot_library name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DIRS;LINK;EXTRA" ${ARGN})
  set(srcs)
  foreach(d ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${d}/*.cpp ${CMAKE_SOURCE_DIR}/${d}/*.c)
    list(APPEND srcs ${found})
  endforeach()
  if(ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  list(APPEND srcs ${ARG_EXTRA})
  if(NOT srcs)
    set(stub ${CMAKE_BINARY_DIR}/stubs/${name}_empty.cpp)
    file(WRITE ${stub} "// ${name} has no sources yet\n")
    set(srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_compile_options(${name} PRIVATE ${MARMOT_WARNINGS})
  if(ARG_LINK)
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
  endif()
endfunction()

# Links libraries whole so that registration objects survive the linker.
function(marmot_link_whole target)
  foreach(lib ${ARGN})
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  endforeach()
  # The same libraries also arrive through each other's dependencies.
  string(REPLACE ";" "," libs "${ARGN}")
  set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE "WHOLE_ARCHIVE,${libs}")
endfunction()
