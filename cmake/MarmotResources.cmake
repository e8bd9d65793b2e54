# The build's resource folder, <build>/res: the bundle a client started from
# the build tree reads. Every file of res/ but its READMEs is staged there;
# files in a source form are made by the project's tools instead of copied
# (res/README.md):
#
#   X.mmb.json            -> X.mmbi                      (layoutc; a nested layout
#                                                         missing from res/ fails)
#   X.art                 -> X.png + X.plist, a sheet    (resgen art)
#   X.png.art, X.jpg.art  -> X.png / X.jpg, one image
#   X.fnt.art             -> X.fnt + X.png, a bitmap font
#   N.effect              -> N/N.ExportJson, N/N0.png, N/N0.plist
#   X.mp3.sound           -> X.mp3                       (also .ogg, .wav)
#   F.d/<fragments>       -> F: "F" built from every fragment in the folder
#                            (word.dat.d/*.words, X.csv.d/*.csv, X.art.d/*.art)
#
# Each output is one build step that depends on its sources and its tool, so
# an unchanged tree builds nothing. Adding or removing a source file is
# picked up by the CONFIGURE_DEPENDS globs.

set(MARMOT_RES_SOURCE ${CMAKE_SOURCE_DIR}/res)
set(MARMOT_RES_OUTPUT ${CMAKE_BINARY_DIR}/res)

file(GLOB_RECURSE _res_files RELATIVE ${MARMOT_RES_SOURCE} CONFIGURE_DEPENDS ${MARMOT_RES_SOURCE}/*)
list(SORT _res_files)

set(_res_outputs)
set(_res_groups)

# Records an output once; two sources making one file is a mistake in the tree.
macro(_res_claim out src)
  if(DEFINED _res_owner_${out})
    message(FATAL_ERROR "res/: ${out} is made by both ${_res_owner_${out}} and ${src}")
  endif()
  set(_res_owner_${out} ${src})
endmacro()

function(_res_outputs_of_art base out_var)
  if(base MATCHES "\\.(png|jpg)$")
    set(${out_var} ${MARMOT_RES_OUTPUT}/${base} PARENT_SCOPE)
  elseif(base MATCHES "\\.fnt$")
    string(REGEX REPLACE "\\.fnt$" ".png" page ${base})
    set(${out_var} ${MARMOT_RES_OUTPUT}/${base} ${MARMOT_RES_OUTPUT}/${page} PARENT_SCOPE)
  else()
    set(${out_var} ${MARMOT_RES_OUTPUT}/${base}.png ${MARMOT_RES_OUTPUT}/${base}.plist PARENT_SCOPE)
  endif()
endfunction()

foreach(rel ${_res_files})
  set(src ${MARMOT_RES_SOURCE}/${rel})
  get_filename_component(name ${rel} NAME)
  if(name STREQUAL "README.md")
    continue()
  endif()

  # A fragment: the nearest enclosing folder "F.d" names the output F.
  if(rel MATCHES "^(.*[^/]\\.d)/")
    set(group ${CMAKE_MATCH_1})
    string(MAKE_C_IDENTIFIER ${group} gid)
    if(NOT DEFINED _res_group_${gid})
      set(_res_group_${gid} "")
      list(APPEND _res_groups ${group})
    endif()
    list(APPEND _res_group_${gid} ${src})
    continue()
  endif()

  if(rel MATCHES "\\.mmb\\.json$")
    string(REGEX REPLACE "\\.mmb\\.json$" ".mmbi" out_rel ${rel})
    set(out ${MARMOT_RES_OUTPUT}/${out_rel})
    _res_claim(${out_rel} ${rel})
    get_filename_component(out_dir ${out} DIRECTORY)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
      COMMAND layoutc compile ${src} -o ${out} --resources ${MARMOT_RES_SOURCE}
      DEPENDS layoutc ${src}
      COMMENT "Compiling layout ${rel}" VERBATIM)
    list(APPEND _res_outputs ${out})
  elseif(rel MATCHES "\\.art$")
    string(REGEX REPLACE "\\.art$" "" base ${rel})
    _res_outputs_of_art(${base} outs)
    _res_claim(${base} ${rel})
    add_custom_command(OUTPUT ${outs}
      COMMAND resgen art ${MARMOT_RES_OUTPUT}/${base} ${src}
      DEPENDS resgen ${src}
      COMMENT "Drawing ${rel}" VERBATIM)
    list(APPEND _res_outputs ${outs})
  elseif(rel MATCHES "\\.effect$")
    get_filename_component(dir ${rel} DIRECTORY)
    string(REGEX REPLACE "\\.effect$" "" effect ${name})
    if(dir)
      set(folder ${dir}/${effect})
    else()
      set(folder ${effect})
    endif()
    _res_claim(${folder} ${rel})
    set(outs ${MARMOT_RES_OUTPUT}/${folder}/${effect}.ExportJson
             ${MARMOT_RES_OUTPUT}/${folder}/${effect}0.png
             ${MARMOT_RES_OUTPUT}/${folder}/${effect}0.plist)
    add_custom_command(OUTPUT ${outs}
      COMMAND resgen effect ${MARMOT_RES_OUTPUT}/${folder} ${effect} ${src}
      DEPENDS resgen ${src}
      COMMENT "Exporting effect ${effect}" VERBATIM)
    list(APPEND _res_outputs ${outs})
  elseif(rel MATCHES "\\.sound$")
    string(REGEX REPLACE "\\.sound$" "" out_rel ${rel})
    _res_claim(${out_rel} ${rel})
    set(out ${MARMOT_RES_OUTPUT}/${out_rel})
    add_custom_command(OUTPUT ${out}
      COMMAND resgen sound ${out} ${src}
      DEPENDS resgen ${src}
      COMMENT "Making sound ${out_rel}" VERBATIM)
    list(APPEND _res_outputs ${out})
  else()
    _res_claim(${rel} ${rel})
    set(out ${MARMOT_RES_OUTPUT}/${rel})
    get_filename_component(out_dir ${out} DIRECTORY)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${out}
      DEPENDS ${src} VERBATIM)
    list(APPEND _res_outputs ${out})
  endif()
endforeach()

foreach(group ${_res_groups})
  string(MAKE_C_IDENTIFIER ${group} gid)
  string(REGEX REPLACE "\\.d$" "" target_rel ${group})
  set(frags ${_res_group_${gid}})
  if(target_rel MATCHES "\\.dat$")
    _res_claim(${target_rel} ${group}/)
    set(outs ${MARMOT_RES_OUTPUT}/${target_rel})
    set(cmd resgen plist ${outs} ${frags})
  elseif(target_rel MATCHES "\\.csv$")
    _res_claim(${target_rel} ${group}/)
    set(outs ${MARMOT_RES_OUTPUT}/${target_rel})
    set(cmd resgen table ${outs} ${frags})
  elseif(target_rel MATCHES "\\.art$")
    string(REGEX REPLACE "\\.art$" "" base ${target_rel})
    _res_claim(${base} ${group}/)
    _res_outputs_of_art(${base} outs)
    set(cmd resgen art ${MARMOT_RES_OUTPUT}/${base} ${frags})
  else()
    message(FATAL_ERROR "res/${group}: fragments merge into a .dat, .csv or .art file")
  endif()
  add_custom_command(OUTPUT ${outs}
    COMMAND ${cmd}
    DEPENDS resgen ${frags}
    COMMENT "Merging ${target_rel}" VERBATIM)
  list(APPEND _res_outputs ${outs})
endforeach()

add_custom_target(resources ALL DEPENDS ${_res_outputs})
