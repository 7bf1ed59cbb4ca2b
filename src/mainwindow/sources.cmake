# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND VANTORI_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/mainwindow.h ${CMAKE_CURRENT_LIST_DIR}/mainwindow_p.h ${CMAKE_CURRENT_LIST_DIR}/mainwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mainwindowlayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/librarytree.h ${CMAKE_CURRENT_LIST_DIR}/librarytree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rowcommands.h ${CMAKE_CURRENT_LIST_DIR}/rowcommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mergecommand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quotecommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/figures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cellevents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sortfilter.cpp
)
