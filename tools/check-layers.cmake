# SPDX-License-Identifier: GPL-3.0-or-later
# Fails, naming the file and the include, when a source under src/ includes from a layer above
# its own. doc/layers.md says what each layer holds and why the order is this one.
#   cmake -DSOURCE_DIR=<checkout> -P tools/check-layers.cmake

# Bottom first; a file may include from its own layer and the layers below it.
set(layer_names "platform" "lists" "app" "costavg and quotes" "charts, reports and help" "main window")
set(folder_layer_platform 0)
set(folder_layer_lists 1)
set(folder_layer_app 2)
set(folder_layer_costavg 3)
set(folder_layer_quotes 3)
set(folder_layer_charts 4)
set(folder_layer_reports 4)
set(folder_layer_help 4)
set(folder_layer_mainwindow 5)

# Files that sit in a layer other than their folder's: the settings dialog is a window, and the
# main window's pieces still live in the folders of the features they open.
set(file_layer_app/setconf.h 4)
set(file_layer_app/setconf.cpp 4)
foreach(f main.cpp app/startup.cpp lists/vantori.h lists/vantori.cpp lists/vantoriui.cpp
          lists/mergecommand.cpp quotes/quotecommands.cpp quotes/cellevents.cpp
          charts/chartcommands.cpp reports/reportcommands.cpp help/helpcommands.cpp)
  set(file_layer_${f} 5)
endforeach()

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "Pass -DSOURCE_DIR=<checkout>")
endif()

# The layer of a path relative to src/, in `out`; empty for a folder no layer names.
function(layer_of path out)
  if(DEFINED file_layer_${path})
    set(${out} ${file_layer_${path}} PARENT_SCOPE)
    return()
  endif()
  string(FIND "${path}" "/" slash)
  if(slash LESS 0)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${path}" 0 ${slash} folder)
  if(DEFINED folder_layer_${folder})
    set(${out} ${folder_layer_${folder}} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
list(SORT sources)
set(faults 0)
foreach(source ${sources})
  layer_of(${source} own)
  if(own STREQUAL "")
    message(NOTICE "src/${source}: its folder has no layer (add it here and to doc/layers.md)")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/src/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"]+\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" included "${line}")
    layer_of(${included} theirs)
    if(theirs STREQUAL "" OR theirs GREATER own)
      list(GET layer_names ${own} own_name)
      if(theirs STREQUAL "")
        set(theirs_name "no layer")
      else()
        list(GET layer_names ${theirs} theirs_name)
      endif()
      message(NOTICE "src/${source} includes \"${included}\": ${own_name} may not include from ${theirs_name}")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH sources count)
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) against the layers")
endif()
message(STATUS "${count} sources keep the layers")
