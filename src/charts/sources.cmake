# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND VANTORI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/chartdata.h ${CMAKE_CURRENT_LIST_DIR}/chartdata.cpp
  ${CMAKE_CURRENT_LIST_DIR}/valuechartdata.h ${CMAKE_CURRENT_LIST_DIR}/valuechartdata.cpp
)
list(APPEND VANTORI_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/chartactions.h ${CMAKE_CURRENT_LIST_DIR}/chartactions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chartlook.h ${CMAKE_CURRENT_LIST_DIR}/chartlook.cpp
  ${CMAKE_CURRENT_LIST_DIR}/histogramwindow.h ${CMAKE_CURRENT_LIST_DIR}/histogramwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/piechartwindow.h ${CMAKE_CURRENT_LIST_DIR}/piechartwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/valuechartwindow.h ${CMAKE_CURRENT_LIST_DIR}/valuechartwindow.cpp
)
